// Where the keyboard goes: a real key stroke through the X server and the window it reaches, and a stand-in
// for the engine's active object that notes every message the message loop hands it.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <string>
#include <vector>

#include "platform_win/com_ptr.h"
#include "ui/browser_win/embedded_browser.h"

namespace tarsel::test {

// Presses one real key ("x") while `frame`'s X window has the input focus, dispatching this thread's messages
// until the key's WM_KEYDOWN has been fetched; the window it was fetched for, or nullptr when none came within
// `timeout_ms`. Wine gives a key to the window of the active thread that has the keyboard focus.
HWND WhereARealKeyGoes(HWND frame, int timeout_ms = 10'000);

// True when `window` is the browser's window or one of its descendants (the engine's own windows).
bool InsideBrowser(const ui::EmbeddedBrowser& browser, HWND window);

// The window where the page takes its keys: the innermost of the engine's windows, reached from the browser's
// own window (ours, not the engine's) through each window's first child. Null when the engine made none.
HWND EngineKeyWindow(const ui::EmbeddedBrowser& browser);

// The windows under the browser's own, a line each ("class handle", indented by depth, "*" at the focus), for
// failure messages.
std::string DescribeBrowserWindows(const ui::EmbeddedBrowser& browser);

// An active object as an engine names it when it takes its user interface up: it answers every keyboard
// message it is handed with `answer` and keeps a copy of each.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingActiveObject final : public IOleInPlaceActiveObject {
 public:
  static ComPtr<RecordingActiveObject> Create(HRESULT answer);

  const std::vector<MSG>& handed() const { return handed_; }
  // True once a WM_KEYDOWN of `key` was handed over.
  bool WasHandedKey(WPARAM key) const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

 private:
  explicit RecordingActiveObject(HRESULT answer) : answer_(answer) {}
  ~RecordingActiveObject() = default;

  ULONG references_ = 1;
  HRESULT answer_;
  std::vector<MSG> handed_;
};
#pragma GCC diagnostic pop

// Names `object` as the browser's active object the way an engine does on taking its user interface up: through
// the frame its in-place site gives it (IOleInPlaceFrame::SetActiveObject). Null withdraws it again.
void NameActiveObject(const ui::EmbeddedBrowser& browser, IOleInPlaceActiveObject* object);

}  // namespace tarsel::test
