// Stand-ins for the Linux update steps, the launcher's path and its desktop entries until their own files exist.
#include <string>

#include "build_settings.h"
#include "update/ecdsa_p256.h"
#include "update/exe_version.h"
#include "update/update_check.h"
#include "update/update_public_key.h"

namespace tarsel {

extern const char kUpdatePublicKeyPem[] = "";

extern const ReleasePaths kReleasePaths{"/velmora/kfd_brevik/app.ini", "/velmora/kfd_brevik/tarsel"};

ManifestValues ReadManifest(std::string) { return {}; }

void HandOverToNewCopy(std::string, const std::function<void()>&) {}

std::string GetExeFileVersion() { return build::kFileVersion; }

bool VerifyEcdsaP256Sha256(const P256PublicKey&, std::span<const std::string_view>, const ReleaseSignature&) {
  return false;
}

std::string ExecutablePath() { return "/proc/self/exe"; }

void WriteDesktopEntries(const std::string&) {}

}  // namespace tarsel
