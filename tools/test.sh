#!/usr/bin/env bash
# The whole test suite, from a clean clone:
#   1. the portable core, natively, under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the shipped 32-bit Windows program (i686), built warning-free, and the proof that the launcher (i686 and
#      x86_64) builds byte-identically in other folders;
#   3. the same program for x86_64 with every Windows test, run under wine64; it holds the repository's test
#      release key (the shipped build holds none unless the operator names one).
# tools/test.sh [native] [i686] [windows] runs only the named stages (all by default).
# Extra arguments after "--" go to every ctest call (for example: -- -R Version).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages=()
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; ctest_args=("$@"); break ;;
    *) stages+=("$1"); shift ;;
  esac
done
[ ${#stages[@]} -gt 0 ] || stages=(native i686 windows)
want() { [[ " ${stages[*]} " == *" $1 "* ]]; }

"$root/tools/setup.sh"
jobs=$(nproc)
build="${TARSEL_BUILD_ROOT:-$root/build}"
started=$SECONDS

if want native; then
  echo "== native build (sanitizers)"
  cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARSEL_SANITIZE=ON >/dev/null
  cmake --build "$build/native" -j "$jobs"
  ctest --test-dir "$build/native" --output-on-failure -j "$jobs" "${ctest_args[@]}"
fi

if want i686 || want windows; then
  echo "== i686 (shipped) build"
  cmake -S "$root" -B "$build/i686" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
  cmake --build "$build/i686" -j "$jobs"
  echo "== reproducible release: the launcher built again in other folders"
  "$root/tools/check-reproducible.sh"
fi

if want windows; then
  echo "== x86_64 build, tests under Wine"
  cmake -S "$root" -B "$build/x86_64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" \
    -DTARSEL_I686_LAUNCHER="$build/i686/src/tarsel.exe" \
    -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" >/dev/null
  cmake --build "$build/x86_64" -j "$jobs"
  ctest --test-dir "$build/x86_64" --output-on-failure "${ctest_args[@]}"
fi

echo "== all tests passed in $((SECONDS - started)) s"
