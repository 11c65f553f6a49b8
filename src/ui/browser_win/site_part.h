// The parts of the browser site share one reference count: the site object's. The engine may hold any of
// them for as long as it likes, and each reference keeps the whole site (and every other part) alive.
#pragma once

#include <unknwn.h>

namespace tarsel::ui {

// COM objects are never deleted through an interface pointer (only Release ends one), so the interfaces'
// non-virtual destructors are no hazard here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A part that belongs to the site's COM identity: QueryInterface, AddRef and Release go to the site.
template <typename Interface>
class SitePart : public Interface {
 public:
  explicit SitePart(IUnknown& site) : site_(site) {}
  SitePart(const SitePart&) = delete;
  SitePart& operator=(const SitePart&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return site_.QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return site_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return site_.Release(); }

 protected:
  ~SitePart() = default;

 private:
  IUnknown& site_;
};

// A part with a COM identity of its own (the frame, the event sink) whose lifetime is still the site's:
// QueryInterface answers only the part's own interfaces, references count on the site.
template <typename Interface>
class SiteLifetimePart : public Interface {
 public:
  explicit SiteLifetimePart(IUnknown& site) : site_(site) {}
  SiteLifetimePart(const SiteLifetimePart&) = delete;
  SiteLifetimePart& operator=(const SiteLifetimePart&) = delete;

  ULONG STDMETHODCALLTYPE AddRef() override { return site_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return site_.Release(); }

 protected:
  ~SiteLifetimePart() = default;
  // For QueryInterface: hands out this part, with a reference, as the interface asked for.
  HRESULT Give(void** out) {
    *out = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }

 private:
  IUnknown& site_;
};

#pragma GCC diagnostic pop

}  // namespace tarsel::ui
