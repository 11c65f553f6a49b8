#!/usr/bin/env bash
# Publishes the built Windows launchers as an operator would, signed for Windows with a test certificate made
# here, for the Windows tests that then update a launcher from the result (tests/win/update):
#   publish-signed-releases.sh <out> <next exe> <next version> <i686 exe> <i686 version>
# <out>/next     the next version (x86_64) published with tools/publish-release.sh, signed with both test keys
# <out>/i686     the shipped 32-bit build published the same way
# <out>/certificates  the test CA and the signer (make-test-certificate.sh)
# and checks on the way what the operator can check: osslsigncode verifies each signed file against the CA, a
# copy with one byte changed after signing fails, and each signed file is its unsigned build plus the signature
# (removed, it gives the build; moved onto the build, it gives the signed file).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"
"$here/make-test-certificate.sh" "$out/certificates"
certificates="$out/certificates"
fail() { echo "publish-signed-releases: $*" >&2; exit 1; }

publish() {  # <name> <exe> <version>
  local name=$1 exe=$2 version=$3
  # The Linux half of the publication: these tests are about the Windows file.
  mkdir -p "$out/$name-linux"
  printf '#!/bin/sh\necho %s\n' "$version" >"$out/$name-linux/tarsel"
  chmod 755 "$out/$name-linux/tarsel"
  mkdir -p "$out/$name"
  "$root/tools/publish-release.sh" --version "$version" --key "$root/tests/keys/release-test-private.pem" \
    --key "$root/tests/keys/release-test-next-private.pem" --windows "$exe" --linux "$out/$name-linux/tarsel" \
    --out "$out/$name" --cert "$certificates/signer.p12" --cert-password-file "$certificates/password.txt"
  local signed="$out/$name/velmora/kfd_brevik/brevik.exe"
  osslsigncode verify -CAfile "$certificates/ca.pem" -in "$signed" >"$out/$name-verify.log" 2>&1 ||
    { cat "$out/$name-verify.log" >&2; fail "osslsigncode does not verify $signed"; }
  grep -q "Signature verification: ok" "$out/$name-verify.log" || fail "no verified signature in $signed"
  # One byte changed after signing (inside the image, where the Authenticode digest covers it).
  cp "$signed" "$out/$name-changed.exe"
  local at=$(( $(stat -c %s "$exe") / 2 ))
  printf '\x5a' | dd of="$out/$name-changed.exe" bs=1 seek=$at conv=notrunc status=none
  cmp -s "$signed" "$out/$name-changed.exe" && { printf '\x5b' | dd of="$out/$name-changed.exe" bs=1 seek=$at conv=notrunc status=none; }
  if osslsigncode verify -CAfile "$certificates/ca.pem" -in "$out/$name-changed.exe" >"$out/$name-changed.log" 2>&1; then
    fail "osslsigncode verifies a file changed after signing"
  fi
  # The README's checks: the published file is the unsigned build plus its signature, byte for byte.
  osslsigncode remove-signature -in "$signed" -out "$out/$name-unsigned.exe" >/dev/null
  cmp "$out/$name-unsigned.exe" "$exe" || fail "$signed without its signature is not $exe"
  osslsigncode extract-signature -in "$signed" -out "$out/$name-signature.der" >/dev/null
  osslsigncode attach-signature -sigin "$out/$name-signature.der" -CAfile "$certificates/ca.pem" -in "$exe" \
    -out "$out/$name-rebuilt.exe" >/dev/null
  cmp "$out/$name-rebuilt.exe" "$signed" || fail "$signed is not $exe plus its signature"
}

publish next "$2" "$3"
publish i686 "$4" "$5"
echo "published and checked under $out"
