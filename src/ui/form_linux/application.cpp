#include "ui/form_linux/application.h"

#include <glib.h>

#include <vector>

#include "platform_linux/glib_owners.h"
#include "services/startup_trace.h"
#include "ui/app_icon_linux.h"

namespace tarsel::ui {
namespace {

Application* g_instance = nullptr;

// How many ready sources one call serves at most: a source that is always ready (an animation) must not keep
// the transfer that called waiting for ever.
constexpr int kMostEventsPerServe = 1000;

}  // namespace

Application* Application::Instance() { return g_instance; }

Application::Application() {
  g_instance = this;
  const std::vector<GObjectPtr<GdkPixbuf>> icons = ApplicationIcons();
  GList* list = nullptr;
  for (auto it = icons.rbegin(); it != icons.rend(); ++it) list = g_list_prepend(list, it->get());
  const GListOwner owned_list(list);
  // GTK keeps references of its own to the pictures; the list and ours go here.
  gtk_window_set_default_icon_list(list);
  SetEventLoop(this);
  TARSEL_STARTUP_MARK("application object");
}

Application::~Application() {
  forms_.Clear();
  SetEventLoop(nullptr);
  g_instance = nullptr;
}

void Application::Run() {
  if (Form* main_form = forms_.main(); main_form && !terminated_) {
    main_form->Show();
    TARSEL_STARTUP_MARK("shown");
  }
  while (!terminated_) g_main_context_iteration(nullptr, TRUE);
}

void Application::Terminate() {
  terminated_ = true;
  g_main_context_wakeup(nullptr);
}

void Application::ProcessMessages() {
  for (int served = 0; served < kMostEventsPerServe && !terminated_; ++served) {
    if (!g_main_context_iteration(nullptr, FALSE)) break;
  }
}

}  // namespace tarsel::ui
