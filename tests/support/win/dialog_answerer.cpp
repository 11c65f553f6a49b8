/*
 * Polls the desktop for dialogs with a given caption, records what each one shows and posts a
 * button press to it. DialogAnswerer owns a thread that runs State::AnswerNewDialogs until the
 * stop event is set; the mutex guards the handles already handled and the recorded answers, which
 * tests read as a copy. A dialog is inspected before it is pressed, while its windows still exist.
 * Its icon is identified by comparing screen pixels with the system's standard icons, so the box
 * must be painted and uncovered.
 */
#include "support/win/dialog_answerer.h"

#include <commctrl.h>

#include <cstdint>

#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace tarsel::test {
namespace {

// How often the answering thread looks for new dialogs: quick enough that a test hardly waits.
constexpr DWORD kPollMilliseconds = 20;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The reported length may exceed what is copied, so the string is cut to the copied count, which
  // leaves out the terminator.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

struct DialogSearch {
  const std::wstring* caption;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == *search->caption)
    search->found.push_back(window);
  // TRUE keeps the enumeration going, so several dialogs with one caption are all found.
  return TRUE;
}

BOOL CALLBACK CollectStaticText(HWND window, LPARAM param) {
  auto* texts = reinterpret_cast<std::vector<std::wstring>*>(param);
  if (_wcsicmp(ClassOf(window).c_str(), L"Static") == 0) {
    std::wstring text = TextOf(window);
    if (!text.empty()) texts->push_back(std::move(text));
  }
  return TRUE;
}

struct Controls {
  AnsweredDialog* dialog;
  HWND icon_static = nullptr;
};

BOOL CALLBACK CollectButtonAndIcon(HWND child, LPARAM param) {
  auto* controls = reinterpret_cast<Controls*>(param);
  if (!IsWindowVisible(child)) return TRUE;
  const std::wstring kind = ClassOf(child);
  if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    controls->dialog->buttons.push_back(GetDlgCtrlID(child));
  } else if (_wcsicmp(kind.c_str(), L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    // If a dialog has several visible icon controls, the last one in child order is kept.
    controls->dialog->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    controls->icon_static = child;
  }
  return TRUE;
}

// 32-bit top-down pixels of `bitmap`, `width` x `height`.
std::vector<uint32_t> PixelsOf(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  // The negative height puts the top row first, so equal indexes in two buffers mean the same
  // position. At 32 bits a pixel, rows need no padding.
  info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS)) pixels.clear();
  return pixels;
}

// The screen's pixels under `window`'s top-left `size` x `size` square.
std::vector<uint32_t> ScreenUnder(HWND window, int size) {
  RECT r;
  GetWindowRect(window, &r);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, size, size, screen, r.left, r.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
  // before PixelsOf reads it.
  SelectObject(memory, old);
  std::vector<uint32_t> pixels = PixelsOf(memory, bitmap, size, size);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Whether the screen shows the standard icon `id` at the top-left of `window`: every pixel the icon makes fully
// opaque shows the icon's own colour. Icon handles belong to their process, so the picture is compared.
bool ShowsStandardIcon(HWND window, int id) {
  ICONINFO info = {};
  if (!GetIconInfo(LoadIconW(nullptr, MAKEINTRESOURCEW(id)), &info)) return false;
  BITMAP bm = {};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  HDC dc = GetDC(nullptr);
  const std::vector<uint32_t> icon = info.hbmColor ? PixelsOf(dc, info.hbmColor, bm.bmWidth, bm.bmHeight) : std::vector<uint32_t>{};
  ReleaseDC(nullptr, dc);
  // GetIconInfo creates both bitmaps for the caller, who must delete them; the shared icon from
  // LoadIconW is not destroyed.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (icon.empty()) return false;
  const std::vector<uint32_t> seen = ScreenUnder(window, bm.bmWidth);
  // The screen sample is a square of the icon's width: a 32 x 32 icon gives 1024 pixels on both
  // sides, while an icon that is not square never matches.
  if (seen.size() != icon.size()) return false;
  int compared = 0;
  for (size_t i = 0; i < icon.size(); ++i) {
    // The top byte is alpha: 0xFF336699 is compared, 0x80336699 is skipped because the background
    // shows through it. The comparison below then masks alpha out and looks at colour alone.
    if ((icon[i] >> 24) != 0xFF) continue;
    if ((icon[i] & 0xFFFFFF) != (seen[i] & 0xFFFFFF)) return false;
    ++compared;
  }
  // Without this count, an icon with no fully opaque pixel would match any picture.
  return compared > 0;
}

// Which standard icon `icon_static` shows, once the box has painted it (-1 when none does within a while).
int StandardIconShownBy(HWND icon_static) {
  constexpr int kIcons[] = {32513 /* IDI_HAND */, 32514 /* IDI_QUESTION */, 32515 /* IDI_EXCLAMATION */,
                            32516 /* IDI_ASTERISK */};
  // The box may not have painted yet, so a mismatch is retried for about 3 seconds. An unknown
  // picture costs that whole time before -1 is returned.
  const DWORD end = GetTickCount() + 3000;
  do {
    for (int id : kIcons)
      if (ShowsStandardIcon(icon_static, id)) return id;
    Sleep(kPollMilliseconds);
  } while (GetTickCount() < end);
  return -1;
}

}  // namespace

AnsweredDialog InspectDialog(HWND dialog, const std::wstring& caption) {
  AnsweredDialog seen{caption, DialogTexts(dialog)};
  seen.owner = GetWindow(dialog, GW_OWNER);
  if (seen.owner) seen.owner_class = ClassOf(seen.owner);
  Controls controls{&seen};
  EnumChildWindows(dialog, &CollectButtonAndIcon, reinterpret_cast<LPARAM>(&controls));
  // Without an icon control `standard_icon` keeps its 0, and no time is spent waiting for paint.
  if (controls.icon_static) seen.standard_icon = StandardIconShownBy(controls.icon_static);
  return seen;
}

std::vector<HWND> FindDialogs(const std::wstring& caption) {
  DialogSearch search{&caption, {}};
  EnumWindows(&CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<std::wstring> DialogTexts(HWND dialog) {
  std::vector<std::wstring> texts;
  EnumChildWindows(dialog, &CollectStaticText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

void PressDialogButton(HWND dialog, int id) {
  if (HWND button = GetDlgItem(dialog, id); button && _wcsicmp(ClassOf(button).c_str(), L"Button") == 0)
    PostMessageW(button, BM_CLICK, 0, 0);
  else
    PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(id), 0);
}

struct DialogAnswerer::State {
  std::wstring caption;
  int button;
  HANDLE stop = nullptr;
  mutable std::mutex mutex;
  std::vector<AnsweredDialog> answered;
  // Dialogs already taken up. A box can stay visible after its click, and a box that takes 2 s to
  // close is found by about 100 polls at 20 ms; this set keeps them from pressing again.
  std::set<HWND> seen;

  void AnswerNewDialogs() {
    for (HWND dialog : FindDialogs(caption)) {
      {
        // Held only for the insert: inspecting may take seconds, and Answered() must not wait for
        // that.
        std::lock_guard lock(mutex);
        if (!seen.insert(dialog).second) continue;
      }
      AnsweredDialog entry = InspectDialog(dialog, caption);
      PressDialogButton(dialog, button);
      // Recorded after the press, so a dialog listed by Answered() has already had its click
      // posted.
      std::lock_guard lock(mutex);
      answered.push_back(std::move(entry));
    }
  }

  static DWORD WINAPI Run(void* param) {
    auto* state = static_cast<State*>(param);
    try {
      // Scans once before the first wait. The wait is both the pause between scans and the stop
      // signal, so stopping need not sit out a full pause.
      do state->AnswerNewDialogs();
      while (WaitForSingleObject(state->stop, kPollMilliseconds) == WAIT_TIMEOUT);
    } catch (...) {
      // A failing helper must not take the test program down; the test sees no answer and fails.
    }
    return 0;
  }
};

DialogAnswerer::DialogAnswerer(std::wstring caption, int button) : state_(std::make_unique<State>()) {
  state_->caption = std::move(caption);
  state_->button = button;
  // Manual reset and initially unset. Caption, button and event are all in place before the thread
  // starts, so it reads them without the lock.
  state_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!state_->stop) throw std::runtime_error("CreateEventW failed");
  thread_ = CreateThread(nullptr, 0, &State::Run, state_.get(), 0, nullptr);
  if (!thread_) {
    CloseHandle(state_->stop);
    throw std::runtime_error("CreateThread failed");
  }
}

DialogAnswerer::~DialogAnswerer() {
  SetEvent(state_->stop);
  // The thread uses `state_` and the event, so it must end before either goes. A scan in progress
  // is finished first, which can include the wait for an icon.
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(state_->stop);
}

std::vector<AnsweredDialog> DialogAnswerer::Answered() const {
  std::lock_guard lock(state_->mutex);
  return state_->answered;
}

}  // namespace tarsel::test
