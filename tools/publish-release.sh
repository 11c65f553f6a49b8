#!/usr/bin/env bash
# Publishes one version of the launcher for both platforms into the download host's folders:
#   tools/publish-release.sh --version 1.0.0.3 --key release-private.pem [--key next-private.pem] \
#     --windows build/release/src/tarsel.exe --linux build/linux-release/src/tarsel --out /srv/download \
#     [--cert code-signing.p12 | --cert code-signing-cert.pem --cert-key code-signing-key.pem] \
#     [--cert-password-file secret.txt] [--timestamp http://timestamp.example.com]
# writes, under --out (the download host's document root):
#   velmora/kfd_brevik/brevik.exe, app.ini                            the Windows release and its manifest
#   velmora/kfd_brevik/linux-x86_64/brevik, linux-x86_64/app.ini      the Linux release and its manifest
# Each file must be the version published: the Windows executable's version record and the Linux program's
# "--version" must both say it, or nothing is written. With --cert the Windows executable is first signed for
# Windows (Authenticode, by osslsigncode), and the manifest's release signature covers the signed file, so the
# launcher checks exactly the bytes Windows checks. The certificate's password comes from --cert-password-file or
# the environment variable TARSEL_CERT_PASSWORD, never from the command line, where every user's `ps` sees it.
# Everything is made in a folder beside the target and checked, then moved into place in one rename: a reader sees
# the old release or the new one, and a failure leaves the old one as it was. The target folder is the
# tool's own: one that holds other files is refused rather than replaced.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARSEL_BUILD_ROOT:-$root/build}/sign-release"
say() { echo "publish-release: $*" >&2; }
usage() {
  sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

version="" windows="" linux="" out="" cert="" cert_key="" password_file="" timestamp=""
keys=()
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { say "$1 needs a value"; usage; }
  case "$1" in
    --version) version=$2 ;;
    --key) keys+=("$2") ;;
    --windows) windows=$2 ;;
    --linux) linux=$2 ;;
    --out) out=$2 ;;
    --cert) cert=$2 ;;
    --cert-key) cert_key=$2 ;;
    --cert-password-file) password_file=$2 ;;
    --timestamp) timestamp=$2 ;;
    *) say "unexpected argument '$1'"; usage ;;
  esac
  shift 2
done
for name in version windows linux out; do
  [ -n "${!name}" ] || { say "--$name is missing"; usage; }
done
[ ${#keys[@]} -gt 0 ] || { say "--key is missing"; usage; }
[ -z "$cert_key" ] || [ -n "$cert" ] || { say "--cert-key needs --cert (the certificate in PEM)"; exit 2; }
if [ -z "$cert" ] && { [ -n "$password_file" ] || [ -n "$timestamp" ]; }; then
  say "--cert-password-file and --timestamp go with --cert"
  exit 2
fi
for file in "$windows" "$linux" "${keys[@]}" ${cert:+"$cert"} ${cert_key:+"$cert_key"} \
            ${password_file:+"$password_file"}; do
  [ -f "$file" ] && [ -r "$file" ] || { say "cannot read $file"; exit 1; }
done
[ -d "$out" ] || { say "the download host's folder $out does not exist"; exit 1; }
if [ -n "$cert" ] && ! command -v osslsigncode >/dev/null; then
  say "signing for Windows needs osslsigncode (tools/setup.sh installs it)"
  exit 1
fi

# The release tools, built on first use as tools/sign-release.sh builds them (SIGN_RELEASE and PE_FILE_VERSION
# name ready-built ones instead).
sign_release=${SIGN_RELEASE:-$build/tools/sign_release/sign_release}
pe_file_version=${PE_FILE_VERSION:-$build/tools/sign_release/pe_file_version}
if [ -z "${SIGN_RELEASE:-}" ] || [ -z "${PE_FILE_VERSION:-}" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    "$root/tools/setup.sh"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF >/dev/null
  fi
  if ! log=$(cmake --build "$build" --target sign_release pe_file_version 2>&1); then
    echo "$log" >&2
    say "the release tools do not build"
    exit 1
  fi
fi

# Each file says which version it is; a file that is not the version published is never published as it.
windows_version=$("$pe_file_version" "$windows") || { say "cannot read the version of $windows"; exit 1; }
if [ "$windows_version" != "$version" ]; then
  say "$windows is version $windows_version, not $version; nothing published"
  exit 1
fi
linux_version=$("$linux" --version 2>/dev/null) || { say "$linux --version failed"; exit 1; }
if [ "$linux_version" != "$version" ]; then
  say "$linux says it is version '$linux_version', not $version; nothing published"
  exit 1
fi

parent="$out/velmora"
target="$parent/kfd_brevik"
# The target may hold only what this command writes.
if [ -e "$target" ]; then
  unexpected=$(cd "$target" && find . -mindepth 1 ! -path ./app.ini ! -path ./brevik.exe ! -path ./linux-x86_64 \
    ! -path ./linux-x86_64/app.ini ! -path ./linux-x86_64/brevik | head -5)
  if [ -n "$unexpected" ] || [ ! -d "$target" ]; then
    say "$target holds files this command did not write (${unexpected//$'\n'/, }); move them away first"
    exit 1
  fi
fi

mkdir -p "$parent"
staging=$(mktemp -d "$parent/.kfd_brevik.publishing.XXXXXX")
previous=""
# On any failure: the new folder goes; the old one returns to its name if it had left it, and goes if it had been
# replaced already.
cleanup() {
  rm -rf "$staging"
  if [ -n "$previous" ] && [ -e "$previous" ]; then
    if [ -e "$target" ]; then rm -rf "$previous"; else mv -T "$previous" "$target"; fi
  fi
}
trap cleanup EXIT
mkdir "$staging/linux-x86_64"

if [ -n "$cert" ]; then
  credentials=(-pkcs12 "$cert")
  [ -z "$cert_key" ] || credentials=(-certs "$cert" -key "$cert_key")
  timestamping=()
  [ -z "$timestamp" ] || timestamping=(-ts "$timestamp")
  sign_windows() {
    osslsigncode sign "${credentials[@]}" "$@" -h sha256 -n "Tarsel登录器" "${timestamping[@]}" \
      -in "$windows" -out "$staging/brevik.exe" >"$staging/osslsigncode.log" 2>&1
  }
  # The password reaches osslsigncode through its standard input, from a file or from this shell's environment.
  signed=0
  if [ -n "$password_file" ]; then
    sign_windows -readpass - <"$password_file" && signed=1
  elif [ -n "${TARSEL_CERT_PASSWORD+set}" ]; then
    printf '%s' "$TARSEL_CERT_PASSWORD" | sign_windows -readpass - && signed=1
  else
    sign_windows </dev/null && signed=1
  fi
  if [ $signed -ne 1 ]; then
    cat "$staging/osslsigncode.log" >&2
    say "osslsigncode could not sign $windows; nothing published"
    exit 1
  fi
  rm -f "$staging/osslsigncode.log"
  # The signature is added after the image; the version record the launcher compares is the same.
  [ "$("$pe_file_version" "$staging/brevik.exe")" = "$version" ] || { say "the signed file lost its version"; exit 1; }
else
  cp "$windows" "$staging/brevik.exe"
fi
cp "$linux" "$staging/linux-x86_64/brevik"

key_arguments=()
for key in "${keys[@]}"; do key_arguments+=(--key "$key"); done
"$sign_release" "${key_arguments[@]}" --version "$version" --exe "$staging/brevik.exe" --out "$staging/app.ini" \
  >/dev/null
"$sign_release" "${key_arguments[@]}" --version "$version" --exe "$staging/linux-x86_64/brevik" \
  --out "$staging/linux-x86_64/app.ini" >/dev/null
chmod 755 "$staging" "$staging/linux-x86_64"
chmod 644 "$staging/brevik.exe" "$staging/app.ini" "$staging/linux-x86_64/brevik" "$staging/linux-x86_64/app.ini"

# Into place: the old folder steps aside and the new one takes its name, then the old one goes.
if [ -e "$target" ]; then
  previous=$(mktemp -d "$parent/.kfd_brevik.previous.XXXXXX")
  mv -T "$target" "$previous"
fi
mv -T "$staging" "$target"
if [ -n "$previous" ]; then
  rm -rf "$previous"
fi
previous=""
what="${#keys[@]} release key"
[ ${#keys[@]} -eq 1 ] || what+="s"
[ -z "$cert" ] || what+=", signed for Windows"
echo "published version $version ($what) in $target"
