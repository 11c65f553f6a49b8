#!/usr/bin/env bash
# Installs everything the build and the tests need, from Debian's packages only.
# Idempotent: a machine that already has every package does nothing and needs no network.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  libz-mingw-w64-dev zlib1g-dev
  googletest libssl-dev openssl
  clang libclang-rt-14-dev
  wine wine64 xvfb xauth x11-utils xdotool imagemagick fonts-wqy-microhei
  weston mutter openbox dbus-daemon
  python3 curl osslsigncode
  libgtk-3-dev libwebkit2gtk-4.1-dev bubblewrap desktop-file-utils
  libcurl4-openssl-dev
  # HTTPS: the test hosts (nginx with TLS, and its stream module that ends TLS in front of a scripted host), and the
  # TLS library Wine's Schannel runs on (a Recommends of libwine, which an install without them leaves out).
  nginx-light libnginx-mod-stream libgnutls30
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock for a while (a second checkout being set up): wait for it.
apt-get -o DPkg::Lock::Timeout=900 update -q
apt-get -o DPkg::Lock::Timeout=900 install -y -q --no-install-recommends "${missing[@]}"
