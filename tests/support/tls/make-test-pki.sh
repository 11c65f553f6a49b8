#!/bin/sh
# make-test-pki.sh <folder>
# A throw-away PKI for the HTTPS tests, made at test time with the openssl command (OpenSSL 3.0):
#   ca.pem / ca.der            the test CA ("Tarsel TLS Test CA"), the one root the tests trust
#   localhost.pem / .key       issued by it for localhost, 127.0.0.1 and ::1
#   other.pem / .key           issued by it for another name (other.test)
#   expired.pem / .key         issued by it for localhost, valid in January 2024 only
#   self.pem / .key            for localhost, signed by itself: trusted by nobody
#   stranger.pem / .key        for localhost, issued by another CA that nobody trusts (stranger-ca.pem)
# RSA 2048 throughout: also what a server that offers TLS 1.0 only can use.
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"

cat > extensions.cnf <<'X'
[localhost]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1,IP:::1
[other]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:other.test
X

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj "/CN=Tarsel TLS Test CA" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl x509 -in ca.pem -outform DER -out ca.der

issue() {  # name common-name extensions
  openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -subj "/CN=$2" -out "$1.csr" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -set_serial "0x$(openssl rand -hex 8)" -days 30 \
    -extfile extensions.cnf -extensions "$3" -out "$1.pem" 2>/dev/null
}
issue localhost localhost localhost
issue other other.test other

# OpenSSL 3.0's x509 command takes no start date: the expired certificate comes from a one-off "openssl ca".
mkdir -p ca-state
: > ca-state/index.txt
echo 1000 > ca-state/serial
cat > ca-state/ca.cnf <<'X'
[ca]
default_ca = test
[test]
database = ca-state/index.txt
new_certs_dir = ca-state
serial = ca-state/serial
default_md = sha256
policy = names
unique_subject = no
[names]
commonName = supplied
X
openssl req -new -newkey rsa:2048 -nodes -keyout expired.key -subj "/CN=localhost" -out expired.csr 2>/dev/null
openssl ca -batch -notext -config ca-state/ca.cnf -cert ca.pem -keyfile ca.key -in expired.csr \
  -startdate 20240101000000Z -enddate 20240201000000Z -extfile extensions.cnf -extensions localhost \
  -out expired.pem 2>/dev/null

openssl req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 30 -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1" -addext "extendedKeyUsage=serverAuth" 2>/dev/null

openssl req -x509 -newkey rsa:2048 -nodes -keyout stranger-ca.key -out stranger-ca.pem -days 30 \
  -subj "/CN=Tarsel TLS Stranger CA" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -new -newkey rsa:2048 -nodes -keyout stranger.key -subj "/CN=localhost" -out stranger.csr 2>/dev/null
openssl x509 -req -in stranger.csr -CA stranger-ca.pem -CAkey stranger-ca.key -set_serial "0x$(openssl rand -hex 8)" \
  -days 30 -extfile extensions.cnf -extensions localhost -out stranger.pem 2>/dev/null

rm -f ./*.csr
