#include "core/update/release_signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/base64.h"

namespace tarsel {
namespace {

// The repository's test key (tests/keys/release-test-public.pem) and its point, as OpenSSL prints it.
constexpr char kTestKeyPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVy\n"
    "dBWweuxZMNIEqwLs7KLd1nRQZmSBVNCkLMasKBcwcE8Qprapwnt3n3Sljg==\n"
    "-----END PUBLIC KEY-----\n";
constexpr char kTestKeyX[] = "d701da3e53e8d4ab43c381880a08c7a5d4df9b35727415b07aec5930d204ab02";
constexpr char kTestKeyY[] = "ececa2ddd6745066648154d0a42cc6ac281730704f10a6b6a9c27b779f74a58e";

std::string Hex(const std::array<uint8_t, 32>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// One DER element with a length in its shortest form.
std::string Tlv(uint8_t tag, const std::string& content) {
  std::string out(1, static_cast<char>(tag));
  const size_t n = content.size();
  if (n < 0x80) {
    out += static_cast<char>(n);
  } else if (n < 0x100) {
    out += '\x81';
    out += static_cast<char>(n);
  } else {
    out += '\x82';
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n & 0xFF);
  }
  return out + content;
}

const std::string kEcPublicKeyOid = Tlv(0x06, "\x2A\x86\x48\xCE\x3D\x02\x01");
const std::string kP256Oid = Tlv(0x06, "\x2A\x86\x48\xCE\x3D\x03\x01\x07");
const std::string kSecp256k1Oid = Tlv(0x06, "\x2B\x81\x04\x00\x0A");
const std::string kSecp384r1Oid = Tlv(0x06, "\x2B\x81\x04\x00\x22");
const std::string kRsaOid = Tlv(0x06, "\x2A\x86\x48\x86\xF7\x0D\x01\x01\x01");
const std::string kEd25519Oid = Tlv(0x06, "\x2B\x65\x70");
const std::string kNull = Tlv(0x05, "");

std::string Point() {
  std::string point = "\x04";
  for (int i = 0; i < 64; ++i) point += static_cast<char>(i + 1);
  return point;
}

std::string Spki(const std::string& algorithm_content, const std::string& bit_string_content) {
  return Tlv(0x30, Tlv(0x30, algorithm_content) + Tlv(0x03, bit_string_content));
}

std::string GoodDer() { return Spki(kEcPublicKeyOid + kP256Oid, std::string(1, '\0') + Point()); }

std::string Pem(const std::string& der, const std::string& line_end = "\n") {
  const std::string text = EncodeBase64(der);
  std::string pem = "-----BEGIN PUBLIC KEY-----" + line_end;
  for (size_t i = 0; i < text.size(); i += 64) pem += text.substr(i, 64) + line_end;
  return pem + "-----END PUBLIC KEY-----" + line_end;
}

TEST(SignedReleaseMessage, IsTheVersionALineBreakAndTheWholeFile) {
  const std::string executable("MZ\0\x90\r\n\xff", 7);
  std::string joined;
  for (const auto part : SignedReleaseMessage("1.0.0.3", executable)) joined += part;
  EXPECT_EQ(joined, std::string("1.0.0.3\nMZ\0\x90\r\n\xff", 15));

  joined.clear();
  for (const auto part : SignedReleaseMessage("版本 2", "")) joined += part;
  EXPECT_EQ(joined, "版本 2\n");
}

TEST(DecodeReleaseSignature, TakesExactly64Bytes) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>(255 - i);
  const auto signature = DecodeReleaseSignature(EncodeBase64(bytes));
  ASSERT_TRUE(signature.has_value());
  EXPECT_EQ(std::string(signature->begin(), signature->end()), bytes);

  EXPECT_FALSE(DecodeReleaseSignature(EncodeBase64(bytes.substr(0, 63))).has_value());
  EXPECT_FALSE(DecodeReleaseSignature(EncodeBase64(bytes + "x")).has_value());
  EXPECT_FALSE(DecodeReleaseSignature("").has_value());
  EXPECT_FALSE(DecodeReleaseSignature(EncodeBase64(bytes) + "\r\n").has_value());
  std::string broken = EncodeBase64(bytes);
  broken[10] = '*';
  EXPECT_FALSE(DecodeReleaseSignature(broken).has_value());
}

TEST(ParseP256PublicKeyPem, ReadsTheTestKey) {
  const auto parsed = ParseP256PublicKeyPem(kTestKeyPem);
  ASSERT_TRUE(parsed.key.has_value());
  EXPECT_EQ(parsed.problem, PublicKeyProblem::kNone);
  EXPECT_EQ(Hex(parsed.key->x), kTestKeyX);
  EXPECT_EQ(Hex(parsed.key->y), kTestKeyY);
}

TEST(ParseP256PublicKeyPem, AcceptsTheLayoutsAFileCanHave) {
  const std::string body = std::string(kTestKeyPem).substr(27, 126);  // the two base64 lines with their ends
  const std::string layouts[] = {
      kTestKeyPem,
      Pem(*DecodeBase64("MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVydBWweuxZMNIEqwLs7KLd1nRQZmSB"
                        "VNCkLMasKBcwcE8Qprapwnt3n3Sljg=="),
          "\r\n"),                                                                        // CRLF (edited on Windows)
      "-----BEGIN PUBLIC KEY-----\n" + body + "-----END PUBLIC KEY-----",                 // no final line break
      "\n\n  \t-----BEGIN PUBLIC KEY-----\n" + body + "-----END PUBLIC KEY-----\n\n \n",  // blank around
      "-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVydBWweuxZMNIEqwLs7"
      "KLd1nRQZmSBVNCkLMasKBcwcE8Qprapwnt3n3Sljg==\n-----END PUBLIC KEY-----\n",  // one long line
  };
  for (const auto& pem : layouts) {
    const auto parsed = ParseP256PublicKeyPem(pem);
    ASSERT_TRUE(parsed.key.has_value()) << pem;
    EXPECT_EQ(Hex(parsed.key->x), kTestKeyX);
    EXPECT_EQ(Hex(parsed.key->y), kTestKeyY);
  }
}

struct PemCase {
  std::string pem;
  PublicKeyProblem problem;
};

TEST(ParseP256PublicKeyPem, RefusesWithTheReason) {
  const std::string body = std::string(kTestKeyPem).substr(27, 126);
  const std::string begin = "-----BEGIN PUBLIC KEY-----\n";
  const std::string end = "-----END PUBLIC KEY-----\n";
  const PemCase cases[] = {
      {"", PublicKeyProblem::kNotPem},
      {"   \n", PublicKeyProblem::kNotPem},
      {body, PublicKeyProblem::kNotPem},
      {begin + body, PublicKeyProblem::kNotPem},
      {body + end, PublicKeyProblem::kNotPem},
      {"-----BEGIN PRIVATE KEY-----\n" + body + "-----END PRIVATE KEY-----\n", PublicKeyProblem::kNotPem},
      {"-----BEGIN EC PRIVATE KEY-----\n" + body + "-----END EC PRIVATE KEY-----\n", PublicKeyProblem::kNotPem},
      {"-----BEGIN RSA PUBLIC KEY-----\n" + body + "-----END RSA PUBLIC KEY-----\n", PublicKeyProblem::kNotPem},
      {"release key\n" + begin + body + end, PublicKeyProblem::kNotPem},
      {begin + body + end + "more\n", PublicKeyProblem::kNotPem},
      {begin + body + end + begin + body + end, PublicKeyProblem::kNotPem},
      {begin + body + "\n" + end, PublicKeyProblem::kNotPem},                  // an empty line
      {"-----BEGIN PUBLIC KEY-----" + body + end, PublicKeyProblem::kNotPem},  // no line break after BEGIN
      {begin + "MFkw\rEwYH\n" + end, PublicKeyProblem::kNotPem},               // a CR on its own
      {"\xEF\xBB\xBF" + begin + body + end, PublicKeyProblem::kNotPem},        // a byte order mark
      {begin + "MFkw EwYH\n" + end, PublicKeyProblem::kBadBase64},
      {begin + "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVy\n" + end,  // the first line only
       PublicKeyProblem::kMalformedDer},
      {begin + "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE1wHaPlPo1KtDw4GICgjHpdTfmzVy\ndBW\n" + end,
       PublicKeyProblem::kBadBase64},
      {begin + "Proc-Type: 4,ENCRYPTED\n" + body + end, PublicKeyProblem::kBadBase64},
      {begin + "\n" + end, PublicKeyProblem::kNotPem},
      {begin + EncodeBase64("junk") + "\n" + end, PublicKeyProblem::kMalformedDer},
      {Pem(Spki(kRsaOid + kNull, std::string(1, '\0') + Tlv(0x30, Tlv(0x02, "\x01\x01") + Tlv(0x02, "\x03")))),
       PublicKeyProblem::kNotEcKey},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseP256PublicKeyPem(c.pem);
    EXPECT_FALSE(parsed.key.has_value()) << c.pem;
    EXPECT_EQ(parsed.problem, c.problem) << c.pem;
  }
}

TEST(ParseP256PublicKeyDer, ReadsThePoint) {
  const auto parsed = ParseP256PublicKeyDer(GoodDer());
  ASSERT_TRUE(parsed.key.has_value());
  EXPECT_EQ(parsed.key->x[0], 1);
  EXPECT_EQ(parsed.key->x[31], 32);
  EXPECT_EQ(parsed.key->y[0], 33);
  EXPECT_EQ(parsed.key->y[31], 64);
}

struct DerCase {
  const char* what;
  std::string der;
  PublicKeyProblem problem;
};

TEST(ParseP256PublicKeyDer, RefusesWithTheReason) {
  const std::string zero(1, '\0');
  const std::string point = Point();
  std::string long_form = GoodDer();  // outer length 0x59 written in two bytes: not DER
  long_form.replace(1, 1, "\x81\x59");
  std::string indefinite = GoodDer();
  indefinite[1] = '\x80';
  std::string too_long = GoodDer();
  too_long[1] = '\x5A';
  const DerCase cases[] = {
      {"empty", "", PublicKeyProblem::kMalformedDer},
      {"trailing byte", GoodDer() + '\0', PublicKeyProblem::kMalformedDer},
      {"length in long form", long_form, PublicKeyProblem::kMalformedDer},
      {"indefinite length", indefinite, PublicKeyProblem::kMalformedDer},
      {"length past the end", too_long, PublicKeyProblem::kMalformedDer},
      {"not a sequence", Tlv(0x31, Tlv(0x30, kEcPublicKeyOid + kP256Oid) + Tlv(0x03, zero + point)),
       PublicKeyProblem::kMalformedDer},
      {"no bit string", Tlv(0x30, Tlv(0x30, kEcPublicKeyOid + kP256Oid)), PublicKeyProblem::kMalformedDer},
      {"octet string for bit string", Tlv(0x30, Tlv(0x30, kEcPublicKeyOid + kP256Oid) + Tlv(0x04, zero + point)),
       PublicKeyProblem::kMalformedDer},
      {"an extra field", Tlv(0x30, Tlv(0x30, kEcPublicKeyOid + kP256Oid) + Tlv(0x03, zero + point) + kNull),
       PublicKeyProblem::kMalformedDer},
      {"an extra parameter", Spki(kEcPublicKeyOid + kP256Oid + kNull, zero + point), PublicKeyProblem::kMalformedDer},
      {"no algorithm", Spki("", zero + point), PublicKeyProblem::kMalformedDer},
      {"unused bits", Spki(kEcPublicKeyOid + kP256Oid, "\x01" + point), PublicKeyProblem::kMalformedDer},
      {"empty bit string", Spki(kEcPublicKeyOid + kP256Oid, ""), PublicKeyProblem::kMalformedDer},
      {"RSA", Spki(kRsaOid + kNull, zero + point), PublicKeyProblem::kNotEcKey},
      {"Ed25519", Spki(kEd25519Oid, zero + std::string(32, 'k')), PublicKeyProblem::kNotEcKey},
      {"secp256k1", Spki(kEcPublicKeyOid + kSecp256k1Oid, zero + point), PublicKeyProblem::kNotP256},
      {"secp384r1", Spki(kEcPublicKeyOid + kSecp384r1Oid, zero + "\x04" + std::string(96, 'p')),
       PublicKeyProblem::kNotP256},
      {"explicit parameters", Spki(kEcPublicKeyOid + Tlv(0x30, Tlv(0x02, "\x01")), zero + point),
       PublicKeyProblem::kNotP256},
      {"no curve", Spki(kEcPublicKeyOid, zero + point), PublicKeyProblem::kNotP256},
      {"compressed, even Y", Spki(kEcPublicKeyOid + kP256Oid, zero + "\x02" + point.substr(1, 32)),
       PublicKeyProblem::kCompressedPoint},
      {"compressed, odd Y", Spki(kEcPublicKeyOid + kP256Oid, zero + "\x03" + point.substr(1, 32)),
       PublicKeyProblem::kCompressedPoint},
      {"hybrid point", Spki(kEcPublicKeyOid + kP256Oid, zero + "\x06" + point.substr(1)),
       PublicKeyProblem::kMalformedPoint},
      {"point one byte short", Spki(kEcPublicKeyOid + kP256Oid, zero + point.substr(0, 64)),
       PublicKeyProblem::kMalformedPoint},
      {"point one byte long", Spki(kEcPublicKeyOid + kP256Oid, zero + point + "\x41"),
       PublicKeyProblem::kMalformedPoint},
      {"point at infinity", Spki(kEcPublicKeyOid + kP256Oid, zero + zero), PublicKeyProblem::kMalformedPoint},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseP256PublicKeyDer(c.der);
    EXPECT_FALSE(parsed.key.has_value()) << c.what;
    EXPECT_EQ(parsed.problem, c.problem) << c.what;
  }
}

// Every cut of a good key, and every single-byte change in its header, is refused without reading outside it.
TEST(ParseP256PublicKeyDer, RefusesEveryTruncationAndHeaderChange) {
  const std::string der = GoodDer();
  for (size_t n = 0; n < der.size(); ++n) {
    const std::string cut = der.substr(0, n);  // a copy of its own, so a read past it is caught by the sanitizer
    EXPECT_FALSE(ParseP256PublicKeyDer(cut).key.has_value()) << n;
  }
  constexpr size_t kHeaderSize = 27;  // everything before the point's X
  for (size_t i = 0; i < kHeaderSize; ++i) {
    for (const int flip : {0x01, 0x80, 0xFF}) {
      std::string changed = der;
      changed[i] = static_cast<char>(changed[i] ^ flip);
      EXPECT_FALSE(ParseP256PublicKeyDer(changed).key.has_value()) << "byte " << i << " ^ " << flip;
    }
  }
}

// A launcher's trusted keys: the build writes one block after another, from one file or several.
TEST(ParseTrustedReleaseKeysPem, ReadsEveryBlockOrRefusesTheSet) {
  const std::string first = kTestKeyPem;
  const std::string second_der = GoodDer();
  const std::string second = Pem(second_der);
  const P256PublicKey first_key = *ParseP256PublicKeyPem(first).key;
  const P256PublicKey second_key = *ParseP256PublicKeyDer(second_der).key;
  std::string private_block = first;
  private_block.replace(private_block.find("PUBLIC"), 6, "PRIVATE");
  struct Case {
    const char* what;
    std::string text;
    std::vector<P256PublicKey> keys;
    PublicKeyProblem problem = PublicKeyProblem::kNone;
  };
  const Case cases[] = {
      {"no text", "", {}},
      {"blank text", " \r\n\n\t", {}},
      {"one key", first, {first_key}},
      {"two keys", first + second, {first_key, second_key}},
      {"two keys, blank lines and CRLF", "\r\n" + Pem(GoodDer(), "\r\n") + "\r\n\r\n  " + first + "\n\n",
       {second_key, first_key}},
      {"the first file without a final line end", first.substr(0, first.size() - 1) + "\n" + second,
       {first_key, second_key}},
      {"the same key twice", first + first, {first_key, first_key}},
      {"text between the blocks", first + "next key:\n" + second, {}, PublicKeyProblem::kNotPem},
      {"text after the blocks", first + second + "#", {}, PublicKeyProblem::kNotPem},
      {"a block without its end", first + "-----BEGIN PUBLIC KEY-----\nAAAA\n", {}, PublicKeyProblem::kNotPem},
      {"a private key beside a public one", first + private_block, {}, PublicKeyProblem::kNotPem},
      {"a bad second key", first + Pem(Spki(kEcPublicKeyOid + kSecp384r1Oid, std::string(1, '\0') + Point())), {},
       PublicKeyProblem::kNotP256},
      {"a bad first key", Pem(Spki(kRsaOid + kNull, std::string(1, '\0') + Point())) + first, {},
       PublicKeyProblem::kNotEcKey},
  };
  for (const auto& c : cases) {
    const TrustedKeysParse parsed = ParseTrustedReleaseKeysPem(c.text);
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
    EXPECT_EQ(parsed.problem, c.problem) << c.what;
  }
}

TEST(WellFormedReleaseSignatures, KeepsOnlyWhatAKeyCouldAccept) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>(i * 3);
  const std::string good = EncodeBase64(bytes);
  const std::string other = EncodeBase64(std::string(64, 'x'));
  const std::vector<std::string> values = {"", good, good.substr(0, 86), other, EncodeBase64(bytes + "x")};
  const auto signatures = WellFormedReleaseSignatures(values);
  ASSERT_EQ(signatures.size(), 2u);
  EXPECT_EQ(std::string(signatures[0].begin(), signatures[0].end()), bytes);
  EXPECT_EQ(std::string(signatures[1].begin(), signatures[1].end()), std::string(64, 'x'));
  EXPECT_TRUE(WellFormedReleaseSignatures(std::vector<std::string>{}).empty());
  EXPECT_TRUE(WellFormedReleaseSignatures(std::vector<std::string>{"", "not a signature"}).empty());
}

}  // namespace
}  // namespace tarsel
