#include "update/replacement_run_win.h"

#include <windows.h>

#include <chrono>

#include "core/text/command_line.h"
#include "platform_win/files.h"

namespace tarsel {
namespace {

constexpr char kReplacementArgument[] = "updateversion";
constexpr std::wstring_view kSuffix = L"_update.exe";

void Pause(std::chrono::milliseconds how_long) { Sleep(static_cast<DWORD>(how_long.count())); }

}  // namespace

std::optional<std::wstring> RunReplacement(std::string_view command_line, const std::wstring& executable,
                                           const ReplacementLimits& limits) {
  if (FirstArgument(command_line) != kReplacementArgument) return std::nullopt;
  Pause(limits.first_pause);
  if (executable.size() < kSuffix.size() ||
      executable.compare(executable.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return std::nullopt;
  }
  const std::wstring target = executable.substr(0, executable.size() - kSuffix.size());

  // The old process that started this copy normally still runs, and its file cannot go until it has
  // ended: keep trying, but not forever.
  const auto give_up_at = std::chrono::steady_clock::now() + limits.give_up_after;
  while (FileExists(target)) {
    DeleteFileW(target.c_str());
    if (!FileExists(target)) break;
    if (std::chrono::steady_clock::now() >= give_up_at) return std::nullopt;
    Pause(limits.retry_pause);
  }
  if (!MoveFileW(executable.c_str(), target.c_str())) return std::nullopt;
  return target;
}

}  // namespace tarsel
