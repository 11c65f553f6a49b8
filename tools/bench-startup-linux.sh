#!/usr/bin/env bash
# Start-up benchmark of the Linux launcher (not a test): from its process start until its login window is mapped,
# against a bare GTK window program (bench/startup_linux/bare_window.cpp), and until its login page has loaded;
# then the peak memory of the launcher's processes (the program, the browser engine's web and network processes
# and the sandbox's helpers). Runs alternate, launcher then bare window, on a virtual display of its own without
# a window manager; the probe (bench/startup_linux/startup_probe.cpp) serves the demo login page and an empty
# update manifest on loopback. The launcher keeps one home folder for all runs, as a player's starts do.
#   tools/bench-startup-linux.sh [runs]     (5 measured runs of each by default, after one warm-up run of each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
tree="$build/linux"
state="$build/bench-startup-linux"
runs="${1:-5}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/bench-startup-linux.sh [runs]" >&2; exit 2; }

"$root/tools/setup.sh"
mkdir -p "$state"
# Configured as tools/test.sh configures it, so that the two share one tree.
if ! { cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_LINUX_UI_TESTS=ON \
         -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" &&
       cmake --build "$tree" --target tarsel bare_window_linux startup_probe_linux; } >"$state/build.log" 2>&1; then
  cat "$state/build.log" >&2
  echo "bench-startup-linux: the build failed" >&2
  exit 1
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
# One line: map_ms page_ms ui_peak_kib all_peaks_kib all_pss_kib processes.
launcher() { "$probe" "$tree/src/tarsel" --login-page 2>"$state/launcher-run.log"; }
bare() { "$probe" "$tree/bench/startup_linux/bare_window_linux" 2>"$state/bare-run.log"; }

echo "== start-up, ms ($(nproc) cores; GTK $(pkg-config --modversion gtk+-3.0), WebKitGTK $(pkg-config --modversion webkit2gtk-4.1))"
printf '%-8s %12s %12s %8s %14s\n' run "to window" bare ratio "to login page"
row() {
  printf '%-8s %12s %12s %8s %14s\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", a / b }')" "$4"
}
read -r map page _ <<<"$(launcher)"
read -r bare_map _ <<<"$(bare)"
row warm-up "$map" "$bare_map" "$page"
maps=() bares=() pages=() ui=() peaks=() pss=()
for i in $(seq "$runs"); do
  read -r map page ui_peak all_peaks all_pss _ <<<"$(launcher)"
  read -r bare_map _ <<<"$(bare)"
  maps+=("$map") bares+=("$bare_map") pages+=("$page") ui+=("$ui_peak") peaks+=("$all_peaks") pss+=("$all_pss")
  row "$i" "$map" "$bare_map" "$page"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }
row median "$(median "${maps[@]}")" "$(median "${bares[@]}")" "$(median "${pages[@]}")"
printf '%-8s %12s %12s %8s %14s\n' range "$(spread "${maps[@]}")" "$(spread "${bares[@]}")" "" "$(spread "${pages[@]}")"

echo
echo "== memory of the launcher's processes once the login page has loaded, MiB (median of $runs runs)"
mib() { awk -v k="$(median "$@")" 'BEGIN { printf "%.0f", k / 1024 }'; }
echo "launcher process, peak resident:          $(mib "${ui[@]}")"
echo "all its processes, sum of their peaks:    $(mib "${peaks[@]}")"
echo "all its processes, proportional set now:  $(mib "${pss[@]}")"
echo "per process (last run):"
grep '^process' "$state/launcher-run.log" | sed 's/^process [0-9]* /  /'
