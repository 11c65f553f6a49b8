#!/usr/bin/env bash
# Draws every picture of the launcher (icon and skins) into assets/, from tools/assets.
# The pictures are committed; the tests check that this script still makes the same pixels.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/assets"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target make_assets >/dev/null
"$build/tools/assets/make_assets" "$root/assets"
echo "assets written to $root/assets"
