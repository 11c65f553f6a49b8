// The engine asks its host what to do about a page's script error: the host says "go on", shows nothing.
#include <windows.h>

#include <docobj.h>

#include <gtest/gtest.h>

#include "browser_fixture.h"
#include "ui/browser_win/command_target.h"

namespace tarsel::test {
namespace {

using CommandTargetTest = BrowserTest;

// The site the engine is given answers the command: reached from the client site, as the engine does.
TEST_F(CommandTargetTest, ScriptErrorIsAnsweredGoOnWithoutDialog) {
  for (DWORD flags : {ui::kLoginBrowserHostFlags, ui::kGameBrowserHostFlags}) {
    auto browser = MakeBrowser({}, flags);
    IOleCommandTarget* target = nullptr;
    ASSERT_EQ(browser->ui_handler()->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target)), S_OK);
    VARIANT in;
    VariantInit(&in);
    VARIANT out;
    VariantInit(&out);
    V_VT(&out) = VT_I4;  // whatever the engine left there
    V_I4(&out) = 7;
    EXPECT_EQ(target->Exec(&ui::kDocHostCommandGroup, OLECMDID_SHOWSCRIPTERROR, OLECMDEXECOPT_DODEFAULT, &in, &out),
              S_OK);
    EXPECT_EQ(V_VT(&out), VT_BOOL);
    EXPECT_EQ(V_BOOL(&out), VARIANT_TRUE);
    // Without a place for the answer it is still handled.
    EXPECT_EQ(target->Exec(&ui::kDocHostCommandGroup, OLECMDID_SHOWSCRIPTERROR, 0, &in, nullptr), S_OK);
    target->Release();
  }
}

TEST_F(CommandTargetTest, OtherCommandsAreNotOurs) {
  auto browser = MakeBrowser();
  IOleCommandTarget* target = browser->command_target();
  const GUID other_group = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  VARIANT out;
  VariantInit(&out);
  struct Case {
    const GUID* group;
    DWORD command;
    HRESULT expected;
  } cases[] = {
      {&ui::kDocHostCommandGroup, OLECMDID_SHOWMESSAGE, OLECMDERR_E_NOTSUPPORTED},
      {&ui::kDocHostCommandGroup, OLECMDID_SHOWFIND, OLECMDERR_E_NOTSUPPORTED},
      {&other_group, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_UNKNOWNGROUP},
      {nullptr, OLECMDID_SHOWSCRIPTERROR, OLECMDERR_E_NOTSUPPORTED},
      {nullptr, OLECMDID_REFRESH, OLECMDERR_E_NOTSUPPORTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(target->Exec(c.group, c.command, 0, nullptr, &out), c.expected);
    EXPECT_EQ(V_VT(&out), VT_EMPTY);
  }
  OLECMD commands[] = {{OLECMDID_SHOWSCRIPTERROR, 0}, {OLECMDID_SHOWMESSAGE, 0}};
  ASSERT_EQ(target->QueryStatus(&ui::kDocHostCommandGroup, 2, commands, nullptr), S_OK);
  EXPECT_EQ(commands[0].cmdf, static_cast<DWORD>(OLECMDF_SUPPORTED | OLECMDF_ENABLED));
  EXPECT_EQ(commands[1].cmdf, 0u);
  EXPECT_EQ(target->QueryStatus(&other_group, 2, commands, nullptr), OLECMDERR_E_UNKNOWNGROUP);
}

}  // namespace
}  // namespace tarsel::test
