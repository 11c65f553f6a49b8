// IOleClientSite: the engine's view of its container. The launcher has no document to save and no
// container to expose, so this part only confirms what the engine asks.
#pragma once

#include <ole2.h>

#include "ui/browser_win/site_part.h"

namespace tarsel::ui {

class ClientSite final : public SitePart<IOleClientSite> {
 public:
  using SitePart::SitePart;

  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
};

}  // namespace tarsel::ui
