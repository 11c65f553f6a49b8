// The one publishing command (tools/publish-release.sh) as the operator runs it, on stand-ins for the two
// programs: a Windows file built to the PE layout with a version record, and a Linux "program" that answers
// --version. What the launchers then make of the folders is shown with the real programs (tests/win/update,
// tests/ui_linux/process).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "native/openssl_helpers.h"
#include "support/pe_builder.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;
using test::ManifestSigns;
using test::ManifestValue;
using test::ReadFileBytes;
using test::ShellQuote;

const fs::path kSourceDir = TARSEL_SOURCE_DIR;
const fs::path kOldPrivateKey = kSourceDir / "tests/keys/release-test-private.pem";
const fs::path kOldPublicKey = kSourceDir / "tests/keys/release-test-public.pem";
const fs::path kNewPrivateKey = kSourceDir / "tests/keys/release-test-next-private.pem";
const fs::path kNewPublicKey = kSourceDir / "tests/keys/release-test-next-public.pem";

// Every file under `folder` with its bytes (folders as "/"), so that a refusal can be shown to change nothing.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_directory() ? "/" : ReadFileBytes(entry.path());
  }
  return files;
}

class PublishRelease : public ::testing::Test {
 protected:
  // The two programs of `version`, as the operator's builds would be.
  void Build(const std::string& version, uint16_t last_part) {
    test::WriteFileBytes(windows_, test::BuildPe(1, 0, 0, last_part).bytes);
    test::WriteFileBytes(linux_, "#!/bin/sh\n# a Linux launcher " + version + "\necho " + version + "\n");
    fs::permissions(linux_, fs::perms::owner_all);
  }
  // Runs the command with these arguments after the tools' own; its exit code, its output in log().
  int Publish(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " SIGN_RELEASE=" + ShellQuote(TARSEL_SIGN_RELEASE_EXE) +
                                " PE_FILE_VERSION=" + ShellQuote(TARSEL_PE_FILE_VERSION_EXE) + " " +
                                ShellQuote((kSourceDir / "tools/publish-release.sh").string()) + " " + arguments;
    return test::RunCommand(command, dir_.path() / "log");
  }
  std::string Programs() const {
    return " --windows " + ShellQuote(windows_.string()) + " --linux " + ShellQuote(linux_.string()) + " --out " +
           ShellQuote(host_.string());
  }
  std::string log() const { return ReadFileBytes(dir_.path() / "log"); }

  test::TempDir dir_{"publish 发布"};
  const fs::path windows_ = dir_.path() / "build win" / "tarsel.exe";
  const fs::path linux_ = dir_.path() / "build linux" / "tarsel";
  const fs::path host_ = dir_.path() / "www";
  const fs::path windows_folder_ = host_ / "velmora/kfd_brevik";
  const fs::path linux_folder_ = windows_folder_ / "linux-x86_64";

  void SetUp() override {
    fs::create_directories(windows_.parent_path());
    fs::create_directories(linux_.parent_path());
    fs::create_directories(host_);
  }
};

TEST_F(PublishRelease, WritesBothFoldersWithTheirManifests) {
  Build("1.0.0.3", 3);
  ASSERT_EQ(Publish("--version 1.0.0.3 --key " + ShellQuote(kOldPrivateKey.string()) + " --key " +
                    ShellQuote(kNewPrivateKey.string()) + Programs()),
            0)
      << log();
  const auto tree = Tree(host_);
  const std::vector<std::string> expected = {"velmora",
                                             "velmora/kfd_brevik",
                                             "velmora/kfd_brevik/app.ini",
                                             "velmora/kfd_brevik/brevik.exe",
                                             "velmora/kfd_brevik/linux-x86_64",
                                             "velmora/kfd_brevik/linux-x86_64/app.ini",
                                             "velmora/kfd_brevik/linux-x86_64/brevik"};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : tree) names.push_back(name);
  EXPECT_EQ(names, expected);

  const std::string windows = ReadFileBytes(windows_folder_ / "brevik.exe");
  const std::string linux_program = ReadFileBytes(linux_folder_ / "brevik");
  EXPECT_EQ(windows, ReadFileBytes(windows_)) << "without a certificate the file is published as built";
  EXPECT_EQ(linux_program, ReadFileBytes(linux_));
  for (const auto& [manifest_file, program] :
       {std::pair{windows_folder_ / "app.ini", windows}, std::pair{linux_folder_ / "app.ini", linux_program}}) {
    const std::string manifest = ReadFileBytes(manifest_file);
    EXPECT_EQ(ManifestValue(manifest, "currentversion"), "1.0.0.3");
    EXPECT_TRUE(ManifestSigns(manifest, program, kOldPublicKey, "signature")) << manifest_file;
    EXPECT_TRUE(ManifestSigns(manifest, program, kNewPublicKey, "signature2")) << manifest_file;
  }
  // The web server reads what it serves.
  struct stat info {};
  for (const fs::path& folder : {windows_folder_, linux_folder_}) {
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << folder;
    for (const char* name : {"app.ini"}) {
      ASSERT_EQ(stat((folder / name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0644u) << folder / name;
    }
  }
}

// A later version replaces the whole publication, and a refused one leaves the published one as it was: nothing
// written, nothing left beside it.
TEST_F(PublishRelease, ReplacesThePublicationOrRefusesAndWritesNothing) {
  Build("1.0.0.3", 3);
  ASSERT_EQ(Publish("--version 1.0.0.3 --key " + ShellQuote(kOldPrivateKey.string()) + Programs()), 0) << log();
  Build("1.0.0.4", 4);
  ASSERT_EQ(Publish("--version 1.0.0.4 --key " + ShellQuote(kNewPrivateKey.string()) + Programs()), 0) << log();
  const std::string manifest = ReadFileBytes(windows_folder_ / "app.ini");
  EXPECT_EQ(ManifestValue(manifest, "currentversion"), "1.0.0.4");
  EXPECT_TRUE(ManifestSigns(manifest, ReadFileBytes(windows_), kNewPublicKey));
  EXPECT_EQ(ManifestValue(manifest, "signature2"), "") << "signed by one key only now";
  EXPECT_EQ(ReadFileBytes(linux_folder_ / "brevik"), ReadFileBytes(linux_));
  const auto published = Tree(host_);
  ASSERT_EQ(published.size(), 7u);

  const std::string key = " --key " + ShellQuote(kOldPrivateKey.string());
  test::WriteFileBytes(dir_.path() / "not a program", "#!/bin/sh\nexit 3\n");
  fs::permissions(dir_.path() / "not a program", fs::perms::owner_all);
  test::WriteFileBytes(dir_.path() / "text.exe", "MZ but nothing else");
  test::WriteFileBytes(dir_.path() / "other.exe", test::BuildPe(1, 0, 0, 5).bytes);
  struct Case {
    const char* what;
    std::string arguments;
    const char* says;
  };
  const std::string windows = " --windows " + ShellQuote(windows_.string());
  const std::string linux_program = " --linux " + ShellQuote(linux_.string());
  const std::string out = " --out " + ShellQuote(host_.string());
  const Case cases[] = {
      {"both files are 1.0.0.4", "--version 1.0.0.5" + key + Programs(), "is version 1.0.0.4, not 1.0.0.5"},
      {"the Windows file is another version", "--version 1.0.0.4" + key + " --windows " +
           ShellQuote((dir_.path() / "other.exe").string()) + linux_program + out,
       "is version 1.0.0.5, not 1.0.0.4"},
      {"the Windows file has no version record", "--version 1.0.0.4" + key + " --windows " +
           ShellQuote((dir_.path() / "text.exe").string()) + linux_program + out,
       "cannot read the version"},
      {"a Windows file as the Linux program", "--version 1.0.0.4" + key + windows + " --linux " +
           ShellQuote(windows_.string()) + out,
       "--version failed"},
      {"the Linux program fails", "--version 1.0.0.4" + key + windows + " --linux " +
           ShellQuote((dir_.path() / "not a program").string()) + out,
       "--version failed"},
      {"no key", "--version 1.0.0.4" + Programs(), "--key is missing"},
      {"a public key", "--version 1.0.0.4 --key " + ShellQuote(kOldPublicKey.string()) + Programs(),
       "no private key"},
      {"no Linux program", "--version 1.0.0.4" + key + windows + out, "--linux is missing"},
      {"no such host folder", "--version 1.0.0.4" + key + windows + linux_program + " --out " +
           ShellQuote((dir_.path() / "nowhere").string()),
       "does not exist"},
      {"a certificate key without its certificate", "--version 1.0.0.4" + key + Programs() + " --cert-key " +
           ShellQuote(kOldPrivateKey.string()),
       "--cert-key needs --cert"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(Publish(c.arguments), 0) << c.what;
    EXPECT_NE(log().find(c.says), std::string::npos) << c.what << ": " << log();
    EXPECT_EQ(Tree(host_), published) << c.what;
  }

  // The Linux program answering with another version (a stand-in of 1.0.0.3 beside a Windows file of 1.0.0.4).
  test::WriteFileBytes(linux_, "#!/bin/sh\necho 1.0.0.3\n");
  EXPECT_NE(Publish("--version 1.0.0.4" + key + Programs()), 0);
  EXPECT_NE(log().find("says it is version '1.0.0.3', not 1.0.0.4"), std::string::npos) << log();
  EXPECT_EQ(Tree(host_), published);

  // The folder holds something this command did not write: it is the operator's, and stays.
  Build("1.0.0.4", 4);
  test::WriteFileBytes(windows_folder_ / "notes.txt", "mirror list");
  auto with_notes = published;
  with_notes["velmora/kfd_brevik/notes.txt"] = "mirror list";
  EXPECT_NE(Publish("--version 1.0.0.4" + key + Programs()), 0);
  EXPECT_NE(log().find("holds files this command did not write (./notes.txt)"), std::string::npos) << log();
  EXPECT_EQ(Tree(host_), with_notes);
}

// With a code-signing certificate the Windows file is published signed for Windows, and the manifest signs the
// signed bytes. The certificate comes as PKCS#12 (password from a file or the environment) or as a PEM pair, and
// the signature can be timestamped.
TEST_F(PublishRelease, SignsTheWindowsFileForWindowsFirst) {
  const fs::path certificates = dir_.path() / "certificates";
  ASSERT_EQ(test::RunCommand(ShellQuote((kSourceDir / "tests/support/codesign/make-test-certificate.sh").string()) +
                                 " " + ShellQuote(certificates.string()),
                             dir_.path() / "log"),
            0)
      << log();
  Build("1.0.0.3", 3);
  const std::string key = " --key " + ShellQuote(kOldPrivateKey.string());
  const std::string p12 = " --cert " + ShellQuote((certificates / "signer.p12").string());
  std::string password = ReadFileBytes(certificates / "password.txt");
  password.pop_back();  // the line end
  struct Case {
    const char* what;
    std::string arguments;
    std::string environment;
  };
  const Case cases[] = {
      {"PKCS#12, password file", p12 + " --cert-password-file " + ShellQuote((certificates / "password.txt").string()),
       ""},
      {"PKCS#12, password in the environment", p12, "TARSEL_CERT_PASSWORD=" + ShellQuote(password)},
      {"PEM pair", " --cert " + ShellQuote((certificates / "signer.pem").string()) + " --cert-key " +
                       ShellQuote((certificates / "signer-key.pem").string()),
       ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Publish("--version 1.0.0.3" + key + Programs() + c.arguments, c.environment), 0) << c.what << log();
    const fs::path published = windows_folder_ / "brevik.exe";
    EXPECT_NE(ReadFileBytes(published), ReadFileBytes(windows_)) << c.what;
    EXPECT_EQ(test::RunCommand("osslsigncode verify -CAfile " + ShellQuote((certificates / "ca.pem").string()) +
                                   " -in " + ShellQuote(published.string()),
                               dir_.path() / "verify.log"),
              0)
        << c.what << ReadFileBytes(dir_.path() / "verify.log");
    EXPECT_NE(ReadFileBytes(dir_.path() / "verify.log").find("Signature verification: ok"), std::string::npos);
    EXPECT_TRUE(ManifestSigns(ReadFileBytes(windows_folder_ / "app.ini"), ReadFileBytes(published), kOldPublicKey))
        << c.what;
    EXPECT_EQ(ReadFileBytes(linux_folder_ / "brevik"), ReadFileBytes(linux_)) << c.what;
  }

  // Timestamped by a time-stamping server (one of the test's own on loopback, under the test CA).
  ASSERT_EQ(test::RunCommand(ShellQuote((kSourceDir / "tests/support/codesign/with-test-tsa.sh").string()) + " " +
                                 ShellQuote(certificates.string()) + " sh -c " +
                                 ShellQuote("SIGN_RELEASE=" + ShellQuote(TARSEL_SIGN_RELEASE_EXE) +
                                            " PE_FILE_VERSION=" + ShellQuote(TARSEL_PE_FILE_VERSION_EXE) + " " +
                                            ShellQuote((kSourceDir / "tools/publish-release.sh").string()) +
                                            " --version 1.0.0.3" + key + Programs() + p12 +
                                            " --cert-password-file " +
                                            ShellQuote((certificates / "password.txt").string()) +
                                            " --timestamp \"$TARSEL_TEST_TSA_URL\""),
                             dir_.path() / "log"),
            0)
      << log();
  const std::string verify = "osslsigncode verify -CAfile " + ShellQuote((certificates / "ca.pem").string()) +
                             " -TSA-CAfile " + ShellQuote((certificates / "ca.pem").string()) + " -in " +
                             ShellQuote((windows_folder_ / "brevik.exe").string());
  ASSERT_EQ(test::RunCommand(verify, dir_.path() / "verify.log"), 0) << ReadFileBytes(dir_.path() / "verify.log");
  EXPECT_NE(ReadFileBytes(dir_.path() / "verify.log").find("Timestamp Server Signature verification: ok"),
            std::string::npos)
      << ReadFileBytes(dir_.path() / "verify.log");

  // A wrong password, or none: osslsigncode cannot open the certificate, and the publication stays as it was.
  const auto published = Tree(host_);
  Build("1.0.0.4", 4);
  for (const std::string& environment : {std::string("TARSEL_CERT_PASSWORD=wrong"), std::string()}) {
    EXPECT_NE(Publish("--version 1.0.0.4" + key + Programs() + p12, environment), 0) << environment;
    EXPECT_NE(log().find("osslsigncode could not sign"), std::string::npos) << log();
    EXPECT_EQ(Tree(host_), published) << environment;
  }
}

}  // namespace
}  // namespace tarsel
