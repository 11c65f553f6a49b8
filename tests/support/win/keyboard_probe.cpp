#include "support/win/keyboard_probe.h"

#include <cstdio>
#include <stdexcept>

#include "support/win/message_log.h"
#include "support/win/screen.h"

namespace tarsel::test {

HWND WhereARealKeyGoes(HWND frame, int timeout_ms) {
  // The log has to exist before the key is pressed, or an early WM_KEYDOWN would go unrecorded.
  MessageLog log;
  PressKeys(frame, "x");
  HWND reached = nullptr;
  PumpUntil(
      [&] {
        // Sent messages are skipped because a real key arrives through the queue. A letter's
        // virtual key code is its capital, so pressing "x" is looked for as 'X'.
        for (const LoggedMessage& m : log.Entries())
          if (!m.sent && m.message == WM_KEYDOWN && m.wparam == 'X') reached = m.window;
        return reached != nullptr;
      },
      timeout_ms);
  return reached;
}

bool InsideBrowser(const ui::EmbeddedBrowser& browser, HWND window) {
  // IsChild is false for a window and itself, hence the separate comparison.
  return window && (window == browser.window() || IsChild(browser.window(), window));
}

HWND EngineKeyWindow(const ui::EmbeddedBrowser& browser) {
  HWND innermost = nullptr;
  for (HWND w = GetWindow(browser.window(), GW_CHILD); w; w = GetWindow(w, GW_CHILD)) innermost = w;
  return innermost;
}

namespace {

void Describe(HWND window, int depth, std::string& out) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  char line[512];
  // An empty string padded to twice the depth makes the indent: depth 2 gives four blanks.
  // GetFocus sees only the calling thread's focus.
  std::snprintf(line, sizeof line, "%*s%ls %p%s%s\n", depth * 2, "", name, static_cast<void*>(window),
                IsWindowVisible(window) ? "" : " (hidden)", GetFocus() == window ? " *" : "");
  out += line;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    Describe(child, depth + 1, out);
}

}  // namespace

std::string DescribeBrowserWindows(const ui::EmbeddedBrowser& browser) {
  std::string out = "\n";
  Describe(browser.window(), 0, out);
  return out;
}

ComPtr<RecordingActiveObject> RecordingActiveObject::Create(HRESULT answer) {
  return ComPtr<RecordingActiveObject>(new RecordingActiveObject(answer));
}

bool RecordingActiveObject::WasHandedKey(WPARAM key) const {
  for (const MSG& m : handed_)
    if (m.message == WM_KEYDOWN && m.wParam == key) return true;
  return false;
}

HRESULT STDMETHODCALLTYPE RecordingActiveObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IOleWindow && iid != IID_IOleInPlaceActiveObject) return E_NOINTERFACE;
  *out = static_cast<IOleInPlaceActiveObject*>(this);
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE RecordingActiveObject::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT STDMETHODCALLTYPE RecordingActiveObject::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = nullptr;
  return E_FAIL;
}

HRESULT STDMETHODCALLTYPE RecordingActiveObject::TranslateAccelerator(MSG* msg) {
  if (!msg) return E_POINTER;
  // A copy, since the caller's MSG is reused for its next message.
  handed_.push_back(*msg);
  return answer_;
}

void NameActiveObject(const ui::EmbeddedBrowser& browser, IOleInPlaceActiveObject* object) {
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position = {}, clip = {};
  OLEINPLACEFRAMEINFO info = {sizeof info};
  if (FAILED(browser.in_place_site()->GetWindowContext(frame.put(), document.put(), &position, &clip, &info)) ||
      !frame)
    throw std::runtime_error("the browser's in-place site gave no frame");
  // The name goes with the object: withdrawing passes null for both.
  frame->SetActiveObject(object, object ? L"page" : nullptr);
}

}  // namespace tarsel::test
