#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (build/fuzz) and runs each for N seconds.
#   tools/fuzz.sh [seconds per target, default 60] [target names...]
# Each run starts from the seed corpus in fuzz/corpus/<name>; what it discovers goes to
# build/fuzz/corpus/<name>, and a crashing input to build/fuzz/artifacts/<name>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="${TARSEL_BUILD_ROOT:-$root/build}/fuzz"

"$root/tools/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARSEL_LIBFUZZER=ON -DTARSEL_BUILD_TESTS=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  echo "== $target: $seconds s"
  log="$build/$target.log"
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    status=1
    echo "   FAILED: see $log and $build/artifacts/$name/"
  fi
  grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$log" | sed 's/^/   /' || true
done
exit $status
