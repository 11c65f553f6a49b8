#include "ui/browser_win/embedded_browser.h"

#include <ocidl.h>
#include <ole2.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform_win/com_ptr.h"
#include "platform_win/win32_error.h"
#include "ui/browser_win/browser_site.h"
#include "ui/browser_win/browser_window.h"

namespace tarsel::ui {
namespace {

// The engine's current address; empty when it has none.
std::wstring LocationUrl(IWebBrowser2* browser) {
  BSTR location = nullptr;
  std::wstring address;
  if (SUCCEEDED(browser->get_LocationURL(&location)) && location) address.assign(location, SysStringLen(location));
  SysFreeString(location);
  return address;
}

}  // namespace

struct EmbeddedBrowser::Host {
  Host() { LiveHosts().push_back(this); }
  ~Host() {
    std::erase(LiveHosts(), this);
    TearDown();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Every host alive on the UI thread, for the message loop's keyboard hand-over.
  static std::vector<Host*>& LiveHosts() {
    static std::vector<Host*> hosts;
    return hosts;
  }

  void Start(HWND parent, const RECT& bounds, DWORD host_flags, Events events);
  void TearDown();
  // Runs whenever our window gets the focus.
  void UiActivate();
  // What gets the keyboard's messages first: the object the engine named active when it took its user
  // interface up, or the engine itself when it named none (Wine's engine, once in place, never does).
  IOleInPlaceActiveObject* KeyboardTarget() const {
    IOleInPlaceActiveObject* named = site ? site->named_active_object() : nullptr;
    return named ? named : active_object.get();
  }

  std::optional<BrowserWindow> window;
  ComPtr<BrowserSite> site;
  ComPtr<IOleObject> engine;
  ComPtr<IWebBrowser2> web_browser;
  ComPtr<IOleInPlaceObject> in_place_object;
  ComPtr<IOleInPlaceActiveObject> active_object;
  ComPtr<IConnectionPoint> event_point;
  DWORD event_cookie = 0;
  bool client_site_set = false;
  // The address last given to Navigate, for a reload when the engine has no document to reload.
  std::wstring last_address;
};

void EmbeddedBrowser::Host::Start(HWND parent, const RECT& bounds, DWORD host_flags, Events events) {
  window.emplace(parent, bounds, [this] { UiActivate(); });
  site = BrowserSite::Create(window->get(), host_flags, std::move(events));

  ThrowIfFailed(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, engine.put_void()),
                "CoCreateInstance(WebBrowser)");
  ThrowIfFailed(engine->SetClientSite(site->client_site()), "IOleObject::SetClientSite");
  client_site_set = true;
  ThrowIfFailed(engine.As(web_browser), "QueryInterface(IWebBrowser2)");
  ThrowIfFailed(engine.As(in_place_object), "QueryInterface(IOleInPlaceObject)");
  ThrowIfFailed(engine.As(active_object), "QueryInterface(IOleInPlaceActiveObject)");

  // Events before activation, so that nothing the engine does from here on goes unheard.
  ComPtr<IConnectionPointContainer> points;
  ThrowIfFailed(engine.As(points), "QueryInterface(IConnectionPointContainer)");
  ThrowIfFailed(points->FindConnectionPoint(DIID_DWebBrowserEvents2, event_point.put()),
                "IConnectionPointContainer::FindConnectionPoint(DWebBrowserEvents2)");
  ThrowIfFailed(event_point->Advise(site->event_sink(), &event_cookie), "IConnectionPoint::Advise");

  RECT area = window->ClientRect();
  ThrowIfFailed(engine->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site->client_site(), 0, window->get(), &area),
                "IOleObject::DoVerb(OLEIVERB_INPLACEACTIVATE)");
}

void EmbeddedBrowser::Host::UiActivate() {
  if (!engine || !site || !client_site_set || site->ui_active()) return;
  RECT area = window->ClientRect();
  // Not examined: an engine that cannot take its user interface up still has its window, which gets the focus.
  engine->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site->client_site(), 0, window->get(), &area);
}

// The order matters: the engine must stop talking to us before it loses its site, and it must have let go
// of its own window before ours, its parent, goes. Every step runs whatever state creation reached.
void EmbeddedBrowser::Host::TearDown() {
  // 1. No more events: the sink is unhooked, and whatever the engine still sends reaches no callback.
  if (event_point && event_cookie) event_point->Unadvise(event_cookie);
  event_cookie = 0;
  event_point.reset();
  if (site) site->Detach();
  // 2. The engine leaves its place in our window and destroys its own windows.
  if (in_place_object) in_place_object->InPlaceDeactivate();
  // 3. The engine lets go of the site (it may still hold other references; they keep the site alive).
  if (engine && client_site_set) engine->SetClientSite(nullptr);
  client_site_set = false;
  // 4. The engine closes without saving anything: there is nothing of ours to save.
  if (engine) engine->Close(OLECLOSE_NOSAVE);
  // 5. Our references go; the engine object goes with the last of them.
  active_object.reset();
  in_place_object.reset();
  web_browser.reset();
  engine.reset();
  site.reset();
  // 6. Last, the child window that held the engine.
  window.reset();
}

EmbeddedBrowser::EmbeddedBrowser(HWND parent, const RECT& bounds, DWORD host_flags, Events events)
    : host_(std::make_unique<Host>()) {
  // When a step fails, host_ is destroyed on the way out and tears down what was made.
  host_->Start(parent, bounds, host_flags, std::move(events));
}

EmbeddedBrowser::~EmbeddedBrowser() = default;

void EmbeddedBrowser::Navigate(const std::wstring& url) {
  host_->last_address = url;
  BSTR address = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  if (!address) throw Win32Error("SysAllocStringLen", static_cast<unsigned long>(E_OUTOFMEMORY));
  VARIANT none;  // flags, target frame, post data and headers: all left out
  VariantInit(&none);
  const HRESULT hr = host_->web_browser->Navigate(address, &none, &none, &none, &none);
  SysFreeString(address);
  ThrowIfFailed(hr, "IWebBrowser2::Navigate");
}

void EmbeddedBrowser::Refresh() {
  const HRESULT hr = host_->web_browser->Refresh();
  if (SUCCEEDED(hr)) return;
  // The engine reloads only a document it shows. When none arrived (the page never loaded), the player's
  // "reload" still means asking for the page again: its address, as the engine knows it or as we gave it.
  std::wstring address = LocationUrl(host_->web_browser.get());
  if (address.empty()) address = host_->last_address;
  if (address.empty()) ThrowIfFailed(hr, "IWebBrowser2::Refresh");
  Navigate(address);
}

void EmbeddedBrowser::SetBounds(const RECT& bounds) {
  host_->window->Move(bounds);
  RECT area = host_->window->ClientRect();
  ThrowIfFailed(host_->in_place_object->SetObjectRects(&area, &area), "IOleInPlaceObject::SetObjectRects");
}

HWND EmbeddedBrowser::window() const { return host_->window->get(); }

void EmbeddedBrowser::TakeFocus() {
  if (!host_->window || GetFocus() == host_->window->KeyWindow()) return;
  SetFocus(host_->window->get());
}

void EmbeddedBrowser::FrameActivated(bool active) {
  if (IOleInPlaceActiveObject* target = host_->KeyboardTarget()) {
    const auto engine = ComPtr<IOleInPlaceActiveObject>::Retain(target);
    engine->OnFrameWindowActivate(active ? TRUE : FALSE);
  }
}

bool EmbeddedBrowser::PreTranslateMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  for (Host* host : Host::LiveHosts()) {
    IOleInPlaceActiveObject* target = host->KeyboardTarget();
    if (!target || !host->window || !host->window->Contains(msg.hwnd)) continue;
    // Held for the call: the engine may run page script that ends up tearing this host down.
    const auto engine = ComPtr<IOleInPlaceActiveObject>::Retain(target);
    return engine->TranslateAccelerator(&msg) == S_OK;
  }
  return false;
}

IWebBrowser2* EmbeddedBrowser::web_browser() const { return host_->web_browser.get(); }
IDocHostUIHandler* EmbeddedBrowser::ui_handler() const { return host_->site->ui_handler(); }
IOleCommandTarget* EmbeddedBrowser::command_target() const { return host_->site->command_target(); }
IDispatch* EmbeddedBrowser::event_sink() const { return host_->site->event_sink(); }
IOleInPlaceSite* EmbeddedBrowser::in_place_site() const { return host_->site->in_place_site(); }

}  // namespace tarsel::ui
