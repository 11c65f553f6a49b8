// The process's awareness as the launcher declares it, in a process of its own (this test program makes no
// window before it), as the system itself reports it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform_win/dpi_awareness.h"
#include "platform_win/window_dpi.h"

namespace tarsel {
namespace {

using display::DpiAwareness;

// The thread's awareness as the system reports it (DPI_AWARENESS: 0 unaware, 1 system, 2 per monitor), or -1
// when the system cannot say (the calls are Windows 10's, looked up like the launcher's).
int ReportedAwareness() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using GetContext = HANDLE(WINAPI*)();
  using AwarenessOf = int(WINAPI*)(HANDLE);
  auto get_context =
      reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto awareness_of = reinterpret_cast<AwarenessOf>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (!get_context || !awareness_of) return -1;
  return awareness_of(get_context());
}

TEST(DpiAwareness, TheProcessEndsPerMonitorAwareAndASecondDeclarationChangesNothing) {
  const int before = ReportedAwareness();
  const DpiAwareness declared = DeclareDpiAwareness();
  std::printf("awareness before: %d, declaration: %d, after: %d\n", before, static_cast<int>(declared),
              ReportedAwareness());
  // Windows 10 takes v2 and Windows 8.1 per-monitor. Wine 8 reports every process per-monitor aware from its
  // start and answers that the awareness is set already; that must be taken as it is, not as a failure.
  if (before == 2) {
    EXPECT_EQ(declared, DpiAwareness::kAlreadyDeclared);
  } else {
    EXPECT_TRUE(declared == DpiAwareness::kPerMonitor || declared == DpiAwareness::kPerMonitorV2)
        << static_cast<int>(declared);
  }
  EXPECT_EQ(ReportedAwareness(), 2);
  // A second declaration finds it set and leaves it.
  EXPECT_EQ(DeclareDpiAwareness(), DpiAwareness::kAlreadyDeclared);
  EXPECT_EQ(ReportedAwareness(), 2);
}

// Runs after the declaration above (tests run in the order they are written): a window of an aware process
// reports the density the prefix sets (96 unless the test rig's LogPixels says otherwise), the same as the
// screen's own.
TEST(DpiAwareness, AWindowIsDrawnAtTheScreensDensity) {
  HDC screen = GetDC(nullptr);
  const int screen_dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(SystemDpi(), screen_dpi);
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowDpi(window), screen_dpi);
  EXPECT_EQ(WindowDpi(nullptr), screen_dpi);
  DestroyWindow(window);
}

}  // namespace
}  // namespace tarsel
