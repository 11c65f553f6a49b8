#!/usr/bin/env bash
# Start-up benchmark of the Linux launcher (not a test), against its floor: a plain WebKitGTK window of the login
# window's size that loads the same login page from the same host (bench/startup_linux/bare_web_window.cpp). Both
# are timed the same way by the probe (bench/startup_linux/startup_probe.cpp), from the process's start until its
# window is mapped and until its page has loaded, in pairs (launcher, then floor), and the ratio of each pair is
# kept; then the memory of each one's processes (the program, the browser engine's web and network processes and
# the sandbox's helpers), paired likewise. A bare GTK window without a web view is timed once per pair too, for
# reference. Everything runs on a virtual display of its own without a window manager; the probe serves the demo
# login page and an empty update manifest on loopback. The launcher keeps one home folder for all runs, as a
# player's starts do; so does the floor.
# With --trace it then breaks the launcher's start down by phase: a build of its own with the start-up marks
# compiled in (the build setting TARSEL_STARTUP_TRACE, off in every other build) runs as often, and the table gives
# each mark's median time since the process was started and the median step from the mark before it.
#   tools/bench-startup-linux.sh [--trace] [runs]   (9 measured pairs by default, after one warm-up pair)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
tree="$build/linux"
traced="$build/trace-linux"
state="$build/bench-startup-linux"
trace=no
if [ "${1:-}" = "--trace" ]; then trace=yes; shift; fi
runs="${1:-9}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/bench-startup-linux.sh [--trace] [runs]" >&2; exit 2; }

"$root/tools/setup.sh"
mkdir -p "$state"
build_target() {
  if ! cmake --build "$@" >"$state/build.log" 2>&1; then
    cat "$state/build.log" >&2
    echo "bench-startup-linux: the build failed" >&2
    exit 1
  fi
}
# Configured as tools/test.sh configures it, so that the two share one tree.
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_LINUX_UI_TESTS=ON \
  -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" >"$state/configure.log"
build_target "$tree" --target tarsel bare_window_linux bare_web_window_linux startup_probe_linux
if [ "$trace" = yes ]; then
  cmake -S "$root" -B "$traced" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_BUILD_TESTS=OFF \
    -DTARSEL_STARTUP_TRACE=ON -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" \
    >"$state/configure-traced.log"
  build_target "$traced" --target tarsel
fi

cleanup() { "$root/tools/x-display" stop "$state/display"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
# Always a virtual display of our own, without a window manager: a desktop's would time differently.
DISPLAY=$(env -u DISPLAY "$root/tools/x-display" start "$state/display")
export DISPLAY
home="$state/home"
rm -rf "$home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config"

probe="$tree/bench/startup_linux/startup_probe_linux"
# One line each: map_ms page_ms ui_peak_kib all_peaks_kib all_pss_kib processes.
measure() {
  local log=$1
  shift
  if ! "$probe" "$@" 2>"$state/$log"; then
    cat "$state/$log" >&2
    echo "bench-startup-linux: measuring $1 failed" >&2
    exit 1
  fi
}
launcher() { measure launcher-run.log "$tree/src/tarsel" --login-page; }
floor() { measure floor-run.log "$tree/bench/startup_linux/bare_web_window_linux" --login-page; }
bare() { measure bare-run.log "$tree/bench/startup_linux/bare_window_linux"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }

echo "== start-up in pairs, ms ($(nproc) cores; GTK $(pkg-config --modversion gtk+-3.0), WebKitGTK $(pkg-config --modversion webkit2gtk-4.1))"
echo "   floor: a plain WebKitGTK window on the same login page; bare: a GTK window without a web view"
fmt='%-8s %10s %10s %7s   %10s %10s %7s   %8s\n'
printf "$fmt" pair "map" "floor" ratio "page" "floor" ratio "bare map"
read -r _ _ <<<"$(launcher)"
read -r _ _ <<<"$(floor)"
read -r _ <<<"$(bare)"
maps=() floor_maps=() map_ratios=() pages=() floor_pages=() page_ratios=() bares=()
pss=() floor_pss=() pss_ratios=() ui=()
for i in $(seq "$runs"); do
  read -r map page ui_peak _ all_pss _ <<<"$(launcher)"
  read -r fmap fpage _ _ fpss _ <<<"$(floor)"
  read -r bmap _ <<<"$(bare)"
  maps+=("$map") floor_maps+=("$fmap") pages+=("$page") floor_pages+=("$fpage") bares+=("$bmap")
  map_ratios+=("$(ratio "$map" "$fmap")") page_ratios+=("$(ratio "$page" "$fpage")")
  pss+=("$all_pss") floor_pss+=("$fpss") pss_ratios+=("$(ratio "$all_pss" "$fpss")") ui+=("$ui_peak")
  printf "$fmt" "$i" "$map" "$fmap" "${map_ratios[-1]}" "$page" "$fpage" "${page_ratios[-1]}" "$bmap"
done
printf "$fmt" median "$(median "${maps[@]}")" "$(median "${floor_maps[@]}")" "$(median "${map_ratios[@]}")" \
  "$(median "${pages[@]}")" "$(median "${floor_pages[@]}")" "$(median "${page_ratios[@]}")" "$(median "${bares[@]}")"
printf "$fmt" range "$(spread "${maps[@]}")" "$(spread "${floor_maps[@]}")" "$(spread "${map_ratios[@]}")" \
  "$(spread "${pages[@]}")" "$(spread "${floor_pages[@]}")" "$(spread "${page_ratios[@]}")" "$(spread "${bares[@]}")"

echo
echo "== memory once the login page has loaded, MiB (medians of $runs pairs)"
mib() { awk -v k="$(median "$@")" 'BEGIN { printf "%.0f", k / 1024 }'; }
echo "launcher, all its processes, proportional set: $(mib "${pss[@]}") (floor $(mib "${floor_pss[@]}"); ratio of each pair: median $(median "${pss_ratios[@]}"), range $(spread "${pss_ratios[@]}"))"
echo "launcher process, peak resident:               $(mib "${ui[@]}")"
echo "per process (last run):"
grep '^process' "$state/launcher-run.log" | sed 's/^process [0-9]* /  /'

if [ "$trace" = yes ]; then
  echo
  echo "== the launcher's start by phase, ms (a build with the start-up marks; $runs runs after one warm-up)"
  export TARSEL_STARTUP_TRACE_FILE="$state/trace.txt"
  measure traced-run.log "$traced/src/tarsel" --login-page >/dev/null
  rm -f "$state/trace.txt"
  traced_maps=()
  for i in $(seq "$runs"); do
    read -r map _ <<<"$(measure traced-run.log "$traced/src/tarsel" --login-page)"
    traced_maps+=("$map")
  done
  unset TARSEL_STARTUP_TRACE_FILE
  "$root/tools/startup-trace-table" "$state/trace.txt"
  printf 'mapped, as the probe saw it (median): %s ms\n' "$(median "${traced_maps[@]}")"
fi
