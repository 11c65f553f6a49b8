#!/usr/bin/env bash
# Runs a command while the tests' time-stamping server (test-tsa.py) serves, its address in TARSEL_TEST_TSA_URL:
#   with-test-tsa.sh <folder made by make-test-certificate.sh> <command> [arguments...]
# The command's exit code is this script's; the server ends with it.
set -euo pipefail
folder=$1
shift
ports=$(mktemp)
python3 "$(dirname "$0")/test-tsa.py" "$folder" >"$ports" 2>"$folder/tsa.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$ports"' EXIT
for _ in $(seq 100); do
  [ -s "$ports" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$folder/tsa.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$ports" ] || { echo "with-test-tsa: the server did not start" >&2; exit 1; }
status=0
TARSEL_TEST_TSA_URL="http://127.0.0.1:$(head -1 "$ports")" "$@" || status=$?
exit $status
