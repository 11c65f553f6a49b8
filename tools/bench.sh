#!/usr/bin/env bash
# Builds the benchmarks in a native release tree (build/release) and runs each of them.
#   tools/bench.sh [bench names...]   (all bench/*_bench.cpp by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}/release"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF >/dev/null

benches=("$@")
if [ ${#benches[@]} -eq 0 ]; then
  for src in "$root"/bench/*_bench.cpp; do benches+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" --target "${benches[@]}"

status=0
for bench in "${benches[@]}"; do
  echo "== $bench"
  "$build/bench/$bench" || status=1
done
exit $status
