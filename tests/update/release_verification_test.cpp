// The release check as the launcher makes it: manifests written by the signing tool (committed fixtures, remade
// by tests/fixtures/signing/make-fixtures.sh), read as this platform's update check reads them, checked by the
// platform's cryptography (CNG under Wine, OpenSSL natively).
#include "update/release_verification.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/base64.h"
#include "core/update/release_signature.h"
#include "support/source_file.h"
#include "support/temp_dir.h"
#include "update/ecdsa_p256.h"
#include "update/update_check.h"
#include "update/update_public_key.h"

namespace tarsel {
namespace {

std::string Fixture(const char* name) {
  return test::ReadFileBytes(test::SourceFile(std::string("tests/fixtures/signing/") + name));
}

struct Release {
  std::string version;
  std::string executable;
  std::string signature;
};

// Read as the update check reads the manifest; `signature` is the first signature value.
Release SignedFixture(const char* manifest) {
  const ManifestValues values = ReadManifest(Fixture(manifest));
  EXPECT_EQ(values.signatures.size(), kReleaseSignatureNames.size());
  return {values.current_version, Fixture("release.bin"), values.signatures.at(0)};
}

std::string SignatureBytes(const Release& release) { return *DecodeBase64(release.signature); }

TEST(IsGenuineRelease, AcceptsTheToolsManifestForItsFile) {
  const Release release = SignedFixture("app.ini");
  ASSERT_EQ(release.version, "1.0.0.3");
  ASSERT_EQ(release.executable.size(), 4096u);
  ASSERT_EQ(release.signature.size(), 88u);
  EXPECT_TRUE(IsGenuineRelease(release.version, release.executable, release.signature));
}

TEST(IsGenuineRelease, RefusesAChangedExecutable) {
  const Release release = SignedFixture("app.ini");
  for (const size_t at : {size_t{0}, size_t{13}, size_t{2048}, release.executable.size() - 1}) {
    std::string changed = release.executable;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(IsGenuineRelease(release.version, changed, release.signature)) << at;
  }
  EXPECT_FALSE(IsGenuineRelease(release.version, release.executable + '\0', release.signature));
  EXPECT_FALSE(IsGenuineRelease(release.version, release.executable.substr(1), release.signature));
  EXPECT_FALSE(IsGenuineRelease(release.version, "", release.signature));
}

// The version is signed with the file: a genuine old build cannot be offered again as a newer one.
TEST(IsGenuineRelease, RefusesAnotherVersionText) {
  const Release release = SignedFixture("app.ini");
  for (const char* version : {"1.0.0.4", "1.0.0.3 ", "1.0.0.03", "1.0.0.3\n", ""})
    EXPECT_FALSE(IsGenuineRelease(version, release.executable, release.signature)) << version;
}

TEST(IsGenuineRelease, RefusesASignatureMadeWithAnotherKey) {
  const Release release = SignedFixture("other-key.ini");
  ASSERT_TRUE(DecodeReleaseSignature(release.signature).has_value());  // well formed, just not ours
  EXPECT_FALSE(IsGenuineRelease(release.version, release.executable, release.signature));
}

TEST(IsGenuineRelease, RefusesAMissingOrMalformedSignature) {
  const Release release = SignedFixture("app.ini");
  const std::string bytes = SignatureBytes(release);
  std::string bad_character = release.signature;
  bad_character[20] = '*';
  const std::string cases[] = {
      "",                                                    // no "signature" key in the manifest
      release.signature.substr(0, 86),                       // padding cut off
      release.signature + "\r\n",                            //
      bad_character,                                         //
      EncodeBase64(bytes.substr(0, 63)),                     // 63 bytes
      EncodeBase64(bytes + '\0'),                            // 65 bytes
      EncodeBase64(bytes.substr(32) + bytes.substr(0, 32)),  // s and r swapped
      EncodeBase64(std::string(64, '\0')),                   // r = s = 0
      EncodeBase64(std::string(64, '\xff')),                 // r and s beyond the group order
  };
  for (const auto& signature : cases)
    EXPECT_FALSE(IsGenuineRelease(release.version, release.executable, signature)) << signature;
  for (const size_t bit : {size_t{0}, size_t{255}, size_t{256}, size_t{511}}) {
    std::string flipped = bytes;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    EXPECT_FALSE(IsGenuineRelease(release.version, release.executable, EncodeBase64(flipped))) << bit;
  }
}

TEST(IsReleaseSignedBy, RefusesEverythingWithoutAKey) {
  const Release release = SignedFixture("app.ini");
  EXPECT_TRUE(IsReleaseSignedBy(kUpdatePublicKeyPem, release.version, release.executable, release.signature));
  EXPECT_FALSE(IsReleaseSignedBy("", release.version, release.executable, release.signature));
  EXPECT_FALSE(IsReleaseSignedBy("-----BEGIN PUBLIC KEY-----\n-----END PUBLIC KEY-----\n", release.version,
                                 release.executable, release.signature));
  // The private half in place of the public one is no key either.
  EXPECT_FALSE(IsReleaseSignedBy(test::ReadFileBytes(test::SourceFile("tests/keys/release-test-private.pem")),
                                 release.version, release.executable, release.signature));
}

TEST(IsReleaseSignedBy, RefusesAKeyThatIsNotOnTheCurve) {
  const Release release = SignedFixture("app.ini");
  auto key = *ParseP256PublicKeyPem(kUpdatePublicKeyPem).key;
  key.y[31] ^= 0x01;
  std::string der(
      "\x30\x59\x30\x13\x06\x07\x2A\x86\x48\xCE\x3D\x02\x01\x06\x08\x2A\x86\x48\xCE\x3D\x03\x01\x07\x03\x42\x00\x04",
      27);
  der.append(key.x.begin(), key.x.end());
  der.append(key.y.begin(), key.y.end());
  const std::string pem = "-----BEGIN PUBLIC KEY-----\n" + EncodeBase64(der) + "\n-----END PUBLIC KEY-----\n";
  ASSERT_TRUE(ParseP256PublicKeyPem(pem).key.has_value());
  EXPECT_FALSE(IsReleaseSignedBy(pem, release.version, release.executable, release.signature));
}

// The key check refuses such a point itself, before any signature is looked at: a key off the curve could
// otherwise be chosen so that a forged signature holds under it.
TEST(VerifyEcdsaP256Sha256, CannotBeMadeWithAPointOffTheCurve) {
  const Release release = SignedFixture("app.ini");
  const auto signature = *DecodeReleaseSignature(release.signature);
  const auto message = SignedReleaseMessage(release.version, release.executable);
  const P256PublicKey genuine = *ParseP256PublicKeyPem(kUpdatePublicKeyPem).key;
  ASSERT_TRUE(VerifyEcdsaP256Sha256(genuine, message, signature));
  P256PublicKey y_changed = genuine;
  y_changed.y[31] ^= 0x01;
  P256PublicKey origin;  // (0, 0), the encoding some libraries use for the point at infinity
  P256PublicKey beyond_the_field;
  beyond_the_field.x.fill(0xFF);
  beyond_the_field.y.fill(0xFF);
  const struct {
    const char* name;
    P256PublicKey key;
  } off_curve[] = {{"Y changed", y_changed}, {"origin", origin}, {"beyond the field", beyond_the_field}};
  EXPECT_TRUE(IsUsableP256PublicKey(genuine));
  for (const auto& c : off_curve) {
    EXPECT_FALSE(IsUsableP256PublicKey(c.key)) << c.name;
    EXPECT_THROW(VerifyEcdsaP256Sha256(c.key, message, signature), std::runtime_error) << c.name;
  }
}

// The signature covers the bytes, however they are handed to the hash.
TEST(VerifyEcdsaP256Sha256, HashesThePartsAsOneMessage) {
  const Release release = SignedFixture("app.ini");
  const auto key = *ParseP256PublicKeyPem(kUpdatePublicKeyPem).key;
  const auto signature = *DecodeReleaseSignature(release.signature);
  const std::string whole_text = release.version + "\n" + release.executable;
  const std::string_view whole = whole_text;
  const std::string_view one_part[] = {whole};
  const std::string_view many_parts[] = {"", whole.substr(0, 3), whole.substr(3, 1000), "", whole.substr(1003)};
  EXPECT_TRUE(VerifyEcdsaP256Sha256(key, one_part, signature));
  EXPECT_TRUE(VerifyEcdsaP256Sha256(key, many_parts, signature));
  const std::string_view wrong_order[] = {whole.substr(3, 1000), whole.substr(0, 3), whole.substr(1003)};
  EXPECT_FALSE(VerifyEcdsaP256Sha256(key, wrong_order, signature));
}

TEST(ReleaseKey, TheTestProgramsHoldTheRepositorysTestKey) {
  EXPECT_EQ(std::string(kUpdatePublicKeyPem),
            test::ReadFileBytes(test::SourceFile("tests/keys/release-test-public.pem")));
  EXPECT_TRUE(HoldsReleaseKey());
}

// A change of release key: launchers that trust the old key, the new key or both, and the manifests an operator
// (or an attacker) may serve them. A release updates a launcher when a key it trusts signed it; a manifest
// without any well-formed signature is refused before the download; malformed values count for nothing.
TEST(IsReleaseSignedBy, TrustsAReleaseSignedByAnyTrustedKey) {
  const std::string old_key = test::ReadFileBytes(test::SourceFile("tests/keys/release-test-public.pem"));
  const std::string new_key = test::ReadFileBytes(test::SourceFile("tests/keys/release-test-next-public.pem"));
  const std::string both_keys = old_key + new_key;
  ASSERT_EQ(ParseTrustedReleaseKeysPem(both_keys).keys.size(), 2u);
  const std::string executable = Fixture("release.bin");

  enum Outcome { kUpdates, kRefusedAfterDownload, kRefusedBeforeDownload };
  struct Case {
    const char* manifest;
    Outcome trusting_old;
    Outcome trusting_new;
    Outcome trusting_both;
  };
  const Case cases[] = {
      {"app.ini", kUpdates, kRefusedAfterDownload, kUpdates},                // signed by the old key
      {"next-key.ini", kRefusedAfterDownload, kUpdates, kUpdates},           // by the new key
      {"both-keys.ini", kUpdates, kUpdates, kUpdates},                       // by both
      {"other-key.ini", kRefusedAfterDownload, kRefusedAfterDownload, kRefusedAfterDownload},  // by a third key
      {"unsigned.ini", kRefusedBeforeDownload, kRefusedBeforeDownload, kRefusedBeforeDownload},
      {"old-and-malformed.ini", kUpdates, kRefusedAfterDownload, kUpdates},  // a bad second value beside
      {"malformed-and-next.ini", kRefusedAfterDownload, kUpdates, kUpdates},  // ... and a bad first one
  };
  for (const auto& c : cases) {
    const ManifestValues values = ReadManifest(Fixture(c.manifest));
    ASSERT_EQ(values.current_version, "1.0.0.3") << c.manifest;
    const auto outcome = [&](const std::string& trusted) {
      if (!HasWellFormedReleaseSignature(values.signatures)) return kRefusedBeforeDownload;
      return IsReleaseSignedBy(trusted, values.current_version, executable, values.signatures) ? kUpdates
                                                                                               : kRefusedAfterDownload;
    };
    EXPECT_EQ(outcome(old_key), c.trusting_old) << c.manifest << " trusting the old key";
    EXPECT_EQ(outcome(new_key), c.trusting_new) << c.manifest << " trusting the new key";
    EXPECT_EQ(outcome(both_keys), c.trusting_both) << c.manifest << " trusting both keys";
    // This program trusts the old key: its own check agrees.
    EXPECT_EQ(IsGenuineRelease(values.current_version, executable, values.signatures), c.trusting_old == kUpdates)
        << c.manifest;

    // Each good signature still binds this version and these bytes.
    std::string changed = executable;
    changed[100] = static_cast<char>(changed[100] ^ 0x01);
    EXPECT_FALSE(IsReleaseSignedBy(both_keys, values.current_version, changed, values.signatures)) << c.manifest;
    EXPECT_FALSE(IsReleaseSignedBy(both_keys, "1.0.0.4", executable, values.signatures)) << c.manifest;
  }
}

TEST(IsWellFormedReleaseSignature, TakesOnlyWhatAKeyCouldAccept) {
  const Release release = SignedFixture("app.ini");
  EXPECT_TRUE(IsWellFormedReleaseSignature(release.signature));
  EXPECT_TRUE(IsWellFormedReleaseSignature(SignedFixture("other-key.ini").signature));
  for (const std::string& signature : {std::string(), release.signature.substr(0, 86), release.signature + " ",
                                       std::string("not a signature!"), EncodeBase64(std::string(63, 'x'))})
    EXPECT_FALSE(IsWellFormedReleaseSignature(signature)) << signature;
}

}  // namespace
}  // namespace tarsel
