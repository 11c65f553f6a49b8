// The engine's new-window events as it raises them through a browser's event sink: IDispatch::Invoke with the
// arguments it passes, in DISPPARAMS' reverse order. The engine here parses no page and so never raises them
// itself.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <string>

namespace tarsel::test {

// NWMF_USERINITIATED, as the engine's documentation gives it: the player's click or key asked for the window.
inline constexpr unsigned long kUserInitiatedFlag = 0x2;

// NewWindow3(ppDisp [in, out], Cancel [in, out], dwFlags, bstrUrlContext, bstrUrl): the window slot and the
// cancel flag by reference, the flags as a 32-bit integer of `flags_type` (VT_I4 or VT_UI4), the addresses as
// BSTRs.
class NewWindow3Event {
 public:
  NewWindow3Event(const std::wstring& url, unsigned long flags, VARTYPE flags_type = VT_I4,
                  const std::wstring& opener = L"http://game.example/game/index.html");
  ~NewWindow3Event();
  NewWindow3Event(const NewWindow3Event&) = delete;
  NewWindow3Event& operator=(const NewWindow3Event&) = delete;

  HRESULT InvokeOn(IDispatch* sink);
  VARIANTARG& flags_argument() { return args_[2]; }

  // What the sink left in the engine's slots.
  VARIANT_BOOL cancel = VARIANT_FALSE;
  IDispatch* new_window = nullptr;
  DISPPARAMS params = {};

 private:
  VARIANTARG args_[5] = {};
};

// NewWindow2(ppDisp [in, out], Cancel [in, out]): what an engine without NewWindow3 raises, with no address and
// no flags.
class NewWindow2Event {
 public:
  NewWindow2Event();
  NewWindow2Event(const NewWindow2Event&) = delete;
  NewWindow2Event& operator=(const NewWindow2Event&) = delete;

  HRESULT InvokeOn(IDispatch* sink);

  VARIANT_BOOL cancel = VARIANT_FALSE;
  IDispatch* new_window = nullptr;
  DISPPARAMS params = {};

 private:
  VARIANTARG args_[2] = {};
};

}  // namespace tarsel::test
