// What every browser test starts from: a plain top-level window holding the browsers under test.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "test_window.h"
#include "ui/browser_win/embedded_browser.h"

namespace tarsel::test {

// The host flags as the settings tables state them, bit by bit (not taken from the program's constants).
inline constexpr DWORD kExpectedLoginFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x4000 | 0x40000;
inline constexpr DWORD kExpectedGameFlags = 0x4000 | 0x40000;

inline constexpr RECT kLoginBrowserBounds = {298, 212, 298 + 345, 212 + 150};

// Events with only a before-navigate handler.
inline ui::EmbeddedBrowser::Events OnBeforeNavigate2(std::function<void(const std::wstring&, bool&)> handler) {
  ui::EmbeddedBrowser::Events events;
  events.before_navigate2 = std::move(handler);
  return events;
}

class BrowserTest : public ::testing::Test {
 protected:
  std::unique_ptr<ui::EmbeddedBrowser> MakeBrowser(ui::EmbeddedBrowser::Events events = {},
                                                   DWORD host_flags = ui::kLoginBrowserHostFlags,
                                                   const RECT& bounds = kLoginBrowserBounds) {
    return std::make_unique<ui::EmbeddedBrowser>(parent_.get(), bounds, host_flags, std::move(events));
  }

  TestWindow parent_;
};

}  // namespace tarsel::test
