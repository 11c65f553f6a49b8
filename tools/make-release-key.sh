#!/usr/bin/env bash
# Makes an ECDSA P-256 key pair for signing releases:
#   tools/make-release-key.sh <name>
#     <name>-private.pem  signs releases (tools/sign-release.sh --key ...). Keep it secret and off the repository:
#                         whoever holds it can make every installed launcher run their program.
#     <name>-public.pem   goes into the launcher's build: cmake -DTARSEL_UPDATE_PUBLIC_KEY=<name>-public.pem ...
# Existing files are never overwritten: a lost private key cannot be made again.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: tools/make-release-key.sh <name>   (writes <name>-private.pem and <name>-public.pem)" >&2
  exit 2
fi
private="$1-private.pem"
public="$1-public.pem"
for file in "$private" "$public"; do
  if [ -e "$file" ]; then
    echo "make-release-key: $file exists; not overwriting it" >&2
    exit 1
  fi
done

(
  umask 077
  openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -pkeyopt ec_param_enc:named_curve \
    -out "$private" 2>/dev/null
)
if ! openssl pkey -in "$private" -pubout -out "$public" 2>/dev/null; then
  rm -f "$private" "$public"
  echo "make-release-key: openssl could not write the public key" >&2
  exit 1
fi
echo "private key (keep it secret): $private"
echo "public key (for the build):   $public"
