// startup_probe <program> [--login-page]: starts a program and reports, in milliseconds from its start, when a
// window of the login window's size (719 x 418) of that process was mapped on the X display and, with
// --login-page, when the login page had loaded: the probe serves the demo login page itself (with a line of script
// that asks for /loaded once the page has loaded) and an empty update manifest, and points the program at them
// (TARSEL_GAME_HOST, TARSEL_DOWNLOAD_HOST: the launcher, and the plain web window that is its floor). Then it reads the peak memory of the program's processes (the program and every process
// under it: the browser engine's web and network processes) and ends them.
// Output, one line: map_ms page_ms ui_peak_kib all_peaks_kib all_pss_kib processes
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/site_host.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long PidOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// The value of a "Name: value kB" line of a /proc status-like file, 0 when absent.
long KibField(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  return 0;
}

long ParentOf(long pid) { return KibField("/proc/" + std::to_string(pid) + "/status", "PPid"); }

// `root` and every process below it.
std::vector<long> ProcessTree(long root) {
  std::set<long> tree{root};
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const long pid = std::atol(name.c_str());
      if (!tree.count(pid) && tree.count(ParentOf(pid))) grew = tree.insert(pid).second || grew;
    }
  }
  return {tree.begin(), tree.end()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_probe <program> [--login-page]\n");
    return 2;
  }
  const bool login_page = argc > 2 && std::strcmp(argv[2], "--login-page") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_probe: no X display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  tarsel::test::SiteHost site;
  tarsel::test::SiteHost download;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  if (login_page) {
    std::ifstream in(TARSEL_SOURCE_DIR "/demo/site/game/index.html");
    std::stringstream page;
    page << in.rdbuf();
    std::string html = page.str();
    html.insert(html.rfind("</body>"), "<script>addEventListener('load', () => fetch('/loaded'));</script>");
    site.Serve("/game/index.html", tarsel::test::SitePage::Html(html));
    site.Serve("/loaded", tarsel::test::SitePage::Html(""));
    download.Serve("/velmora/kfd_brevik/linux-x86_64/app.ini", tarsel::test::SitePage{200, "", "text/plain", ""});
    environment.push_back("TARSEL_GAME_HOST=" + site.address());
    environment.push_back("TARSEL_DOWNLOAD_HOST=" + download.address());
  }
  // The launcher's start-up marks (a build with them) count from the moment it was started here.
  timespec origin{};
  clock_gettime(CLOCK_MONOTONIC, &origin);
  environment.push_back("TARSEL_STARTUP_TRACE_ORIGIN_NS=" +
                        std::to_string(static_cast<long long>(origin.tv_sec) * 1'000'000'000 + origin.tv_nsec));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t child = -1;
  char* child_argv[] = {argv[1], nullptr};
  const auto start = Clock::now();
  if (posix_spawn(&child, argv[1], nullptr, nullptr, child_argv, envp.data()) != 0) {
    std::fprintf(stderr, "startup_probe: cannot start %s\n", argv[1]);
    return 1;
  }

  double map_ms = -1;
  const auto give_up = start + std::chrono::seconds(60);
  while (map_ms < 0 && Clock::now() < give_up) {
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.type != MapNotify || PidOf(display, event.xmap.window) != child) continue;
      XWindowAttributes attributes{};
      XGetWindowAttributes(display, event.xmap.window, &attributes);
      if (attributes.width == 719 && attributes.height == 418) map_ms = MillisecondsSince(start);
    }
    if (map_ms < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double page_ms = -1;
  if (login_page && site.WaitForRequests("/loaded", 1, std::chrono::seconds(60))) {
    page_ms = MillisecondsSince(start);
  }
  // Peak memory once the page is in: each process's own peak, and the proportional share of all of them now.
  long ui_peak = KibField("/proc/" + std::to_string(child) + "/status", "VmHWM"), all_peaks = 0, all_pss = 0;
  const std::vector<long> tree = ProcessTree(child);
  for (const long pid : tree) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const long peak = KibField(proc + "/status", "VmHWM"), pss = KibField(proc + "/smaps_rollup", "Pss");
    all_peaks += peak;
    all_pss += pss;
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    std::fprintf(stderr, "process %ld %s: peak %ld KiB, proportional %ld KiB\n", pid, name.c_str(), peak, pss);
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  for (const long pid : tree)
    if (pid != child) kill(static_cast<pid_t>(pid), SIGTERM);
  XCloseDisplay(display);
  std::printf("%.1f %.1f %ld %ld %ld %zu\n", map_ms, page_ms, ui_peak, all_peaks, all_pss, tree.size());
  return map_ms < 0 ? 1 : 0;
}
