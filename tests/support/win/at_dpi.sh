#!/usr/bin/env bash
# at_dpi.sh <build dir> <dpi> <command> [arguments...]
# Runs the command with the build's Wine prefix set to a display density of <dpi> dots per inch (the user's
# "Control Panel\Desktop" LogPixels, which Wine reads when a process starts), and TARSEL_TEST_DPI naming it.
# The prefix's wineserver is restarted around the change so that every Wine process, the desktop's included,
# starts again at the new density; afterwards the value goes and the prefix is at 96 again for the other tests.
set -uo pipefail
build=$(cd "$1" && pwd)
dpi=$2
shift 2
. "$(dirname "$0")/../../../tools/wine-env" "$build"

restart_server() {
  /usr/lib/wine/wineserver64 -k </dev/null >/dev/null 2>&1
  /usr/lib/wine/wineserver64 -w </dev/null >/dev/null 2>&1
  /usr/lib/wine/wineserver64 -p </dev/null >>"$TARSEL_WINE_STATE/wineserver.log" 2>&1
}
set_density() {
  if [ "$1" = 96 ]; then
    /usr/lib/wine/wine64 reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1
  else
    /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
      </dev/null >/dev/null 2>&1
  fi
  restart_server
}

set_density "$dpi"
trap 'set_density 96' EXIT
TARSEL_TEST_DPI=$dpi "$@"
