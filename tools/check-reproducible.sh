#!/usr/bin/env bash
# Proves the release build reproducible: the shipped launcher (i686 and x86_64) built from the same sources in
# two folders of different names gives byte-identical files. The sources are copied (as git sees them: tracked
# files and new ones not ignored) to two places; the i686 launcher of the suite's own tree ($build/i686) is one of
# the i686 pair. Only the launcher target is built.
#   tools/check-reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
work="$build/reproducible"
jobs=$(nproc)

copy_sources() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$1")
}

# build_launcher <source folder> <build folder> <i686|x86_64>: prints the launcher's path.
build_launcher() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$1/cmake/toolchain-$3-w64-mingw32.cmake" >/dev/null
  cmake --build "$2" -j "$jobs" --target tarsel >"$2.log" 2>&1 || { cat "$2.log" >&2; exit 1; }
  echo "$2/src/tarsel.exe"
}

same() {
  if cmp "$1" "$2"; then
    echo "$3: identical ($(stat -c %s "$1") bytes, sha256 $(sha256sum <"$1" | cut -c1-16)...)"
  else
    echo "$3: the two builds differ" >&2
    exit 1
  fi
}

rm -rf "$work"
one="$work/one/tarsel"
two="$work/another place/nested/src"
copy_sources "$one"
copy_sources "$two"

[ -f "$build/i686/src/tarsel.exe" ] || { echo "check-reproducible: build $build/i686 first" >&2; exit 1; }
same "$build/i686/src/tarsel.exe" "$(build_launcher "$two" "$work/another place/i686" i686)" "i686 launcher"
same "$(build_launcher "$one" "$work/one/x86_64-build" x86_64)" \
  "$(build_launcher "$two" "$work/another place/x86_64" x86_64)" "x86_64 launcher"
rm -rf "$work"
