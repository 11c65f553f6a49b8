#!/usr/bin/env bash
# Runs the Windows launcher on this machine: the x86_64 build under wine64, against a demo game site and a demo
# download host served on loopback. tools/run.sh --wine [--update] runs it.
#
#   tools/run.sh --wine            a normal start: the download host offers the launcher's own version, no update
#   tools/run.sh --wine --update   the download host offers the next version, signed with the test key: the
#                                  launcher announces it, downloads it, hands over to the new copy, and the new
#                                  copy takes over the old file name
#   --dpi N (with either)          the display at N dots per inch (120 is 125 %, 144 is 150 %, 192 is 200 %), as
#                                  a player's scaled display: the prefix's LogPixels, which Wine reads at start
#
# With a display (DISPLAY set) the launcher shows there and the player uses it; the script ends when the
# launcher does. Without one it runs on a virtual display (Xvfb), drives the start itself (answers the update
# notice, closes the launcher through its close hot spot), saves screenshots and prints their paths.
# Everything it starts (the two hosts, Wine, Xvfb) is ended when it ends. Files go to <build root>/demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
x86="$build/x86_64"
demo="$build/demo"
# A blank in the folder name, as in many players' install folders.
folder="$demo/Tarsel Launcher"
launcher="$folder/tarsel.exe"
download="$demo/download"
logs="$demo/logs"
shots="$demo/shots"
# How long the headless run leaves the launcher on screen before closing it.
linger_seconds=3

update=false
dpi=96
while [ $# -gt 0 ]; do
  case "$1" in
    --update) update=true ;;
    --dpi)
      dpi=${2:-}
      [[ "$dpi" =~ ^[0-9]+$ ]] && [ "$dpi" -ge 96 ] && [ "$dpi" -le 480 ] ||
        { echo "run: --dpi takes dots per inch from 96 to 480" >&2; exit 2; }
      shift ;;
    -h | --help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "usage: tools/run.sh --wine [--update] [--dpi N]" >&2; exit 2 ;;
  esac
  shift
done

step() { printf '\n== %s\n' "$*"; }

step "building the launcher (x86_64; a few minutes the first time)"
"$root/tools/setup.sh"
"$root/tools/configure-x86_64" "$build"
targets=(tarsel demo_driver)
$update && targets+=(tarsel_next)
mkdir -p "$demo"
if ! cmake --build "$x86" --target "${targets[@]}" >"$demo/build.log" 2>&1; then
  cat "$demo/build.log" >&2
  echo "run: the build failed" >&2
  exit 1
fi
driver_exe="$x86/tools/wine_driver/demo_driver.exe"

mkdir -p "$logs" "$shots"
rm -f "$logs"/* "$shots"/*
hosts_pid=""
cleanup() {
  if [ -n "$hosts_pid" ]; then kill "$hosts_pid" 2>/dev/null || true; wait "$hosts_pid" 2>/dev/null || true; fi
  # Ends every Wine process of the demo's own prefix (the launcher and its new copy included), then Xvfb.
  "$root/tools/wine-session" stop "$demo"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "starting Wine (the demo's own prefix in $demo/wine)"
"$root/tools/wine-session" start "$demo"
. "$root/tools/wine-env" "$demo"
headless=false
[ -f "$demo/wine/xvfb.pid" ] && headless=true
# Wine draws the boxes' Chinese text only with a Chinese font at hand: it links its dialog font to SimSun for
# those characters, and Debian's WenQuanYi Micro Hei (tools/setup.sh) stands in for SimSun.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ \
  /d "WenQuanYi Micro Hei" /f >"$logs/fonts.log" 2>&1
# The display's density: Wine reads it when its processes start, so the prefix's server starts again after it.
if [ "$dpi" = 96 ]; then
  /usr/lib/wine/wine64 reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >"$logs/dpi.log" 2>&1 || true
else
  /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >"$logs/dpi.log" 2>&1
fi
/usr/lib/wine/wineserver64 -k </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wineserver64 -w </dev/null >/dev/null 2>&1 || true
/usr/lib/wine/wineserver64 -p </dev/null >>"$demo/wine/wineserver.log" 2>&1 || true
echo "display density: $dpi dots per inch"

# Runs the driver beside the launcher; its output goes through a file, as every Wine program's here.
driver() {
  local rc=0
  /usr/lib/wine/wine64 "$driver_exe" "$@" >"$logs/driver.out" 2>&1 || rc=$?
  cat "$logs/driver.out"
  return $rc
}
win_path() { local p="Z:$1"; printf '%s' "${p//\//\\}"; }
screenshot() {
  import -window root "$shots/$1.png"
  echo "screenshot: $shots/$1.png"
}
list_folder() { (cd "$folder" && ls -l --time-style=+%T -- * | sed 's/^/  /'); }
requests_shown=0
show_requests() {
  local total
  total=$(wc -l <"$logs/hosts.log")
  [ "$total" -gt "$requests_shown" ] && tail -n "+$((requests_shown + 1))" "$logs/hosts.log" | head -n "$((total - requests_shown))" | sed 's/^/  /'
  requests_shown=$total
}
# The hot spot's screen point comes from the driver's line "... close hot spot at X,Y".
close_through_hot_spot() {
  local point
  point=$(sed -n 's/.*close hot spot at \([0-9-]*\),\([0-9-]*\).*/\1 \2/p' "$1")
  echo "closing the launcher through its close hot spot at ${point/ /,}"
  # shellcheck disable=SC2086
  xdotool mousemove $point sleep 0.3 click 1
}
# Waits for a process of ours, ending it when it outlives `seconds`.
wait_or_end() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  echo "run: process $pid did not end within ${seconds} s; ending it" >&2
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

step "the download host's release"
rm -rf "$download"
release_dir="$download/velmora/kfd_brevik"
mkdir -p "$release_dir"
if $update; then offered_exe="$x86/tests/tarsel_next.exe"; else offered_exe="$x86/src/tarsel.exe"; fi
own_version=$(driver file-version "$(win_path "$x86/src/tarsel.exe")" | tr -d '\r')
offered_version=$(driver file-version "$(win_path "$offered_exe")" | tr -d '\r')
cp "$offered_exe" "$release_dir/brevik.exe"
"$root/tools/sign-release.sh" --key "$root/tests/keys/release-test-private.pem" --version "$offered_version" \
  --exe "$release_dir/brevik.exe" --out "$release_dir/app.ini"
echo "the launcher is version $own_version; the download host offers $offered_version:"
sed 's/^/  /' "$release_dir/app.ini"

step "serving the game site and the download host on loopback"
rm -f "$demo/ports"
/usr/bin/python3 "$root/tools/demo_hosts.py" --site "$root/demo/site" --download "$download" \
  --ports "$demo/ports" >"$logs/hosts.log" 2>&1 &
hosts_pid=$!
for _ in $(seq 100); do
  [ -f "$demo/ports" ] && break
  kill -0 "$hosts_pid" 2>/dev/null || { cat "$logs/hosts.log" >&2; echo "run: the hosts did not start" >&2; exit 1; }
  sleep 0.1
done
game_host="127.0.0.1:$(sed -n 's/^game=//p' "$demo/ports")"
download_host="127.0.0.1:$(sed -n 's/^download=//p' "$demo/ports")"
echo "game site:     http://$game_host/game/index.html"
echo "download host: http://$download_host/velmora/kfd_brevik/app.ini"

step "the launcher in \"$folder\""
rm -rf "$folder"
mkdir -p "$folder"
cp "$x86/src/tarsel.exe" "$launcher"
echo "files before:"
list_folder
(cd "$folder" && TARSEL_GAME_HOST="$game_host" TARSEL_DOWNLOAD_HOST="$download_host" \
  exec /usr/lib/wine/wine64 "$launcher" >"$logs/launcher.log" 2>&1) &
launcher_pid=$!
echo "started: TARSEL_GAME_HOST=$game_host TARSEL_DOWNLOAD_HOST=$download_host wine64 \"$launcher\""

if ! $headless; then
  if $update; then
    echo "the launcher announces version $offered_version: press OK in its box to let it update"
  else
    echo "the launcher is on your display; close it through its close button to end the demo"
  fi
  wait "$launcher_pid" || true
  if $update; then
    # The first copy has ended; the new one runs on from the old file name until the player closes it.
    driver wait-login 120 || true
    driver wait-gone 0 || true
  fi
  step "requests served"
  show_requests
  echo "files after:"
  list_folder
  $update && echo "file version of \"$launcher\": $(driver file-version "$(win_path "$launcher")" | tr -d '\r')"
  exit 0
fi

if $update; then
  step "the update notice"
  driver wait-dialog 60
  sleep 0.5
  screenshot update-notice
  show_requests
  driver answer-dialog 5

  step "download and hand-over to the new copy"
  # The first copy downloads, starts "<exe>_update.exe updateversion" and ends; the new copy waits for the
  # old file to go, takes its name and opens the login window.
  for _ in $(seq 600); do
    [ -e "$launcher"_update.exe ] && break
    sleep 0.05
  done
  echo "files during the hand-over:"
  list_folder
  wait_or_end "$launcher_pid" 60
  echo "the first copy has ended"
  driver wait-login 60 | tee "$logs/login.txt"
  for _ in $(seq 200); do
    [ -e "$launcher"_update.exe ] || break
    sleep 0.1
  done
  show_requests
  echo "files after:"
  list_folder
  echo "file version of \"$launcher\": $(driver file-version "$(win_path "$launcher")" | tr -d '\r')"
  sleep 1
  screenshot after-update
  sleep "$linger_seconds"
  close_through_hot_spot "$logs/login.txt"
  driver wait-gone 20
else
  step "the login window"
  driver wait-login 60 | tee "$logs/login.txt"
  sleep 1
  screenshot login
  show_requests
  sleep "$linger_seconds"
  close_through_hot_spot "$logs/login.txt"
  wait_or_end "$launcher_pid" 20
  echo "files after:"
  list_folder
fi
echo "the launcher has ended"
for link in "$HOME"/*.lnk; do [ -e "$link" ] && echo "desktop shortcut: $link"; done
