#!/usr/bin/env bash
# Makes a throwaway code-signing certificate for the tests, under a throwaway CA, each time it runs:
#   tests/support/codesign/make-test-certificate.sh <folder>
# writes into <folder>:
#   ca.pem                   the test CA's certificate (what `osslsigncode verify -CAfile` trusts)
#   signer.pem, signer-key.pem  the code-signing certificate and its key, as a PEM pair (key unencrypted)
#   signer.p12, password.txt the same as PKCS#12, protected by the password in password.txt
#   tsa.pem, tsa-key.pem, tsa.cnf  a time-stamping authority under the same CA, for test-tsa.py
# Nothing here is secret: the keys live as long as the test's folder.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca-key.pem -out ca.pem -days 2 \
  -subj "/CN=Tarsel Test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer-key.pem -out signer.csr -subj "/CN=Tarsel Test Publisher" \
  2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 -extfile signer.ext \
  -out signer.pem 2>/dev/null
printf 'test password 测试 %s\n' "$RANDOM" >password.txt
openssl pkcs12 -export -inkey signer-key.pem -in signer.pem -certfile ca.pem -name "Tarsel Test Publisher" \
  -passout file:password.txt -out signer.p12
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout tsa-key.pem -out tsa.csr \
  -subj "/CN=Tarsel Test Time Stamps" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,timeStamping\n' \
  >tsa.ext
openssl x509 -req -in tsa.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 -extfile tsa.ext -out tsa.pem \
  2>/dev/null
cat >tsa.cnf <<'CONFIG'
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = ./tsa-serial
signer_cert = ./tsa.pem
certs = ./ca.pem
signer_key = ./tsa-key.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.55555.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
CONFIG
echo 01 >tsa-serial
rm -f signer.csr signer.ext tsa.csr tsa.ext ca.srl
