// The desktop's browser as the shell starts it. While a test runs, the prefix's handler of the http and https
// schemes is a command that notes the address it is given (cmd's echo into a file of the test's), so that no
// test run starts the machine's browser; it is put back afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform_win/win32_error.h"
#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/desktop_browser_win.h"

namespace tarsel::test {
namespace {

// The command the shell runs for a scheme's "open" verb, as the system's classes hold it.
std::wstring OpenCommandKey(const std::wstring& scheme) {
  return L"Software\\Classes\\" + scheme + L"\\shell\\open\\command";
}

std::optional<std::wstring> ReadOpenCommand(const std::wstring& scheme) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, OpenCommandKey(scheme).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

void WriteOpenCommand(const std::wstring& scheme, const std::wstring& command) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, OpenCommandKey(scheme).c_str(), nullptr, REG_SZ, command.c_str(),
                            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

// Makes `command` the handler of the web schemes while it lives.
class WebSchemeHandler {
 public:
  explicit WebSchemeHandler(const std::wstring& command) {
    for (const wchar_t* scheme : kSchemes) {
      before_.push_back(ReadOpenCommand(scheme));
      WriteOpenCommand(scheme, command);
    }
  }
  ~WebSchemeHandler() {
    for (size_t i = 0; i < std::size(kSchemes); ++i) {
      if (before_[i])
        WriteOpenCommand(kSchemes[i], *before_[i]);
      else
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, OpenCommandKey(kSchemes[i]).c_str(), nullptr);
    }
  }
  WebSchemeHandler(const WebSchemeHandler&) = delete;
  WebSchemeHandler& operator=(const WebSchemeHandler&) = delete;

 private:
  static constexpr const wchar_t* kSchemes[] = {L"http", L"https"};
  std::vector<std::optional<std::wstring>> before_;
};

class DesktopBrowserTest : public ::testing::Test {
 protected:
  // The addresses the handler was given, oldest first.
  std::vector<std::string> Opened() const {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(log_)) return lines;
    const std::string text = ReadFileBytes(log_);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  bool WaitForOpened(size_t count) {
    return PumpUntil([&] { return Opened().size() >= count; }, 15'000);
  }

  TempDir folder_{"desktop browser"};
  std::filesystem::path log_ = folder_.path() / "opened.txt";
  // %1 is the address, %* whatever parameters the caller passed: a line holds the address alone when there were none.
  WebSchemeHandler handler_{L"C:\\windows\\system32\\cmd.exe /c echo %1%*>>\"" + log_.wstring() + L"\""};
  TestWindow owner_;
};

TEST_F(DesktopBrowserTest, TheShellStartsTheSchemesBrowserWithTheAddressAlone) {
  const std::vector<std::string> addresses = {"http://127.0.0.1:9/register.html?from=login",
                                              "https://pay.example/top-up?zone=east"};
  // One at a time: two echoes appending to one file at once can lose a line.
  for (size_t i = 0; i < addresses.size(); ++i) {
    ui::OpenInDesktopBrowser(owner_.get(), std::wstring(addresses[i].begin(), addresses[i].end()));
    ASSERT_TRUE(WaitForOpened(i + 1)) << addresses[i];
  }
  EXPECT_EQ(Opened(), addresses);
}

TEST_F(DesktopBrowserTest, AStandInTakesTheShellsPlaceUntilItEnds) {
  std::vector<std::wstring> stood_in;
  {
    const ui::DesktopBrowserStandIn stand_in([&](HWND, const std::wstring& address) { stood_in.push_back(address); });
    ui::OpenInDesktopBrowser(owner_.get(), L"http://127.0.0.1:9/first.html");
  }
  EXPECT_EQ(stood_in, std::vector<std::wstring>{L"http://127.0.0.1:9/first.html"});
  ui::OpenInDesktopBrowser(owner_.get(), L"http://127.0.0.1:9/second.html");
  // Once the second has reached the shell, a first that had would have too.
  ASSERT_TRUE(WaitForOpened(1));
  EXPECT_EQ(Opened(), std::vector<std::string>{"http://127.0.0.1:9/second.html"});
}

TEST_F(DesktopBrowserTest, ABrowserThatCannotStartIsAnError) {
  const WebSchemeHandler missing(L"C:\\no such folder\\browser.exe \"%1\"");
  try {
    ui::OpenWithShell(owner_.get(), L"http://127.0.0.1:9/register.html");
    ADD_FAILURE() << "no error";
  } catch (const Win32Error& error) {
    // The box names the system's reason, not "the operation completed successfully".
    EXPECT_NE(error.code(), 0u) << error.what();
  }
}

}  // namespace
}  // namespace tarsel::test
