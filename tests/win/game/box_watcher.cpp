#include "box_watcher.h"

#include <mutex>
#include <set>
#include <stdexcept>

#include "support/win/dialog_answerer.h"

namespace tarsel::test {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return name;
}

BOOL CALLBACK Inspect(HWND child, LPARAM param) {
  auto* box = reinterpret_cast<SeenBox*>(param);
  if (!IsWindowVisible(child)) return TRUE;
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0) {
    box->buttons.push_back(GetDlgCtrlID(child));
  } else if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    box->icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
  }
  return TRUE;
}

}  // namespace

struct BoxWatcher::State {
  std::wstring caption;
  int button = IDOK;
  HANDLE stop = nullptr;
  mutable std::mutex mutex;
  std::vector<SeenBox> seen;
  std::set<HWND> answered;
};

BoxWatcher::BoxWatcher(std::wstring caption, int button_to_press) : state_(std::make_unique<State>()) {
  state_->caption = std::move(caption);
  state_->button = button_to_press;
  state_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &BoxWatcher::Run, state_.get(), 0, nullptr);
  if (!state_->stop || !thread_) throw std::runtime_error("BoxWatcher: cannot start");
}

BoxWatcher::~BoxWatcher() {
  SetEvent(state_->stop);
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(state_->stop);
}

std::vector<SeenBox> BoxWatcher::Seen() const {
  std::lock_guard lock(state_->mutex);
  return state_->seen;
}

DWORD WINAPI BoxWatcher::Run(void* param) {
  auto* state = static_cast<State*>(param);
  try {
    do {
      for (HWND dialog : FindDialogs(state->caption)) {
        if (!state->answered.insert(dialog).second) continue;
        SeenBox box;
        box.texts = DialogTexts(dialog);
        box.owner = GetWindow(dialog, GW_OWNER);
        EnumChildWindows(dialog, &Inspect, reinterpret_cast<LPARAM>(&box));
        PressDialogButton(dialog, state->button);
        std::lock_guard lock(state->mutex);
        state->seen.push_back(std::move(box));
      }
    } while (WaitForSingleObject(state->stop, 20) == WAIT_TIMEOUT);
  } catch (...) {
    // The test sees no box and fails on its own.
  }
  return 0;
}

}  // namespace tarsel::test
