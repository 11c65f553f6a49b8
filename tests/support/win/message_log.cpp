#include "support/win/message_log.h"

#include <stdexcept>
#include <string>

#include "support/win/x11_tools.h"

namespace tarsel::test {
namespace {

thread_local MessageLog* t_log = nullptr;
thread_local std::vector<LoggedMessage>* t_entries = nullptr;

}  // namespace

MessageLog::MessageLog() {
  if (t_log) throw std::logic_error("one MessageLog per thread");
  t_log = this;
  t_entries = &entries_;
  fetch_hook_ = SetWindowsHookExW(WH_GETMESSAGE, &MessageLog::OnFetch, nullptr, GetCurrentThreadId());
  send_hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &MessageLog::OnSend, nullptr, GetCurrentThreadId());
  modal_hook_ = SetWindowsHookExW(WH_MSGFILTER, &MessageLog::OnModalLoop, nullptr, GetCurrentThreadId());
  if (!fetch_hook_ || !send_hook_ || !modal_hook_) throw std::runtime_error("SetWindowsHookExW failed");
}

MessageLog::~MessageLog() {
  UnhookWindowsHookEx(fetch_hook_);
  UnhookWindowsHookEx(send_hook_);
  UnhookWindowsHookEx(modal_hook_);
  t_log = nullptr;
  t_entries = nullptr;
}

LRESULT CALLBACK MessageLog::OnFetch(int code, WPARAM wparam, LPARAM lparam) {
  // Only a message taken off the queue counts; a look that leaves it there (PM_NOREMOVE) would count it twice.
  if (code == HC_ACTION && wparam == PM_REMOVE && t_entries) {
    const MSG& m = *reinterpret_cast<const MSG*>(lparam);
    t_entries->push_back({m.hwnd, m.message, m.wParam, m.lParam, false});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK MessageLog::OnSend(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && t_entries) {
    const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lparam);
    t_entries->push_back({m.hwnd, m.message, m.wParam, m.lParam, true});
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK MessageLog::OnModalLoop(int code, WPARAM wparam, LPARAM lparam) {
  // Every menu loop hands each of its messages to this hook first.
  if (code == MSGF_MENU && t_log) {
    ++t_log->menu_loops_;
    EndMenu();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

std::vector<LoggedMessage> MessageLog::Entries() const { return entries_; }

std::vector<LoggedMessage> MessageLog::Matching(const std::function<bool(const LoggedMessage&)>& match) const {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& m : entries_)
    if (match(m)) found.push_back(m);
  return found;
}

bool MessageLog::Fetched(UINT message, WPARAM wparam) const {
  return !Matching([&](const LoggedMessage& m) { return !m.sent && m.message == message && m.wparam == wparam; })
              .empty();
}

bool MessageLog::Sent(UINT message, HWND window) const {
  return !Matching([&](const LoggedMessage& m) {
            return m.sent && m.message == message && (!window || m.window == window);
          }).empty();
}

void MessageLog::Clear() {
  entries_.clear();
  menu_loops_ = 0;
}

void PressKeys(HWND window, const std::string& keys, const std::function<void()>& serve) {
  RunUnix("xdotool windowfocus " + std::to_string(XWindowOf(window)) + " key --delay 20 " + keys, serve);
}

}  // namespace tarsel::test
