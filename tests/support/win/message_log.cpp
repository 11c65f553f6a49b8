#include "support/win/message_log.h"

#include <algorithm>
#include <stdexcept>

#include "support/win/x11_tools.h"

namespace tarsel::test {

// One set of hooks per thread, shared by the thread's live logs.
struct MessageHooks {
  static inline thread_local std::vector<MessageLog*> logs;
  static inline thread_local HHOOK fetch = nullptr;
  static inline thread_local HHOOK send = nullptr;
  static inline thread_local HHOOK modal = nullptr;

  static void Add(MessageLog* log) {
    if (logs.empty()) {
      fetch = SetWindowsHookExW(WH_GETMESSAGE, &OnFetch, nullptr, GetCurrentThreadId());
      send = SetWindowsHookExW(WH_CALLWNDPROC, &OnSend, nullptr, GetCurrentThreadId());
      modal = SetWindowsHookExW(WH_MSGFILTER, &OnModalLoop, nullptr, GetCurrentThreadId());
      if (!fetch || !send || !modal) {
        Remove();
        throw std::runtime_error("SetWindowsHookExW failed");
      }
    }
    logs.push_back(log);
  }
  static void Remove(MessageLog* log = nullptr) {
    std::erase(logs, log);
    if (!logs.empty()) return;
    for (HHOOK* hook : {&fetch, &send, &modal}) {
      if (*hook) UnhookWindowsHookEx(*hook);
      *hook = nullptr;
    }
  }
  static void Record(const LoggedMessage& m) {
    for (MessageLog* log : logs) log->entries_.push_back(m);
  }

  static LRESULT CALLBACK OnFetch(int code, WPARAM wparam, LPARAM lparam) {
    // Only a message taken off the queue counts; a look that leaves it there (PM_NOREMOVE) would count twice.
    if (code == HC_ACTION && wparam == PM_REMOVE) {
      const MSG& m = *reinterpret_cast<const MSG*>(lparam);
      Record({m.hwnd, m.message, m.wParam, m.lParam, false});
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  static LRESULT CALLBACK OnSend(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION) {
      const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lparam);
      Record({m.hwnd, m.message, m.wParam, m.lParam, true});
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  // Every menu loop hands each of its messages to this hook first.
  static LRESULT CALLBACK OnModalLoop(int code, WPARAM wparam, LPARAM lparam) {
    if (code == MSGF_MENU) {
      bool end = false;
      for (MessageLog* log : logs)
        if (log->menus_ == MessageLog::MenuLoops::kEnd) {
          ++log->menu_loops_;
          end = true;
        }
      if (end) EndMenu();
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
};

MessageLog::MessageLog(MenuLoops menus) : menus_(menus) { MessageHooks::Add(this); }

MessageLog::~MessageLog() { MessageHooks::Remove(this); }

std::vector<LoggedMessage> MessageLog::Matching(const std::function<bool(const LoggedMessage&)>& match) const {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& m : entries_)
    if (match(m)) found.push_back(m);
  return found;
}

bool MessageLog::Fetched(UINT message, WPARAM wparam) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LoggedMessage& m) { return !m.sent && m.message == message && m.wparam == wparam; });
}

bool MessageLog::Sent(UINT message, HWND window) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LoggedMessage& m) {
    return m.sent && m.message == message && (!window || m.window == window);
  });
}

void MessageLog::Clear() {
  entries_.clear();
  menu_loops_ = 0;
}

void PressKeys(HWND window, const std::string& keys, const std::function<void()>& serve) {
  // The keys go out once the X server has given the window the keyboard.
  RunUnix("xdotool windowfocus --sync " + std::to_string(XWindowOf(window)) + " key --delay 20 " + keys, serve);
}

}  // namespace tarsel::test
