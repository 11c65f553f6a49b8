#!/usr/bin/env bash
# Builds the Linux launcher as a release and packs it for players:
#   tools/package-linux.sh --key tarsel-public.pem [--out DIR]
# gives DIR/tarsel-<version>-linux-x86_64.tar.gz (DIR defaults to <build root>/package) holding one folder
# tarsel-<version>/ with the program `tarsel` and README.txt for players. The player unpacks it into any folder
# of their own and starts `tarsel`; its updates then need no root.
# Before packing, the program's run-time needs (its NEEDED libraries, found with dpkg -S) are checked against
# the packages the README names: every one must be a named package or something a named package depends on.
# Options: --key PEM (the release key's public half; without it the package takes no update, and the script
# says so), --out DIR, --build DIR (the release tree, default <build root>/linux-release), --no-build (pack the
# program an already built tree holds, as the tests do), --check-only (only the run-time check).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${TARSEL_BUILD_ROOT:-$root/build}"
key="" out="$build_root/package" build="$build_root/linux-release" check_only=false no_build=false
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key=$(realpath "$2"); shift 2 ;;
    --out) out=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --check-only) check_only=true; no_build=true; shift ;;
    --no-build) no_build=true; shift ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: tools/package-linux.sh [--key PEM] [--out DIR] [--build DIR] [--no-build] [--check-only]" >&2
       exit 2 ;;
  esac
done

"$root/tools/setup.sh"
if ! $no_build; then
  [ -n "$key" ] || echo "package: no --key given: this package will take no update" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF \
    -DTARSEL_UPDATE_PUBLIC_KEY="$key" >/dev/null
  cmake --build "$build" --target tarsel
fi
program="$build/src/tarsel"
[ -x "$program" ] || { echo "package: no program at $program" >&2; exit 1; }

# The packages the README promises players need, from its one line that names them.
named_line=$(grep '^Run-time packages' "$root/README.md" || true)
mapfile -t named < <(grep -o '`[a-z0-9.+-]*`' <<<"$named_line" | tr -d '`')
[ ${#named[@]} -gt 0 ] || { echo "package: the README names no run-time packages" >&2; exit 1; }
# Everything the named packages bring along, as the installed packages' own dependencies say.
covered=$(
  declare -A seen=()
  queue=("${named[@]}")
  while [ ${#queue[@]} -gt 0 ]; do
    package=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$package]:-}" ] && continue
    seen[$package]=1
    echo "$package"
    depends=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}' "$package" 2>/dev/null || true)
    for dependency in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/:any//; s/ //g' | grep -v '^$'); do
      queue+=("$dependency")
    done
  done | sort -u
)
status=0
libraries=$(ldconfig -p)
while read -r library; do
  path=$(awk -v lib="$library" '$1 == lib && /x86-64/ && !found {print $NF; found = 1}' <<<"$libraries")
  owner=""
  for candidate in "$path" "$(realpath "$path" 2>/dev/null)"; do
    [ -n "$candidate" ] && [ -z "$owner" ] && owner=$(dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' || true)
  done
  if [ -z "$owner" ]; then
    echo "package: $library: no Debian package provides it" >&2; status=1
  elif ! grep -qx "$owner" <<<"$covered"; then
    echo "package: $library comes from $owner, which the README's run-time packages do not bring" >&2; status=1
  else
    echo "run-time need $library: $owner"
  fi
done < <(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}')
[ $status -eq 0 ] || exit $status
$check_only && exit 0

version=$("$program" --version)
name="tarsel-$version-linux-x86_64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/tarsel-$version"
install -m 0755 "$program" "$stage/tarsel-$version/tarsel"
strip "$stage/tarsel-$version/tarsel"
cat >"$stage/tarsel-$version/README.txt" <<TEXT
Tarsel登录器 $version for Linux (x86-64)

Unpack this folder anywhere in your home folder and start "tarsel" in it (double-click, or ./tarsel in a
terminal). The launcher puts itself on your desktop and in your application menu, and keeps itself up to
date in this folder, so keep the folder where you can write to it. To play with several accounts at once,
start it again: each start opens a launcher of its own.

It needs GTK 3 and WebKitGTK 4.1, which most desktops have; on Debian or Ubuntu:
  sudo apt install ${named[*]}
TEXT
mkdir -p "$out"
tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name --mtime="@${SOURCE_DATE_EPOCH:-0}" \
  -czf "$out/$name.tar.gz" "tarsel-$version"
echo "package: $out/$name.tar.gz ($(stat -c %s "$out/$name.tar.gz") bytes)"
