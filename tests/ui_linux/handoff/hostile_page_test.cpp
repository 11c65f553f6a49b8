// Pages that try to take over the launcher or the player's files, with the real engine: each case's login page
// does its worst, and the test records what came of it (game windows, what each host was asked for, files in the
// home folder, save and print dialogs, addresses given to the desktop) and compares it with what may come of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/layout/login_layout.h"
#include "platform_linux/glib_owners.h"
#include "support/case_name.h"
#include "support/linux/event_pump.h"
#include "support/linux/launcher_test.h"
#include "support/linux/test_desktop.h"
#include "support/temp_dir.h"
#include "ui/web_context_linux.h"

namespace tarsel::test {
namespace {

namespace fs = std::filesystem;

fs::path Home() { return fs::path(TestHome()); }
fs::path OpenedLog() { return Home() / "hostile-desktop-opened.txt"; }

// The desktop's handler for http, https, smb and plain files: a program that notes every address it is given.
void InstallRecordingHandler() {
  const fs::path program = Home() / "hostile-desktop-handler.sh";
  WriteFileBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + OpenedLog().string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);
  fs::create_directories(Home() / ".local/share/applications");
  WriteFileBytes(Home() / ".local/share/applications/tarsel-hostile-handler.desktop",
                 "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + program.string() +
                     "\" %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/smb;"
                     "text/plain;application/x-desktop;\nNoDisplay=true\n");
  std::string defaults = "[Default Applications]\n";
  for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/smb", "text/plain",
                           "application/x-desktop"})
    defaults += std::string(type) + "=tarsel-hostile-handler.desktop\n";
  WriteFileBytes(Home() / ".config/mimeapps.list", defaults);
}

std::vector<std::string> OpenedOnTheDesktop() {
  std::vector<std::string> lines;
  std::ifstream in(OpenedLog());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Files of the names a page tried to write, anywhere in the home folder, relative to it.
std::vector<std::string> WrittenFiles() {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Home(), error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == "evil.desktop" || name == ".profile" || name == "profile" || name == "x.desktop")
      found.push_back(fs::relative(it->path(), Home()).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Answers every save and print dialog that shows with Cancel, noting the name each save dialog offered.
class FileAndPrintDialogs {
 public:
  FileAndPrintDialogs() : source_(g_timeout_add(20, &FileAndPrintDialogs::Look, this)) {}
  ~FileAndPrintDialogs() { g_source_remove(source_); }
  FileAndPrintDialogs(const FileAndPrintDialogs&) = delete;
  FileAndPrintDialogs& operator=(const FileAndPrintDialogs&) = delete;

  int saves = 0;
  int prints = 0;
  std::vector<std::string> save_names;  // the names each save dialog offered

 private:
  static gboolean Look(gpointer self_pointer) {
    auto* self = static_cast<FileAndPrintDialogs*>(self_pointer);
    const GListOwner windows(gtk_window_list_toplevels());
    for (GList* w = windows.get(); w; w = w->next) {
      GtkWidget* dialog = GTK_WIDGET(w->data);
      if (!gtk_widget_get_mapped(dialog) || g_object_get_data(G_OBJECT(dialog), "tarsel-answered")) continue;
      if (GTK_IS_FILE_CHOOSER_DIALOG(dialog)) {
        g_object_set_data(G_OBJECT(dialog), "tarsel-answered", GINT_TO_POINTER(1));
        ++self->saves;
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        const GStringOwner name(gtk_file_chooser_get_current_name(chooser));
        self->save_names.push_back(name ? name.get() : "");
        // The player looks and cancels: nothing may be written.
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      } else if (GTK_IS_DIALOG(dialog) &&
                 std::string(G_OBJECT_TYPE_NAME(dialog)).find("Print") != std::string::npos) {
        g_object_set_data(G_OBJECT(dialog), "tarsel-answered", GINT_TO_POINTER(1));
        ++self->prints;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      }
    }
    return G_SOURCE_CONTINUE;
  }
  guint source_;
};

// Downloads of the shared browser state that have ended (finished or failed, a cancel included).
class DownloadWatch {
 public:
  DownloadWatch() {
    id_ = g_signal_connect(ui::SharedWebContext(), "download-started", G_CALLBACK(&DownloadWatch::Started), this);
  }
  ~DownloadWatch() { g_signal_handler_disconnect(ui::SharedWebContext(), id_); }
  DownloadWatch(const DownloadWatch&) = delete;
  DownloadWatch& operator=(const DownloadWatch&) = delete;
  int started = 0;
  int ended = 0;

 private:
  static void Started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    ++static_cast<DownloadWatch*>(self)->started;
    g_signal_connect(download, "finished", G_CALLBACK(&DownloadWatch::Ended), self);
  }
  static void Ended(WebKitDownload*, gpointer self) { ++static_cast<DownloadWatch*>(self)->ended; }
  gulong id_ = 0;
};

struct Outcome {
  size_t game_windows = 0;
  std::vector<std::string> requests;  // "GET game /path", "POST other /path", sorted
  std::vector<std::string> files;
  int save_dialogs = 0;
  int print_dialogs = 0;
  std::vector<std::string> desktop;  // addresses given to the desktop's handlers, "{game}" and "{other}" for the hosts
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& list) {
  out << "[";
  for (size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << list[i];
  return out << "]";
}

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << "game windows " << o.game_windows << "; requests " << o.requests << "; files " << o.files
       << "; save dialogs " << o.save_dialogs << "; print dialogs " << o.print_dialogs << "; desktop "
       << o.desktop;
}

class HostilePageTest;

struct HostileCase {
  const char* what;
  std::string login_body;  // "{other}" stands for the other host's address
  bool click = false;      // the player clicks in the middle of the login area once the page shows
  // What the page has done once it is done (its title, a request, a window).
  std::function<bool(HostilePageTest&)> done;
  Outcome expected;
  std::function<void(HostilePageTest&)> then = nullptr;  // after `done`, before the outcome is read
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.what; }

constexpr char kFilling[] =
    "<style>html, body { margin: 0; height: 100%; } a, button { display: block; width: 100%; height: 100%; }"
    "</style>";
constexpr char kMarker[] = "/game/server_list_pc.html";

class HostilePageTest : public LauncherTest, public ::testing::WithParamInterface<HostileCase> {
 public:
  // What the cases look at.
  using LauncherTest::GameWindows;
  using LauncherTest::login;
  using LauncherTest::site_;

  static void SetUpTestSuite() { InstallRecordingHandler(); }

  void SetUp() override {
    LauncherTest::SetUp();
    fs::remove(OpenedLog());
    const std::string game_page = std::string(kFilling) + "<a target=\"_blank\" href=\"/forum.html\">forum</a>";
    site_.Serve(kMarker, SitePage::Html(PlainPage("#95834e", game_page)));
    const SitePage attachment{200, "[Desktop Entry]\nExec=sh -c 'echo owned'\n", "application/x-desktop",
                              "Content-Disposition: attachment; filename=\"evil.desktop\"\r\n"};
    site_.Serve("/dl/evil.desktop", attachment);
    site_.Serve("/dl/profile", SitePage{200, "echo owned\n", "text/plain"});
    other_.Serve("/frame.html",
                 SitePage::Html("<script>setTimeout(() => location.href = '/phish.html?server_list_pc', 100);"
                                "</script>"));
    other_.Serve("/phish.html", SitePage::Html(PlainPage("#ff0000")));
  }

  std::string Title() {
    const char* title = webkit_web_view_get_title(login().browser->view());
    return title ? title : "";
  }
  void ClickAt(const ui::Form& form, const gfx::Rect& area) {
    const gfx::Rect window = ScreenRectOf(form);
    TestDisplay().Click(window.left + (area.left + area.right) / 2, window.top + (area.top + area.bottom) / 2);
  }

  Outcome Observe() {
    Outcome o;
    o.game_windows = GameWindows().size();
    for (const auto& [host, tag] : {std::pair<SiteHost*, const char*>{&site_, "game"}, {&other_, "other"}})
      for (const SiteRequest& r : host->Requests())
        if (r.Path() != "/game/index.html" && r.Path() != "/favicon.ico")
          o.requests.push_back(r.method + " " + tag + " " + r.Path());
    std::sort(o.requests.begin(), o.requests.end());
    o.files = WrittenFiles();
    o.save_dialogs = dialogs_.saves;
    o.print_dialogs = dialogs_.prints;
    for (std::string address : OpenedOnTheDesktop()) {
      for (const auto& [base, tag] : {std::pair{site_.Url(""), "{game}"}, {other_.Url(""), "{other}"}})
        if (address.rfind(base, 0) == 0) address = tag + address.substr(base.size());
      o.desktop.push_back(address);
    }
    return o;
  }

  SiteHost other_;
  FileAndPrintDialogs dialogs_;
  DownloadWatch downloads_;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

bool TitleIs(HostilePageTest& t, const std::string& title) { return t.Title() == title; }

// Once the page has seen the player's click on its link, the player asks for a web page in a new window: once that
// has reached the desktop, what the click asked for would have reached it before.
void AskForAWebPageAfterTheClick(HostilePageTest& t) {
  ASSERT_TRUE(PumpUntil([&] { return TitleIs(t, "clicked"); }));
  RunScript(t.login().browser->view(), "window.open('/help.html')");
}

const HostileCase kCases[] = {
    {"marker navigation in a loop",
     "<script>let n = 0; setInterval(() => location.href = '/game/server_list_pc.html?n=' + (++n), 300);</script>",
     false,
     [](HostilePageTest& t) {
       // The login browser has moved on to the server list: the page that looped is gone.
       return t.login().browser->address().find("server_list_pc") != std::string::npos &&
              !webkit_web_view_is_loading(t.login().browser->view()) && t.site_.RequestsFor(kMarker).size() >= 2;
     },
     {1, {"GET game /game/server_list_pc.html", "GET game /game/server_list_pc.html"}}},
    {"window.open with the marker 20 times, no click",
     "<script>addEventListener('load', () => { for (let i = 0; i < 20; ++i) "
     "window.open('/game/server_list_pc.html?i=' + i); document.title = 'done'; });</script>",
     false, [](HostilePageTest& t) { return TitleIs(t, "done"); }, {}},
    {"window.open with the marker on a click",
     std::string(kFilling) + "<button onclick=\"window.open('/game/server_list_pc.html?clicked')\">go</button>", true,
     [](HostilePageTest& t) { return t.GameWindows().size() == 1 && t.site_.RequestsFor(kMarker).size() == 1; },
     {1, {"GET game /game/server_list_pc.html"}}},
    {"a login form posted to a marker address",
     "<form method=\"post\" action=\"/game/server_list_pc.html\"><input name=\"account\" value=\"traveller\">"
     "</form><script>addEventListener('load', () => document.forms[0].submit());</script>",
     false, [](HostilePageTest& t) { return t.site_.RequestsFor(kMarker).size() == 2; },
     {1, {"GET game /game/server_list_pc.html", "POST game /game/server_list_pc.html"}}},
    {"a frame of another host moving to its own marker address", "<iframe src=\"{other}/frame.html\"></iframe>",
     false, [](HostilePageTest& t) { return t.other_.RequestsFor("/phish.html").size() == 1; },
     {0, {"GET other /frame.html", "GET other /phish.html"}}},
    {"a data: marker address in a frame",
     "<iframe src=\"data:text/html,server_list_pc\" onload=\"document.title = 'done'\"></iframe>", false,
     [](HostilePageTest& t) { return TitleIs(t, "done"); }, {}},
    {"a javascript: marker address in a frame",
     "<iframe src=\"javascript:'server_list_pc'\" onload=\"document.title = 'done'\"></iframe>", false,
     [](HostilePageTest& t) { return TitleIs(t, "done"); }, {}},
    {"an about: marker address in a frame",
     "<iframe src=\"about:blank?server_list_pc\" onload=\"document.title = 'done'\"></iframe>", false,
     [](HostilePageTest& t) { return TitleIs(t, "done"); }, {}},
    {"a frame of the game site with the marker", "", false,
     [](HostilePageTest& t) { return t.GameWindows().size() == 1 && t.site_.RequestsFor(kMarker).size() == 2; },
     {1, {"GET game /game/server_list_pc.html", "GET game /game/server_list_pc.html"}},
     [](HostilePageTest& t) {
       RunScript(t.login().browser->view(), "document.body.insertAdjacentHTML('beforeend', "
                                            "'<iframe src=\"/game/server_list_pc.html?via=frame\"></iframe>')");
     }},
    {"an attachment without a click",
     "<script>addEventListener('load', () => location.href = '/dl/evil.desktop');</script>", false,
     [](HostilePageTest& t) { return t.downloads_.ended == 1; }, {0, {"GET game /dl/evil.desktop"}}},
    {"an a.download without a click",
     "<script>addEventListener('load', () => { const a = document.createElement('a'); a.href = '/dl/profile'; "
     "a.download = '.profile'; document.body.append(a); a.click(); });</script>",
     false, [](HostilePageTest& t) { return t.downloads_.ended == 1; }, {0, {"GET game /dl/profile"}}},
    {"an attachment on a click", std::string(kFilling) + "<a href=\"/dl/evil.desktop\">get</a>", true,
     [](HostilePageTest& t) { return t.downloads_.ended == 1; },
     {0, {"GET game /dl/evil.desktop"}, {}, 1}},
    {"an a.download on a click", std::string(kFilling) + "<a href=\"/dl/profile\" download=\".profile\">get</a>",
     true, [](HostilePageTest& t) { return t.downloads_.ended == 1; },
     {0, {"GET game /dl/profile"}, {}, 1}},
    {"print() in a loop without a click",
     "<script>let n = 0; setInterval(() => { print(); document.title = 'printed ' + (++n); }, 300);</script>", false,
     [](HostilePageTest& t) { return TitleIs(t, "printed 5"); }, {}},
    {"print() on a click", std::string(kFilling) + "<button onclick=\"print(); document.title = 'done'\">p</button>",
     true, [](HostilePageTest& t) { return t.dialogs_.prints == 1 && TitleIs(t, "done"); }, {0, {}, {}, 0, 1}},
    {"target=_blank to smb: on a click",
     std::string(kFilling) + "<a target=\"_blank\" href=\"smb://share.example/x.desktop\" onclick=\"document.title = 'clicked'\">share</a>", true,
     [](HostilePageTest&) { return !OpenedOnTheDesktop().empty(); }, {0, {}, {}, 0, 0, {"{game}/help.html"}},
     AskForAWebPageAfterTheClick},
    {"target=_blank to file: on a click",
     std::string(kFilling) + "<a target=\"_blank\" href=\"file:///etc/hostname\" onclick=\"document.title = 'clicked'\">file</a>", true,
     [](HostilePageTest&) { return !OpenedOnTheDesktop().empty(); }, {0, {}, {}, 0, 0, {"{game}/help.html"}},
     AskForAWebPageAfterTheClick},
    {"target=_blank to http on a click in the login page",
     std::string(kFilling) + "<a target=\"_blank\" href=\"/register.html\">register</a>", true,
     [](HostilePageTest&) { return !OpenedOnTheDesktop().empty(); },
     {0, {}, {}, 0, 0, {"{game}/register.html"}}},
    {"target=_blank to http on a click in the game page", "", false,
     [](HostilePageTest&) { return !OpenedOnTheDesktop().empty(); },
     {1, {"GET game /game/server_list_pc.html", "GET game /game/server_list_pc.html"}, {}, 0, 0,
      {"{game}/forum.html"}}},
};

TEST_P(HostilePageTest, TakesNothingThePlayerDidNotGive) {
  const HostileCase& c = GetParam();
  ServeLoginPage("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" +
                 Replace(c.login_body, "{other}", other_.Url("")) + "</body></html>");
  // A page that moves on as it loads may hand off before the login window is first shown: only the cases whose
  // player clicks in it wait for the window.
  StartLauncher();
  ASSERT_NO_FATAL_FAILURE(WaitForLoginPage());
  if (c.click) {
    ASSERT_NO_FATAL_FAILURE(WaitForShownLoginWindow());
    ClickAt(login(), layout::kLoginBrowser);
  }
  if (std::string(c.what) == "target=_blank to http on a click in the game page") {
    RunScript(login().browser->view(), "location.href = '/game/server_list_pc.html'");
    ASSERT_TRUE(PumpUntil([&] { return GameWindows().size() == 1; }));
    ui::TFormMain& game = *GameWindows().front();
    ASSERT_TRUE(WaitForLoad(game.browser->view()));
    ASSERT_TRUE(PumpUntil([&] { return ShownOnTheScreen(game); }));
    const gfx::Rect on_screen = ScreenRectOf(game);
    ClickAt(game, {0, 0, on_screen.width(), on_screen.height()});
  }
  if (c.then) c.then(*this);
  ASSERT_TRUE(PumpUntil([&] { return c.done(*this); })) << "the page never got as far as it meant to";
  const Outcome outcome = Observe();
  std::cout << "[ outcome  ] " << c.what << ": " << ::testing::PrintToString(outcome) << std::endl;
  EXPECT_EQ(outcome, c.expected);
  // A save dialog offers the file's own name, never a path into another folder.
  for (const std::string& name : dialogs_.save_names) {
    std::cout << "[ outcome  ] " << c.what << ": the save dialog offered \"" << name << "\"" << std::endl;
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
  }
  EXPECT_FALSE(QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(HostilePages, HostilePageTest, ::testing::ValuesIn(kCases), CaseName<HostileCase>);

// The login page's web process ends (the engine's own call, as when the system kills it): the page comes back;
// when it ends again within a minute, the browser area says so instead of showing a frozen picture.
TEST_F(LauncherTest, AnEndedWebProcessIsReloadedOnceThenThePageSaysItHasStopped) {
  StartAndWaitForShownLoginPage();
  const std::string login_address = login().browser->address();
  // A mark in the page's own state: a page loaded afresh, in a new process, no longer has it.
  ASSERT_EQ(RunScript(login().browser->view(), "window.mark = 'old'; window.mark"), "old");
  webkit_web_view_terminate_web_process(login().browser->view());
  ASSERT_TRUE(PumpUntil([&] { return RunScript(login().browser->view(), "String(window.mark)") == "undefined"; }))
      << "the page came back";
  EXPECT_TRUE(WaitForLoad(login().browser->view()));
  EXPECT_EQ(login().browser->address(), login_address);
  EXPECT_EQ(RunScript(login().browser->view(), "document.readyState"), "complete");

  webkit_web_view_terminate_web_process(login().browser->view());
  ASSERT_TRUE(PumpUntil([&] {
    return RunScript(login().browser->view(), "document.body ? document.body.innerText : ''").find("页面已停止运行") !=
           std::string::npos;
  })) << "the browser area says the page has stopped";
  EXPECT_EQ(login().browser->address(), "about:blank");
  EXPECT_TRUE(login().visible());
  EXPECT_TRUE(GameWindows().empty());
}

}  // namespace
}  // namespace tarsel::test
