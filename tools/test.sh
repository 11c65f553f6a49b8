#!/usr/bin/env bash
# The whole test suite, from a clean clone:
#   1. the portable core, natively, under AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the shipped 32-bit Windows program (i686), built warning-free, and the proof that the launcher (i686 and
#      x86_64) builds byte-identically in other folders;
#   3. the same program for x86_64 with every Windows test, run under wine64; it holds the repository's test
#      release key (the shipped build holds none unless the operator names one);
#   4. the Linux launcher with its tests on an X display (Xvfb when none is set), with the real browser engine.
#      WebKitGTK and GTK are not built for the sanitizers (their leak reports drown ours), so this stage has a
#      tree of its own without them (build/linux, RelWithDebInfo); the sanitized tree of stage 1 builds the
#      Linux front end too and runs its display-free tests.
# tools/test.sh [--busy] [native] [i686] [windows] [linux] runs only the named stages (all by default).
# --busy keeps every processor busy for the whole run, as other programs on a player's machine do: one endless loop
# per processor at the run's own priority (a niced load would yield at once and change nothing), ended with the
# run, whether it passes, fails or is interrupted; the machine's load is printed at the start and at the end.
# Extra arguments after "--" go to every ctest call (for example: -- -R Version).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stages=()
ctest_args=()
busy=false
while [ $# -gt 0 ]; do
  case "$1" in
    --) shift; ctest_args=("$@"); break ;;
    --busy) busy=true; shift ;;
    -*) echo "usage: tools/test.sh [--busy] [native] [i686] [windows] [linux] [-- ctest arguments]" >&2; exit 2 ;;
    *) stages+=("$1"); shift ;;
  esac
done
[ ${#stages[@]} -gt 0 ] || stages=(native i686 windows linux)
want() { [[ " ${stages[*]} " == *" $1 "* ]]; }

"$root/tools/setup.sh"
jobs=$(nproc)
build="${TARSEL_BUILD_ROOT:-$root/build}"
started=$SECONDS

# What the run started and must end with it, however it ends.
busy_loops=()
display_state=""
end_run() {
  local pid
  for pid in ${busy_loops[@]+"${busy_loops[@]}"}; do kill "$pid" 2>/dev/null || true; done
  for pid in ${busy_loops[@]+"${busy_loops[@]}"}; do wait "$pid" 2>/dev/null || true; done
  if [ ${#busy_loops[@]} -gt 0 ]; then echo "== busy loops ended; load now:$(uptime | sed 's/.*load average://')"; fi
  if [ -n "$display_state" ]; then "$root/tools/x-display" stop "$display_state"; fi
}
trap end_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if $busy; then
  run_pid=$$
  for _ in $(seq "$jobs"); do
    # Each loop also watches the run, so that it ends with it even when the run itself is killed outright.
    ( while kill -0 "$run_pid" 2>/dev/null; do for ((i = 0; i < 20000; i++)); do :; done; done ) &
    busy_loops+=($!)
  done
  echo "== busy: ${#busy_loops[@]} loops (one per processor) at the run's priority; load at the start:$(uptime |
    sed 's/.*load average://')"
fi

if want native; then
  echo "== native build (sanitizers)"
  cmake -S "$root" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARSEL_SANITIZE=ON \
    -DTARSEL_LINUX_UI_TESTS=OFF >/dev/null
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

if want linux; then
  echo "== Linux launcher, tests on an X display"
  cmake -S "$root" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_LINUX_UI_TESTS=ON \
    -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" >/dev/null
  cmake --build "$build/linux" -j "$jobs" --target tarsel ui_tests_linux
  display_state="$build/linux/display"
  display=$("$root/tools/x-display" start "$display_state")
  DISPLAY="$display" ctest --test-dir "$build/linux" -L ui_linux --output-on-failure "${ctest_args[@]}"
fi

echo "== all tests passed in $((SECONDS - started)) s"
