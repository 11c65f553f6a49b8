// sign_release: signs a new launcher executable and writes the update manifest that offers it.
//
//   sign_release --key release-key.pem [--key next-key.pem] --version 1.0.0.3 --exe brevik.exe --out app.ini
//
// The manifest's "signature" covers the version text, one "\n" and the whole executable, so the two files go to
// the download host together. A second key signs the same message into "signature2": while releases move to a new
// key, launchers that trust either key take the release. The manifest is written whole or not at all.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/base64.h"
#include "core/update/release_signature.h"
#include "manifest_text.h"
#include "release_signer.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: sign_release --key <private-key.pem> [--key <second-key.pem>] --version <a.b.c.d> --exe <new executable>"
    " --out <app.ini>\n"
    "Signs the executable for that version with each ECDSA P-256 key and writes the update manifest: the first key's\n"
    "signature as \"signature\", the second one's as \"signature2\".\n";

std::string ReadWholeFile(const fs::path& path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open the ") + what + " " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(std::string("cannot read the ") + what + " " + path.string());
  return bytes;
}

// Beside the target, then renamed over it: a reader sees the old manifest or the new one, never a part.
void WriteFileWhole(const fs::path& path, const std::string& bytes) {
  fs::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot replace " + path.string() + ": " + error.message());
  }
}

int Run(int argc, char** argv) {
  std::map<std::string, std::string> options = {{"--version", ""}, {"--exe", ""}, {"--out", ""}};
  std::vector<std::string> key_files;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      std::cout << kUsage;
      return 0;
    }
    auto option = options.find(name);
    if ((option == options.end() && name != "--key") || i + 1 >= argc) {
      std::cerr << "sign_release: unexpected argument '" << name << "'\n" << kUsage;
      return 2;
    }
    if (name == "--key") {
      key_files.push_back(argv[++i]);
    } else {
      option->second = argv[++i];
    }
  }
  if (key_files.empty() || std::find(key_files.begin(), key_files.end(), "") != key_files.end()) {
    std::cerr << "sign_release: --key is missing\n" << kUsage;
    return 2;
  }
  if (key_files.size() > tarsel::kReleaseSignatureNames.size()) {
    std::cerr << "sign_release: a manifest carries at most " << tarsel::kReleaseSignatureNames.size()
              << " signatures (--key given " << key_files.size() << " times)\n";
    return 2;
  }
  for (const auto& [name, value] : options) {
    if (value.empty()) {
      std::cerr << "sign_release: " << name << " is missing\n" << kUsage;
      return 2;
    }
  }
  const std::string& version = options["--version"];
  if (const auto problem = tarsel::signing::VersionProblem(version)) {
    std::cerr << "sign_release: " << *problem << " ('" << version << "')\n";
    return 1;
  }

  std::vector<tarsel::signing::ReleaseSigner> signers;
  std::vector<std::string> public_keys;
  for (const std::string& key_file : key_files) {
    signers.push_back(tarsel::signing::ReleaseSigner::FromPrivateKeyPem(ReadWholeFile(key_file, "key file")));
    // Two signatures by one key would leave launchers that trust only the other key with nothing.
    const std::string public_key = signers.back().PublicKeyPem();
    if (std::find(public_keys.begin(), public_keys.end(), public_key) != public_keys.end())
      throw std::runtime_error("the key " + key_file + " is given twice");
    public_keys.push_back(public_key);
  }
  const std::string executable = ReadWholeFile(options["--exe"], "executable");
  if (executable.empty()) throw std::runtime_error("the executable " + options["--exe"] + " is empty");
  std::vector<std::string> signatures_base64;
  for (const auto& signer : signers) {
    const auto signature = signer.Sign(version, executable);
    signatures_base64.push_back(
        tarsel::EncodeBase64(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size())));
  }
  WriteFileWhole(options["--out"], tarsel::signing::ManifestText(version, signatures_base64));
  std::cout << "signed " << options["--exe"] << " (" << executable.size() << " bytes) as version " << version
            << " with " << signers.size() << (signers.size() == 1 ? " key" : " keys") << "; wrote "
            << options["--out"] << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "sign_release: " << error.what() << "\n";
    return 1;
  }
}
