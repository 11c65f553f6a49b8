#!/usr/bin/env bash
# Signs a new launcher executable and writes the update manifest that offers it:
#   tools/sign-release.sh --key release-key-private.pem [--key next-key-private.pem] --version 1.0.0.3 \
#     --exe path/to/new.exe --out app.ini
# (a second key, while releases move to it, signs into "signature2"). Put the executable and the manifest on the
# download host together; tools/publish-release.sh does that for both platforms at once. The signing tool is
# built on first use, as a plain native build under <build root>/sign-release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}/sign-release"
tool="$build/tools/sign_release/sign_release"

if [ ! -f "$build/build.ninja" ]; then
  "$root/tools/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF >/dev/null
fi
if ! log=$(cmake --build "$build" --target sign_release 2>&1); then
  echo "$log" >&2
  echo "sign-release: the signing tool does not build" >&2
  exit 1
fi
exec "$tool" "$@"
