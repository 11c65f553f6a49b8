#!/usr/bin/env bash
# The download benchmark's Windows side (not a test): the client built for x86_64 fetches 64 MiB by
# Content-Length and in chunks under wine64, from the native benchmark's loopback host, timed inside the
# Windows process (bench/download_win). tools/bench.sh gives the native figures beside libcurl.
#   tools/bench-download-wine.sh [runs]     (7 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}"
x86="$build/x86_64"
release="$build/release"
runs="${1:-7}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/bench-download-wine.sh [runs]" >&2; exit 2; }

"$root/tools/setup.sh"
"$root/tools/configure-x86_64" "$build"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$x86" --target http_download_client
cmake --build "$release" --target http_download_bench

state=$(mktemp -d)
host_pid=
finish() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
  "$root/tools/wine-session" stop "$x86" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap finish EXIT

"$release/bench/http_download_bench" --serve >"$state/host.out" &
host_pid=$!
for _ in $(seq 100); do grep -q serving "$state/host.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$state/host.out")
[ -n "$port" ] || { echo "bench-download-wine: the host did not start" >&2; exit 1; }

"$root/tools/wine-session" start "$x86" >/dev/null
"$root/tools/wine-run" "$x86" "$x86/bench/download_win/http_download_client.exe" "$port" "$runs"
