// The DWebBrowserEvents2 sink: the engine's events arrive as IDispatch::Invoke calls, and those the windows
// care about become the host's Events callbacks. A window of the engine's own never opens: the sink cancels
// every new-window event itself.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include "ui/browser_win/embedded_browser.h"
#include "ui/browser_win/site_part.h"

namespace tarsel::ui {

class EventSink final : public SiteLifetimePart<IDispatch> {
 public:
  EventSink(IUnknown& site, EmbeddedBrowser::Events events) : SiteLifetimePart(site), events_(std::move(events)) {}
  // After the host is torn down no callback runs any more, even if the engine still has events to give.
  void Detach() { events_ = {}; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* bad_argument) override;

 private:
  HRESULT BeforeNavigate2(const DISPPARAMS& params);
  HRESULT NavigateComplete2(const DISPPARAMS& params);
  HRESULT NewWindow3(const DISPPARAMS& params);
  HRESULT NewWindow2(const DISPPARAMS& params);

  EmbeddedBrowser::Events events_;
};

}  // namespace tarsel::ui
