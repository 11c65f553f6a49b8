#!/usr/bin/env bash
# Start-up benchmark (not a test): how long the launcher takes from its process start until its login window
# is visible, against a bare Win32 window program built with the same toolchain, both under wine64 on a
# virtual display, measured the same way by bench/startup/startup_probe. Both hosts answer on loopback and
# the manifest names the launcher's own version, so this is the normal start without an update.
# Also prints the sizes of the two shipped executables (i686 and x86_64).
# With --trace it then breaks the launcher's start down by phase: a build of its own with the start-up marks
# compiled in (the build setting TARSEL_STARTUP_TRACE, off in every other build) runs as often under the same
# session and hosts, and the table gives each mark's median time since the process was created and the median
# step from the mark before it.
#   tools/bench-startup.sh [--trace] [runs]   (5 measured runs of each by default, after one warm-up run of each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
x86="$build/x86_64"
i686="$build/i686"
traced="$build/trace-x86_64"
state="$build/bench-startup"
trace=no
if [ "${1:-}" = "--trace" ]; then trace=yes; shift; fi
runs="${1:-5}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/bench-startup.sh [--trace] [runs]" >&2; exit 2; }

"$root/tools/setup.sh"
# Both trees configured as tools/test.sh configures them, so that they are shared with it.
if [ ! -f "$i686/build.ninja" ]; then
  cmake -S "$root" -B "$i686" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null
fi
"$root/tools/configure-x86_64" "$build"
mkdir -p "$state"
build_target() {
  if ! cmake --build "$@" >"$state/build.log" 2>&1; then
    cat "$state/build.log" >&2
    echo "bench-startup: the build failed" >&2
    exit 1
  fi
}
build_target "$i686" --target tarsel
build_target "$x86" --target tarsel bare_window startup_probe
if [ "$trace" = yes ]; then
  if [ ! -f "$traced/build.ninja" ]; then
    cmake -S "$root" -B "$traced" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF \
      -DTARSEL_STARTUP_TRACE=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" >/dev/null
  fi
  build_target "$traced" --target tarsel
fi

# The programs run from a folder of the benchmark's own: the launcher writes its manifest copy beside itself.
rm -rf "$state/programs" "$state/download"
mkdir -p "$state/programs" "$state/download/velmora/kfd_brevik"
cp "$x86/src/tarsel.exe" "$x86/bench/startup/bare_window.exe" "$state/programs/"
if [ "$trace" = yes ]; then cp "$traced/src/tarsel.exe" "$state/programs/tarsel_traced.exe"; fi
version=$(sed -n 's/^TARSEL_FILE_VERSION:STRING=//p' "$x86/CMakeCache.txt")
printf '[version]\ncurrentversion=%s\n' "$version" >"$state/download/velmora/kfd_brevik/app.ini"

hosts_pid=""
cleanup() {
  if [ -n "$hosts_pid" ]; then kill "$hosts_pid" 2>/dev/null || true; wait "$hosts_pid" 2>/dev/null || true; fi
  "$root/tools/wine-session" stop "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Always a virtual display of our own, without a window manager: a desktop's would time differently.
env -u DISPLAY "$root/tools/wine-session" start "$state"
. "$root/tools/wine-env" "$state"

rm -f "$state/ports"
/usr/bin/python3 "$root/tools/demo_hosts.py" --site "$root/demo/site" --download "$state/download" \
  --ports "$state/ports" >"$state/hosts.log" 2>&1 &
hosts_pid=$!
for _ in $(seq 100); do
  [ -f "$state/ports" ] && break
  kill -0 "$hosts_pid" 2>/dev/null || { cat "$state/hosts.log" >&2; exit 1; }
  sleep 0.1
done
export TARSEL_GAME_HOST="127.0.0.1:$(sed -n 's/^game=//p' "$state/ports")"
export TARSEL_DOWNLOAD_HOST="127.0.0.1:$(sed -n 's/^download=//p' "$state/ports")"

win_path() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }
probe_exe="$x86/bench/startup/startup_probe.exe"
# Milliseconds until the program's window of class $2 was visible.
measure() {
  local out="$state/probe.out"
  if ! /usr/lib/wine/wine64 "$probe_exe" "$(win_path "$state/programs/$1")" "$2" >"$out" 2>&1; then
    cat "$out" >&2
    echo "bench-startup: measuring $1 failed" >&2
    exit 1
  fi
  grep -E '^[0-9.]+\s*$' "$out" | tr -d '\r\n '
}
launcher() { measure tarsel.exe TFormLogin; }
bare() { measure bare_window.exe BareWindow; }

echo "== start-up to a visible window, ms, runs in pairs (wine64 $(/usr/lib/wine/wine64 --version), $(nproc) cores)"
printf '%-10s %12s %12s %8s\n' run launcher bare ratio
row() { printf '%-10s %12s %12s %8s\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", a / b }')"; }
row warm-up "$(launcher)" "$(bare)"
launcher_times=()
bare_times=()
ratios=()
for i in $(seq "$runs"); do
  l=$(launcher)
  b=$(bare)
  launcher_times+=("$l")
  bare_times+=("$b")
  ratios+=("$(awk -v a="$l" -v b="$b" 'BEGIN { printf "%.3f", a / b }')")
  row "$i" "$l" "$b"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
row median "$(median "${launcher_times[@]}")" "$(median "${bare_times[@]}")"
printf '%-10s %12s %12s\n' range "$(spread "${launcher_times[@]}")" "$(spread "${bare_times[@]}")"
printf 'ratio of each pair: median %s, range %s\n' "$(median "${ratios[@]}")" "$(spread "${ratios[@]}")"
echo "requests served: $(grep -c '"GET' "$state/hosts.log")"

if [ "$trace" = yes ]; then
  echo
  echo "== the launcher's start by phase, ms (a build with the start-up marks; $runs runs after one warm-up)"
  export TARSEL_STARTUP_TRACE_FILE
  TARSEL_STARTUP_TRACE_FILE=$(win_path "$state/trace.txt")
  measure tarsel_traced.exe TFormLogin >/dev/null
  rm -f "$state/trace.txt"
  traced_times=()
  for i in $(seq "$runs"); do traced_times+=("$(measure tarsel_traced.exe TFormLogin)"); done
  "$root/tools/startup-trace-table" "$state/trace.txt"
  printf 'visible to the probe (median): %s ms\n' "$(median "${traced_times[@]}")"
fi

echo
echo "== executable sizes, bytes"
size_row() {
  local file=$1 strip=$2 stripped="$state/stripped.exe"
  "$strip" --strip-all -o "$stripped" "$file"
  printf '%-44s %10s (after strip --strip-all: %s)\n' "${file#"$build"/}" "$(stat -c %s "$file")" "$(stat -c %s "$stripped")"
  rm -f "$stripped"
}
size_row "$i686/src/tarsel.exe" i686-w64-mingw32-strip
size_row "$x86/src/tarsel.exe" x86_64-w64-mingw32-strip
size_row "$x86/bench/startup/bare_window.exe" x86_64-w64-mingw32-strip
