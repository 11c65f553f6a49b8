#include "ui/form_linux/form.h"

#include <utility>

#include "services/exception_report.h"
#include "ui/form_linux/application.h"

namespace tarsel::ui {
namespace {

// How long a shown window that is never drawn (hidden at once, on a desktop that shows nothing) holds back the
// work that waits for its first frame, in milliseconds.
constexpr guint kFirstFrameWait = 1000;

}  // namespace

Form::Form(int width, int height, bool resizable)
    // The toplevel list owns the reference gtk_window_new returns; the form takes one of its own.
    : window_(GObjectPtr<GtkWidget>::Retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      layout_(GObjectPtr<GtkWidget>::Adopt(gtk_layout_new(nullptr, nullptr))) {
  gtk_window_set_decorated(window(), FALSE);
  gtk_window_set_resizable(window(), resizable);
  if (resizable) {
    // The layout does not ask for its children's size, so the window takes whatever size the form gives it.
    gtk_window_set_default_size(window(), width, height);
  } else {
    gtk_widget_set_size_request(layout_.get(), width, height);
  }
  gtk_container_add(GTK_CONTAINER(window_.get()), layout_.get());
  Place(face_.widget(), {0, 0, width, height});
  signals_.Connect<gboolean(GdkEvent*)>(
      window_.get(), "delete-event",
      [this](GdkEvent*) {
        CloseRequested();
        return TRUE;  // never the default, which would destroy the window
      },
      TRUE);
  signals_.Connect<gboolean(GdkEvent*)>(
      window_.get(), "map-event",
      [this](GdkEvent*) {
        ActivateOnceMapped();
        return FALSE;
      },
      FALSE);
}

Form::~Form() {
  if (after_first_frame_source_) g_source_remove(after_first_frame_source_);
  signals_.DisconnectAll();
  gtk_widget_destroy(window_.get());
}

void Form::Place(GtkWidget* widget, const gfx::Rect& bounds) {
  gtk_widget_set_size_request(widget, bounds.width(), bounds.height());
  if (gtk_widget_get_parent(widget) == layout_.get()) {
    gtk_layout_move(GTK_LAYOUT(layout_.get()), widget, bounds.left, bounds.top);
  } else {
    gtk_layout_put(GTK_LAYOUT(layout_.get()), widget, bounds.left, bounds.top);
  }
}

void Form::Show() {
  EnsurePlaced();
  activate_when_mapped_ = true;
  ShowWindow();
}

void Form::ShowWindow() {
  gtk_widget_show_all(window_.get());
  gtk_window_present(window());
}

void Form::ActivateOnceMapped() {
  // A window manager activates a window it maps; without one nobody would, so the window asks for the focus
  // itself once it is on the screen, as a shown window takes it.
  if (!activate_when_mapped_) return;
  activate_when_mapped_ = false;
  gtk_window_present(window());
}

void Form::EnsurePlaced() {
  if (placed_) return;
  placed_ = true;
  PlaceBeforeFirstShow();
  if (after_first_frame_) WatchForFirstFrame();
}

void Form::AfterFirstFrame(std::function<void()> work) {
  after_first_frame_ = std::move(work);
  if (placed_) WatchForFirstFrame();
}

void Form::WatchForFirstFrame() {
  if (first_frame_watched_) return;
  first_frame_watched_ = true;
  // An idle callback alone could run before the display server has even shown the window: the work waits for the
  // window's first draw, and then for the loop to have nothing else to do.
  after_first_frame_source_ = g_timeout_add(kFirstFrameWait, &Form::RunAfterFirstFrame, this);
  signals_.Connect<gboolean(cairo_t*)>(
      window_.get(), "draw",
      [this](cairo_t*) {
        if (after_first_frame_ && after_first_frame_source_) {
          g_source_remove(after_first_frame_source_);
          after_first_frame_source_ = g_idle_add(&Form::RunAfterFirstFrame, this);
        }
        return FALSE;
      },
      FALSE);
}

gboolean Form::RunAfterFirstFrame(gpointer self_pointer) {
  auto* self = static_cast<Form*>(self_pointer);
  self->after_first_frame_source_ = 0;
  Guarded([self] {
    if (self->after_first_frame_) std::exchange(self->after_first_frame_, nullptr)();
  });
  return G_SOURCE_REMOVE;
}

void Form::Hide() { gtk_widget_hide(window_.get()); }

bool Form::visible() const { return gtk_widget_get_visible(window_.get()); }

void Form::Close() { CloseRequested(); }

void Form::CloseRequested() {
  const Application* app = Application::Instance();
  CloseForm(*this, app ? app->main_form() : nullptr);
}

void Form::SetCaption(const std::string& caption) { gtk_window_set_title(window(), caption.c_str()); }

std::string Form::caption() const {
  const char* title = gtk_window_get_title(window());
  return title ? title : "";
}

void Form::RunCreateHandler() {
  Guarded([this] { FormCreate(); });
}

}  // namespace tarsel::ui
