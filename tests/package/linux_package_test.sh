#!/usr/bin/env bash
# The player's package: packed from a built tree, unpacked into a fresh folder, its program starts and shows its
# login window, and its close hot spot ends it with code 0.
#   linux_package_test.sh <source dir> <built tree> <work dir>     (DISPLAY must name the test display)
set -euo pipefail
root=$1 tree=$2 work=$3
rm -rf "$work"
mkdir -p "$work/unpacked 玩家" "$work/home" "$work/site" "$work/download/velmora/kfd_brevik/linux-x86_64"
hosts_pid="" launcher_pid=""
cleanup() {
  for pid in $launcher_pid $hosts_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$root/tools/package-linux.sh" --no-build --build "$tree" --out "$work/out" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log" >&2; fail "the package was not made"; }
packages=("$work"/out/tarsel-*-linux-x86_64.tar.gz)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "no package in $work/out"
tar -C "$work/unpacked 玩家" -xzf "${packages[0]}"
program=$(echo "$work/unpacked 玩家"/tarsel-*/tarsel)
[ -x "$program" ] || fail "no program in the package"
[ -f "$(dirname "$program")/README.txt" ] || fail "no README.txt for players in the package"
entries=$(tar -tzf "${packages[0]}" | grep -vc '/$')
[ "$entries" -eq 2 ] || fail "the package holds $entries files, not the program and its README"

# A download host that offers the program's own version, so the start goes straight to the login window.
version=$("$program" --version)
printf '[version]\ncurrentversion=%s\n' "$version" >"$work/download/velmora/kfd_brevik/linux-x86_64/app.ini"
python3 "$root/tools/demo_hosts.py" --site "$work/site" --download "$work/download" --ports "$work/ports" \
  >"$work/hosts.log" 2>&1 &
hosts_pid=$!
for _ in $(seq 600); do [ -f "$work/ports" ] && break; sleep 0.1; done
[ -f "$work/ports" ] || fail "the hosts did not start within 60 s"

HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_CONFIG_HOME="$work/home/.config" TARSEL_GAME_HOST="127.0.0.1:$(sed -n 's/^game=//p' "$work/ports")" \
  TARSEL_DOWNLOAD_HOST="127.0.0.1:$(sed -n 's/^download=//p' "$work/ports")" "$program" >"$work/launcher.log" 2>&1 &
launcher_pid=$!

login=""
for _ in $(seq 300); do
  for id in $(xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$id")
    grep -q '^WIDTH=719$' <<<"$geometry" && grep -q '^HEIGHT=418$' <<<"$geometry" && login=$geometry
  done
  [ -n "$login" ] && break
  kill -0 "$launcher_pid" 2>/dev/null || fail "the program ended before it showed its login window"
  sleep 0.1
done
[ -n "$login" ] || fail "no login window within 30 s"
x=$(sed -n 's/^X=//p' <<<"$login") y=$(sed -n 's/^Y=//p' <<<"$login")
echo "the unpacked program $version shows its login window at $x,$y"

# The close hot spot lies at 625, 159 (25 x 25) of the window. The pointer over it shows the hover picture once the
# program has seen the pointer there; then one click, which must end it.
spot() { import -window root -crop "25x25+$((x + 625))+$((y + 159))" -depth 8 rgb:- | md5sum; }
# Drawn: the spot looks the same twice in a row.
before=$(spot)
for _ in $(seq 300); do sleep 0.1; now=$(spot); [ "$now" = "$before" ] && break; before=$now; done
xdotool mousemove $((x + 637)) $((y + 171))
for _ in $(seq 300); do [ "$(spot)" != "$before" ] && break; sleep 0.1; done
[ "$(spot)" != "$before" ] || fail "the close hot spot never showed the pointer over it"
xdotool click 1
for _ in $(seq 300); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher_pid" 2>/dev/null && fail "the program did not end within 30 s of the click on its close hot spot"
code=0
wait "$launcher_pid" || code=$?
launcher_pid=""
[ "$code" -eq 0 ] || fail "the program ended with code $code"
echo "closed through its close hot spot: exit code 0"
