// Paths of the build as the Windows test programs see them.
#pragma once

#include <string>

namespace tarsel::test {

// A path of this machine ("/path/to/build") as Wine's drive Z: shows it ("Z:\path\to\build").
std::wstring WinePath(const std::string& unix_path);

// The launcher built by this tree (x86_64) and its copies that differ in their version record.
std::wstring LauncherExe();
std::wstring NoVersionExe();
std::wstring WideVersionExe();
std::wstring NextLauncherExe();
// The launcher built without a release key.
std::wstring UnkeyedLauncherExe();
// The launcher trusting only the repository's second test key, and the one trusting both test keys.
std::wstring TrustsNextKeyLauncherExe();
std::wstring TrustsBothKeysLauncherExe();
// The shipped 32-bit launcher; empty when the build was not told where it is.
std::wstring I686LauncherExe();

}  // namespace tarsel::test
