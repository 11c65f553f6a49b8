// The event sink invoked through IDispatch exactly as the engine does, for the frame navigations that the
// engine here never makes itself (it parses no page), and for NavigateComplete2, which it never sends.
#include <windows.h>

#include <exdisp.h>
#include <exdispid.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text/texts.h"
#include "browser_fixture.h"
#include "core/text/error_text.h"
#include "platform_win/text.h"
#include "support/win/dialog_answerer.h"
#include "support/win/new_window_event.h"

namespace tarsel::test {
namespace {

using EventSinkTest = BrowserTest;

// Owns a variant for the length of a test.
struct Variant {
  Variant() { VariantInit(&value); }
  ~Variant() { VariantClear(&value); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT value;
};

void SetText(VARIANT& value, const wchar_t* text) {
  V_VT(&value) = VT_BSTR;
  V_BSTR(&value) = text ? SysAllocString(text) : nullptr;
}

void SetReference(VARIANTARG& argument, VARIANT& target) {
  V_VT(&argument) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&argument) = &target;
}

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel) as the engine passes it
// for a navigation in a frame: the arguments in reverse order, every one but the first by reference.
struct BeforeNavigate2Call {
  explicit BeforeNavigate2Call(IDispatch* frame) {
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = frame;
    SetText(url.value, L"http://game.example/frame.html");
    SetReference(args[5], url.value);
    V_VT(&flags.value) = VT_I4;
    V_I4(&flags.value) = 0x40;  // navigation inside a frame
    SetReference(args[4], flags.value);
    SetText(frame_name.value, L"gameFrame");
    SetReference(args[3], frame_name.value);
    SetReference(args[2], post_data.value);
    SetText(headers.value, L"Referer: http://game.example/\r\n");
    SetReference(args[1], headers.value);
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    params.rgvarg = args;
    params.cArgs = 7;
  }

  HRESULT InvokeOn(IDispatch* sink, DISPID id = DISPID_BEFORENAVIGATE2) {
    return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }

  Variant url, flags, frame_name, post_data, headers;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANTARG args[7] = {};
  DISPPARAMS params = {};
};

// What a new-window handler was given.
struct NewWindowSeen {
  std::wstring url;
  bool by_player;
  bool operator==(const NewWindowSeen&) const = default;
};

// A handler that records what it is given and sets the flag as told.
struct Recorder {
  ui::EmbeddedBrowser::Events Events() {
    ui::EmbeddedBrowser::Events events;
    events.before_navigate2 = [this](const std::wstring& url, bool& cancel) {
      urls.push_back(url);
      cancel_seen.push_back(cancel);
      if (set_cancel) cancel = *set_cancel;
    };
    events.navigate_complete2 = [this](const std::wstring& url) { completed.push_back(url); };
    events.new_window3 = [this](const std::wstring& url, bool by_player) { new_windows.push_back({url, by_player}); };
    return events;
  }
  std::vector<NewWindowSeen> new_windows;
  std::vector<std::wstring> urls;
  std::vector<bool> cancel_seen;
  std::vector<std::wstring> completed;
  std::optional<bool> set_cancel;
};

TEST_F(EventSinkTest, FrameNavigationDeliversTheAddressInEveryShape) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  const wchar_t kAddress[] = L"http://game.example/sel/server_list_pc?zone=\u4e1c\u533a&id=3";
  BSTR shared = SysAllocString(kAddress);

  struct Case {
    const char* shape;
    void (*shape_url)(BeforeNavigate2Call&, BSTR&);
    std::wstring expected;
  };
  const Case cases[] = {
      {"variant by reference holding a BSTR (the engine's own)",
       [](BeforeNavigate2Call& call, BSTR& text) { SetText(call.url.value, text); }, kAddress},
      {"BSTR directly",
       [](BeforeNavigate2Call& call, BSTR& text) {
         VariantClear(&call.args[5]);
         SetText(call.args[5], text);
       },
       kAddress},
      {"BSTR by reference",
       [](BeforeNavigate2Call& call, BSTR& text) {
         V_VT(&call.args[5]) = VT_BYREF | VT_BSTR;
         V_BSTRREF(&call.args[5]) = &text;
       },
       kAddress},
      {"variant by reference holding a BSTR by reference",
       [](BeforeNavigate2Call& call, BSTR& text) {
         VariantClear(&call.url.value);
         V_VT(&call.url.value) = VT_BYREF | VT_BSTR;
         V_BSTRREF(&call.url.value) = &text;
       },
       kAddress},
      {"null BSTR", [](BeforeNavigate2Call& call, BSTR&) { SetText(call.url.value, nullptr); }, L""},
      {"empty variant", [](BeforeNavigate2Call& call, BSTR&) { VariantClear(&call.url.value); }, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    recorder.urls.clear();
    BeforeNavigate2Call call(browser->web_browser());
    VariantClear(&call.url.value);
    c.shape_url(call, shared);
    EXPECT_EQ(call.InvokeOn(browser->event_sink()), S_OK);
    if (V_VT(&call.args[5]) == VT_BSTR) VariantClear(&call.args[5]);  // a copy of its own
    ASSERT_EQ(recorder.urls.size(), 1u);
    EXPECT_EQ(recorder.urls[0], c.expected);
  }
  SysFreeString(shared);
}

TEST_F(EventSinkTest, CancelFlagIsWrittenOnlyWhenTheHandlerSetsIt) {
  struct Case {
    const char* name;
    VARIANT_BOOL before;
    std::optional<bool> handler_sets;
    VARIANT_BOOL after;
  } cases[] = {
      {"left alone", VARIANT_FALSE, std::nullopt, VARIANT_FALSE},
      {"left alone when already cancelled", VARIANT_TRUE, std::nullopt, VARIANT_TRUE},
      {"set", VARIANT_FALSE, true, VARIANT_TRUE},
      {"cleared", VARIANT_TRUE, false, VARIANT_FALSE},
  };
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.cancel_seen.clear();
    recorder.set_cancel = c.handler_sets;
    BeforeNavigate2Call call(browser->web_browser());
    call.cancel = c.before;
    EXPECT_EQ(call.InvokeOn(browser->event_sink()), S_OK);
    ASSERT_EQ(recorder.cancel_seen.size(), 1u);
    EXPECT_EQ(recorder.cancel_seen[0], c.before != VARIANT_FALSE);
    EXPECT_EQ(call.cancel, c.after);
  }
}

TEST_F(EventSinkTest, NavigateComplete2ReachesItsCallback) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  Variant url;
  SetText(url.value, L"http://game.example/game/server_list_pc?x=1");
  VARIANTARG args[2] = {};
  SetReference(args[0], url.value);  // URL
  V_VT(&args[1]) = VT_DISPATCH;      // pDisp
  V_DISPATCH(&args[1]) = browser->web_browser();
  DISPPARAMS params = {args, nullptr, 2, 0};
  EXPECT_EQ(browser->event_sink()->Invoke(DISPID_NAVIGATECOMPLETE2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                          &params, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(recorder.completed, std::vector<std::wstring>{L"http://game.example/game/server_list_pc?x=1"});
  EXPECT_TRUE(recorder.urls.empty());
}

TEST_F(EventSinkTest, OtherEventsAndMalformedCallsReachNoCallback) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  BeforeNavigate2Call call(browser->web_browser());
  for (DISPID other : {DISPID_DOCUMENTCOMPLETE, DISPID_NAVIGATEERROR, DISPID_DOWNLOADBEGIN, DISPID_STATUSTEXTCHANGE})
    EXPECT_EQ(call.InvokeOn(browser->event_sink(), other), S_OK);
  call.params.cArgs = 6;  // one argument short: the positions mean nothing any more
  EXPECT_NE(call.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_NE(browser->event_sink()->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                          nullptr, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(recorder.urls.empty());
  EXPECT_TRUE(recorder.completed.empty());
  EXPECT_TRUE(recorder.new_windows.empty());
}

TEST_F(EventSinkTest, SinkIsAnEventInterfaceOfItsOwn) {
  auto browser = MakeBrowser();
  IDispatch* sink = browser->event_sink();
  for (const IID& iid : {IID_IUnknown, IID_IDispatch, DIID_DWebBrowserEvents2}) {
    void* out = nullptr;
    ASSERT_EQ(sink->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(sink));
    static_cast<IUnknown*>(out)->Release();
  }
  void* out = nullptr;
  EXPECT_EQ(sink->QueryInterface(IID_IDocHostUIHandler, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// The hand-off runs inside the engine's event; what it throws goes to the error box and the engine's call
// returns normally. The box is answered by a helper thread (it returns about 2 s after its OK under Wine).
TEST_F(EventSinkTest, ExceptionInAHandlerEndsInTheErrorBoxNotInTheEngine) {
  const std::string message = "\xE4\xBA\xA4\xE6\x8E\xA5\xE5\xA4\xB1\xE8\xB4\xA5: server_list_pc";  // 交接失败
  int calls = 0;
  auto browser = MakeBrowser(OnBeforeNavigate2([&](const std::wstring&, bool& cancel) {
    ++calls;
    cancel = true;  // not reached: the throw comes first
    throw std::runtime_error(message);
  }));
  DialogAnswerer answerer(Widen(kApplicationTitle), IDOK);
  BeforeNavigate2Call call(browser->web_browser());
  EXPECT_EQ(call.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(call.cancel, VARIANT_FALSE);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].caption, Widen(kApplicationTitle));
  EXPECT_EQ(answered[0].texts, std::vector<std::wstring>{Widen(WithFullStop(message))});
}

// The player's act is the engine's user-initiated flag and nothing else, in whichever integer the engine passes
// the flags; the engine's own window is refused in every case.
TEST_F(EventSinkTest, NewWindow3IsCancelledAndDeliversTheAddressAndWhetherThePlayerAsked) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  const std::wstring address = L"https://pay.example/top-up?zone=\u4e1c\u533a&id=3";
  struct Case {
    const char* what;
    unsigned long flags;
    VARTYPE type;
    bool by_player;
  };
  const Case cases[] = {
      {"no flags", 0, VT_I4, false},
      {"user-initiated", kUserInitiatedFlag, VT_I4, true},
      {"user-initiated, unsigned", kUserInitiatedFlag, VT_UI4, true},
      {"user-initiated, the first window of the page (NWMF_FIRST)", kUserInitiatedFlag | 0x4, VT_I4, true},
      {"every flag", 0xFFFFFFFF, VT_UI4, true},
      {"every flag but user-initiated", ~kUserInitiatedFlag, VT_I4, false},
      {"every flag but user-initiated, unsigned", ~kUserInitiatedFlag, VT_UI4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.new_windows.clear();
    NewWindow3Event event(address, c.flags, c.type);
    EXPECT_EQ(event.InvokeOn(browser->event_sink()), S_OK);
    EXPECT_EQ(event.cancel, VARIANT_TRUE);
    EXPECT_EQ(event.new_window, nullptr);  // no window of ours offered to the engine either
    EXPECT_EQ(recorder.new_windows, (std::vector<NewWindowSeen>{{address, c.by_player}}));
  }
  EXPECT_TRUE(recorder.urls.empty());
}

TEST_F(EventSinkTest, NewWindow3FlagsInOtherShapesCountAsNoFlagsUnlessTheyHoldTheNumber) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  struct Case {
    const char* what;
    void (*shape)(VARIANTARG& flags, VARIANT& held);
    bool by_player;
  };
  const Case cases[] = {
      {"a variant by reference holding the number",
       [](VARIANTARG& flags, VARIANT& held) {
         V_VT(&held) = VT_I4;
         V_I4(&held) = static_cast<LONG>(kUserInitiatedFlag);
         V_VT(&flags) = VT_BYREF | VT_VARIANT;
         V_VARIANTREF(&flags) = &held;
       },
       true},
      {"text",
       [](VARIANTARG& flags, VARIANT&) {
         V_VT(&flags) = VT_BSTR;
         V_BSTR(&flags) = SysAllocString(L"2");
       },
       false},
      {"empty", [](VARIANTARG& flags, VARIANT&) { V_VT(&flags) = VT_EMPTY; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder.new_windows.clear();
    NewWindow3Event event(L"http://game.example/register.html", kUserInitiatedFlag);
    VARIANT held;
    VariantInit(&held);
    c.shape(event.flags_argument(), held);
    EXPECT_EQ(event.InvokeOn(browser->event_sink()), S_OK);
    EXPECT_EQ(event.cancel, VARIANT_TRUE);
    ASSERT_EQ(recorder.new_windows.size(), 1u);
    EXPECT_EQ(recorder.new_windows[0].by_player, c.by_player);
  }
}

TEST_F(EventSinkTest, ANewWindowIsCancelledForAHostWithoutAHandler) {
  auto browser = MakeBrowser();
  NewWindow3Event asked(L"http://game.example/register.html", kUserInitiatedFlag);
  EXPECT_EQ(asked.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_EQ(asked.cancel, VARIANT_TRUE);
  NewWindow3Event unasked(L"http://ads.example/popup.html", 0);
  EXPECT_EQ(unasked.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_EQ(unasked.cancel, VARIANT_TRUE);
}

// Without NewWindow3 the engine says neither where the window would go nor who asked: it is refused, and no
// callback hears of it.
TEST_F(EventSinkTest, NewWindow2IsCancelledAndReachesNoCallback) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  NewWindow2Event event;
  EXPECT_EQ(event.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_EQ(event.cancel, VARIANT_TRUE);
  EXPECT_EQ(event.new_window, nullptr);
  EXPECT_TRUE(recorder.new_windows.empty());
  EXPECT_TRUE(recorder.urls.empty());
}

TEST_F(EventSinkTest, MalformedNewWindowCallsReachNoCallback) {
  Recorder recorder;
  auto browser = MakeBrowser(recorder.Events());
  NewWindow3Event short_one(L"http://game.example/register.html", kUserInitiatedFlag);
  short_one.params.cArgs = 4;  // one argument short: the positions mean nothing any more
  EXPECT_NE(short_one.InvokeOn(browser->event_sink()), S_OK);
  NewWindow2Event long_one;
  long_one.params.cArgs = 1;
  EXPECT_NE(long_one.InvokeOn(browser->event_sink()), S_OK);
  for (DISPID id : {DISPID_NEWWINDOW3, DISPID_NEWWINDOW2})
    EXPECT_NE(browser->event_sink()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, nullptr, nullptr,
                                            nullptr, nullptr),
              S_OK);
  EXPECT_TRUE(recorder.new_windows.empty());
}

// A handler that fails (no browser set up for the scheme) ends in the error box; the engine's window stays refused.
TEST_F(EventSinkTest, ANewWindowStaysCancelledWhenItsHandlerThrows) {
  const std::string message = "ShellExecuteW: no browser";
  int calls = 0;
  ui::EmbeddedBrowser::Events events;
  events.new_window3 = [&](const std::wstring&, bool) {
    ++calls;
    throw std::runtime_error(message);
  };
  auto browser = MakeBrowser(std::move(events));
  DialogAnswerer answerer(Widen(kApplicationTitle), IDOK);
  NewWindow3Event event(L"http://game.example/register.html", kUserInitiatedFlag);
  EXPECT_EQ(event.InvokeOn(browser->event_sink()), S_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.cancel, VARIANT_TRUE);
  const auto answered = answerer.Answered();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].texts, std::vector<std::wstring>{Widen(WithFullStop(message))});
}

}  // namespace
}  // namespace tarsel::test
