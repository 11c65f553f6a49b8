#!/usr/bin/env bash
# Runs the launcher on this machine: the Linux program (GTK 3, WebKitGTK 4.1), against the demo game site and a
# demo download host served on loopback (tools/demo_hosts.py, demo/site).
#
#   tools/run.sh                  a normal start: the download host offers the launcher's own version, no update
#   tools/run.sh --update         the download host offers the next version, signed with the test key: the
#                                 launcher announces it, downloads and checks it, puts it in place of its own
#                                 file and runs it in its own process
#   tools/run.sh --wayland        the same start on Wayland: on your Wayland session when WAYLAND_DISPLAY is set,
#                                 otherwise under weston (the reference compositor, with its panel) running headless
#                                 in a virtual X display, driven and pictured as below
#   tools/run.sh --wine [--update] [--dpi N]  the Windows program under wine64 instead (tools/run-wine.sh), on a
#                                 display of N dots per inch when given
#
# With a display (DISPLAY set) the launcher shows there and the player uses it: log in on the demo page (any
# account), play with the game window, close it through its close button; the script ends when the launcher
# does. Without one it runs on a virtual display (Xvfb) and drives the demo itself: it waits for the login page,
# fills in the demo form (each key seen to reach the page's field before the next) and submits it, once more when
# the page has not moved on, waits for the hand-off to the game window, saves login.png and game.png,
# closes the game window through its close button and confirms, and prints the requests the hosts served.
# With --update and no display it answers the notice itself, prints the launcher's folder before and after and
# the version of the file after, saves update-notice.png and after-update.png, and closes the new program.
# The launcher's own files (its desktop entries, the browser's cookies and cache) go to a home folder of the
# demo's own, never to $HOME. Everything it starts is ended when it ends. Files go to <build root>/demo-linux.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

wine=false
update=false
wayland=false
wine_arguments=()
usage="usage: tools/run.sh [--wine [--dpi N]] [--update] | --wayland"
while [ $# -gt 0 ]; do
  argument=$1
  case "$argument" in
    --wine) wine=true ;;
    --update) update=true; wine_arguments+=(--update) ;;
    --dpi) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; wine_arguments+=(--dpi "$2"); shift ;;
    --wayland) wayland=true ;;
    -h | --help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
if $wayland && { $wine || $update; }; then echo "$usage" >&2; exit 2; fi
if $wine; then exec "$root/tools/run-wine.sh" "${wine_arguments[@]}"; fi
if [[ " ${wine_arguments[*]} " == *" --dpi "* ]]; then echo "$usage" >&2; exit 2; fi

build="${TARSEL_BUILD_ROOT:-$root/build}"
tree="$build/linux"
demo="$build/demo-linux"
home="$demo/home"
download="$demo/download"
logs="$demo/logs"
shots="$demo/shots"
launcher="$tree/src/tarsel"
# A copy in a folder with a blank and Chinese, as in many players' folders: the update replaces its file.
folder="$demo/Tarsel 登录器"

step() { printf '\n== %s\n' "$*"; }

step "building the launcher (a few minutes the first time)"
"$root/tools/setup.sh"
mkdir -p "$demo"
# Configured as tools/test.sh configures it, so that the two share one tree.
if ! { cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARSEL_LINUX_UI_TESTS=ON \
         -DTARSEL_UPDATE_PUBLIC_KEY="$root/tests/keys/release-test-public.pem" &&
       cmake --build "$tree" --target tarsel tarsel_next; } >"$demo/build.log" 2>&1; then
  cat "$demo/build.log" >&2
  echo "run: the build failed" >&2
  exit 1
fi

rm -rf "$home" "$logs" "$shots" "$download" "$folder"
mkdir -p "$home" "$logs" "$shots" "$folder"
cp "$launcher" "$folder/tarsel"
launcher="$folder/tarsel"
hosts_pid=""
launcher_pid=""
weston_pid=""
cleanup() {
  if [ -n "$launcher_pid" ] && kill -0 "$launcher_pid" 2>/dev/null; then
    kill "$launcher_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
  fi
  if [ -n "$hosts_pid" ]; then kill "$hosts_pid" 2>/dev/null || true; wait "$hosts_pid" 2>/dev/null || true; fi
  if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; fi
  "$root/tools/x-display" stop "$demo/display"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

headless=false
if $wayland; then
  [ -n "${WAYLAND_DISPLAY:-}" ] || headless=true
else
  [ -n "${DISPLAY:-}" ] || headless=true
fi
# The launcher's display: on Wayland its compositor's socket, and no X display to fall back to.
launcher_display=()
if $wayland && ! $headless; then
  launcher_display=(env -u DISPLAY)
else
  if $wayland; then unset DISPLAY; fi
  DISPLAY=$("$root/tools/x-display" start "$demo/display")
  export DISPLAY
fi
if $wayland && $headless; then
  step "weston, headless in the virtual display $DISPLAY"
  runtime="$demo/runtime"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  # No clock in its panel, no screen lock: the pictures are the launcher's alone.
  printf '[shell]\nclock-format=none\nlocking=false\n' >"$demo/weston.ini"
  XDG_RUNTIME_DIR="$runtime" weston --backend=x11-backend.so --use-pixman --width=1280 --height=800 --idle-time=0 \
    --socket=tarsel-demo --config="$demo/weston.ini" </dev/null >"$logs/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 300); do
    [ -S "$runtime/tarsel-demo" ] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$logs/weston.log" >&2; echo "run: weston did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -S "$runtime/tarsel-demo" ] || { echo "run: weston did not start" >&2; exit 1; }
  launcher_display=(env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=tarsel-demo)
  echo "weston runs on the Wayland socket $runtime/tarsel-demo"
fi

step "the download host's release"
version=$("$launcher" --version)
release_dir="$download/velmora/kfd_brevik/linux-x86_64"
mkdir -p "$release_dir"
if $update; then offered="$tree/tests/tarsel_next"; else offered="$launcher"; fi
offered_version=$("$offered" --version)
cp "$offered" "$release_dir/brevik"
"$root/tools/sign-release.sh" --key "$root/tests/keys/release-test-private.pem" --version "$offered_version" \
  --exe "$release_dir/brevik" --out "$release_dir/app.ini"
echo "the launcher is version $version; the download host offers $offered_version:"
sed 's/^/  /' "$release_dir/app.ini"

step "serving the game site and the download host on loopback"
/usr/bin/python3 "$root/tools/demo_hosts.py" --site "$root/demo/site" --download "$download" \
  --ports "$demo/ports.txt" >"$logs/hosts.log" 2>&1 &
hosts_pid=$!
rm -f "$demo/ports.txt"
for _ in $(seq 100); do
  [ -f "$demo/ports.txt" ] && break
  kill -0 "$hosts_pid" 2>/dev/null || { cat "$logs/hosts.log" >&2; echo "run: the hosts did not start" >&2; exit 1; }
  sleep 0.1
done
game_host="127.0.0.1:$(sed -n 's/^game=//p' "$demo/ports.txt")"
download_host="127.0.0.1:$(sed -n 's/^download=//p' "$demo/ports.txt")"
echo "game site:     http://$game_host/game/index.html"
echo "download host: http://$download_host/velmora/kfd_brevik/linux-x86_64/app.ini"

step "the launcher"
if $headless; then
  # The demo's desktop does not blink the text cursor, so that a field's picture changes only when it takes a key.
  mkdir -p "$home/.config/gtk-3.0"
  printf '[Settings]\ngtk-cursor-blink = false\n' >"$home/.config/gtk-3.0/settings.ini"
  # On weston the launcher logs what the compositor tells it: which of its windows has the pointer, the keyboard.
  if $wayland; then launcher_display+=(WAYLAND_DEBUG=client); fi
fi
HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
  TARSEL_GAME_HOST="$game_host" TARSEL_DOWNLOAD_HOST="$download_host" ${launcher_display[@]+"${launcher_display[@]}"} \
  "$launcher" >"$logs/launcher.log" 2>&1 &
launcher_pid=$!
echo "started: TARSEL_GAME_HOST=$game_host TARSEL_DOWNLOAD_HOST=$download_host $launcher (home: $home)"

requests() { sed 's/^/  /' "$logs/hosts.log"; }
finish() {
  local code=0
  wait "$launcher_pid" || code=$?
  launcher_pid=""
  echo "the launcher has ended with exit code $code"
  step "requests served"
  requests
  step "what the launcher keeps in its home folder"
  (cd "$home" && find . -type f \( -name '*.desktop' -o -name '*.png' -o -name 'cookies.sqlite' \) | sort | sed 's/^/  /')
}

list_folder() { (cd "$folder" && ls -l --time-style=+%T -- * | sed 's/^/  /'); }
if ! $headless; then
  if $update; then
    echo "the launcher announces version $offered_version on your display ($DISPLAY): press OK to let it update"
  elif $wayland; then
    echo "the launcher is on your Wayland session ($WAYLAND_DISPLAY): log in on the demo page with any account, then close it"
  else
    echo "the launcher is on your display ($DISPLAY): log in on the demo page with any account, then close it"
  fi
  finish
  if $update; then
    echo "files after:"
    list_folder
    echo "version of \"$launcher\": $("$launcher" --version)"
  fi
  exit 0
fi

# Waits until `check` succeeds, for at most `seconds`; says so and fails when it does not.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    kill -0 "$launcher_pid" 2>/dev/null || { echo "run: the launcher ended while waiting for $what" >&2; exit 1; }
    sleep 0.1
  done
  echo "run: no $what within $seconds s" >&2
  return 1
}
# The same, and the demo ends when it does not come.
wait_for() { wait_until "$@" || exit 1; }
# The colour of one pixel of the screen, as rrggbb.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'; }
# The launcher's visible window of the given size, as "id x y".
window_of_size() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null); do
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$id")
    if grep -q "^WIDTH=$1$" <<<"$geometry" && grep -q "^HEIGHT=$2$" <<<"$geometry"; then
      echo "$id $(sed -n 's/^X=//p' <<<"$geometry") $(sed -n 's/^Y=//p' <<<"$geometry")"
      return 0
    fi
  done
  return 1
}
login_shows_page() { [ "$(pixel $((login_x + 298 + 304)) $((login_y + 212 + 70)))" = "2f6b3a" ]; }
# Wayland keeps windows' places to the compositor: the login window is found by the demo page's 登录 button, whose
# fill (46 x 56 at 281, 43 of the page) has a colour of its own. Sets login_x and login_y.
login_window_by_its_page() {
  local box
  box=$(import -window root png:- | convert png:- -fill black +opaque '#2f6b3a' -fill white -opaque '#2f6b3a' \
    -format '%@' info: 2>/dev/null)
  [[ "$box" =~ ^46x54\+([0-9]+)\+([0-9]+)$ ]] || return 1
  login_x=$((BASH_REMATCH[1] - 298 - 281))
  login_y=$((BASH_REMATCH[2] - 212 - 43))
}
game_shows_list() { [ "$(pixel $((screen_w / 2)) 120)" = "f4ebd0" ]; }
hosts_served() { grep -q "$1" "$logs/hosts.log"; }
screenshot() {
  # weston draws the pointer into its picture: out of the way first.
  if $wayland; then xdotool mousemove 1279 799; sleep 0.3; fi
  import -window root "$shots/$1.png"
  echo "screenshot: $shots/$1.png"
}

# On weston, from the launcher's log: the surface of its newest window titled $1, and whether that window holds the
# pointer or the keyboard now. A compositor gives a click or a key to the window that holds them when it gets to it:
# input sent before then goes elsewhere.
surface_titled() {
  local log="$logs/launcher.log" toplevel xdg
  toplevel=$(grep -a -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$log" | tail -n 1 | sed 's/^xdg_toplevel@\([0-9]*\).*/\1/')
  [ -n "$toplevel" ] || return 1
  xdg=$(grep -a -o "xdg_surface@[0-9]*\.get_toplevel(new id xdg_toplevel@$toplevel)" "$log" | tail -n 1 |
    sed 's/^xdg_surface@\([0-9]*\).*/\1/')
  [ -n "$xdg" ] || return 1
  grep -a -o "get_xdg_surface(new id xdg_surface@$xdg, wl_surface@[0-9]*)" "$log" | tail -n 1 |
    sed 's/.*wl_surface@\([0-9]*\))$/\1/'
}
holds() {
  local surface last
  surface=$(surface_titled "$2") || return 1
  [ -n "$surface" ] || return 1
  last=$(grep -a -o "wl_$1@[0-9]*\.\(enter([0-9]*, wl_surface@[0-9]*\|leave\)" "$logs/launcher.log" | tail -n 1)
  [[ "$last" == *"enter("*", wl_surface@$surface" ]]
}
# Moves the pointer to x, y of the screen and clicks there once the window titled $3 holds the pointer.
click_in() {
  xdotool mousemove "$1" "$2"
  if $wayland; then wait_until 10 "pointer on the window $3" holds pointer "$3" || return 1; fi
  xdotool click 1
}
launcher_ended() { ! kill -0 "$launcher_pid" 2>/dev/null; }
# After the one click or key that ends the launcher: one the launcher never took leaves it running, and the demo
# fails instead of trying again.
await_end() {
  for _ in $(seq 300); do launcher_ended && return 0; sleep 0.1; done
  echo "run: the launcher did not end after $1" >&2
  exit 1
}

# A box of the launcher: its one visible window that is not the login window.
box_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$id" | grep -q '^WIDTH=719$' || { echo "$id"; return 0; }
  done
  return 1
}
close_login_window() {
  read -r _ login_x login_y < <(window_of_size 719 418)
  echo "closing the launcher through its close hot spot"
  xdotool mousemove $((login_x + 637)) $((login_y + 171)) click 1
  await_end "the click on its close hot spot"
  finish
}

if $update; then
  step "the update notice"
  echo "files before:"
  list_folder
  wait_for 60 "update notice" box_window >/dev/null
  sleep 0.5
  screenshot update-notice
  echo "the launcher says \"检测到最新版本$offered_version，正在为您更新，请稍候！\"; answering OK"
  xdotool windowfocus --sync "$(box_window)" key Return

  step "the new version in the launcher's place"
  wait_for 60 "login window of the new version" window_of_size 719 418 >/dev/null
  echo "files after:"
  list_folder
  echo "version of \"$launcher\": $("$launcher" --version)"
  echo "the process $launcher_pid now runs: $(readlink "/proc/$launcher_pid/exe")"
  read -r _ login_x login_y < <(window_of_size 719 418)
  wait_for 60 "login page" login_shows_page
  screenshot after-update
  close_login_window
  exit 0
fi

step "the login window"
if $wayland; then
  wait_for 60 "login window showing its page" login_window_by_its_page
else
  wait_for 60 "login window" window_of_size 719 418 >/dev/null
  read -r _ login_x login_y < <(window_of_size 719 418)
fi
echo "login window at $login_x,$login_y"
# The demo page's 登录 button (48 x 56 at 280, 42 of the page) shows once the page is loaded and drawn.
wait_for 60 "login page" login_shows_page
screenshot login

step "logging in on the demo page"
# The demo form in page pixels, from the login area at 298, 212: the account and the password box (194 x 24 at
# 66, 40 and 66, 72, their border on the box's edge) and the 登录 button.
page_x=$((login_x + 298))
page_y=$((login_y + 212))
account_box=(66 40)
password_box=(66 72)
# The inside of a field as the screen shows it, summed up: it changes with every key the field takes.
field_picture() { import -window root -crop "192x22+$((page_x + $1 + 1))+$((page_y + $2 + 1))" -depth 8 rgb:- | md5sum; }
field_changed() { [ "$(field_picture "$1" "$2")" != "$3" ]; }
# The page has the keyboard focus, in this field: the field's border turns gold only then (the engine shows :focus
# only while its page has the focus).
field_focused() { [ "$(pixel $((page_x + $1 + 97)) $((page_y + $2)))" = "e2c46f" ]; }
# The pointer out of the fields' pictures (weston draws it into the screen); a move gives no window the focus.
park_pointer() { xdotool mousemove $((screen_w - 1)) $((screen_h - 1)); }
# Presses a key and waits until the field shows it took it.
press_in_field() {
  local before
  before=$(field_picture "$1" "$2")
  xdotool key "$3"
  wait_until 10 "change in the field after the key $3" field_changed "$1" "$2" "$before"
}
# Clicks into a field, waits until the page has the keyboard focus there, selects what it holds (`select`: wait for
# the selection to show, when the field is known to hold text) and types `text` key by key, each seen to arrive.
fill_field() {
  local x=$1 y=$2 text=$3 select=$4 i
  click_in $((page_x + x + 84)) $((page_y + y + 11)) "Tarsel登录器" || return 1
  park_pointer
  wait_until 20 "keyboard focus in the page's field" field_focused "$x" "$y" || return 1
  if $select; then
    press_in_field "$x" "$y" ctrl+a || return 1
  else
    xdotool key ctrl+a
  fi
  for ((i = 0; i < ${#text}; i++)); do press_in_field "$x" "$y" "${text:i:1}" || return 1; done
}
moved_on() { grep -q "server_list_pc.html?account=" "$logs/hosts.log"; }
log_in() {
  # The account field always holds text (the page's own default, or what was typed before); the password field may
  # hold none.
  fill_field "${account_box[@]}" player1 true || return 1
  fill_field "${password_box[@]}" secret false || return 1
  echo "the fields hold account player1 and a password; pressing 登录"
  click_in $((page_x + 304)) $((page_y + 70)) "Tarsel登录器" || return 1
  wait_until 20 "server list request" moved_on
}
screen_w=$(xdotool getdisplaygeometry | cut -d' ' -f1)
screen_h=$(xdotool getdisplaygeometry | cut -d' ' -f2)
# A key or click that a busy desktop lost leaves the page where it was: the player tries once more.
if ! log_in; then
  moved_on && { echo "run: the page moved on with another account" >&2; exit 1; }
  echo "the page has not moved on; logging in once more"
  log_in || exit 1
fi

step "the hand-off to the game window"
# weston maximises the game window under its panel, 32 pixels high; on X it takes the whole screen here.
game_top=0
$wayland && game_top=32
wait_for 30 "server list request for player1" hosts_served "server_list_pc.html?account=player1"
$wayland || wait_for 30 "game window" window_of_size "$screen_w" "$screen_h" >/dev/null
wait_for 30 "server list on the screen" game_shows_list
screenshot game

step "closing the game window through its close button"
click_in $((screen_w - 12)) $((game_top + 12)) "Tarsel登录器" || exit 1
echo "the launcher asks \"确实要关闭客户端吗？\"; answering OK"
if $wayland; then
  # The compositor gives the question the keyboard as it opens: Return answers it, once it has it.
  wait_for 30 "keyboard on the close question" holds keyboard "关闭窗口"
  xdotool key Return
else
  # The question is the launcher's one visible window besides the game window.
  game_window=$(window_of_size "$screen_w" "$screen_h" | cut -d' ' -f1)
  other_window() { xdotool search --onlyvisible --pid "$launcher_pid" 2>/dev/null | grep -v "^$game_window$" | head -n 1; }
  question_shown() { [ -n "$(other_window)" ]; }
  wait_for 10 "close question" question_shown
  question=$(other_window)
  xdotool windowfocus --sync "$question" key Return
fi
await_end "the question was answered"
finish
