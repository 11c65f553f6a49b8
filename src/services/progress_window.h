// The small window of the launcher's own that shows a long wait (the update check, the new program's download): the
// application title as its caption, a line of text and a bar (moving to and fro while the part done is not known).
// One implementation per platform.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarsel {

// The window's role (WM_WINDOW_ROLE) on X11.
inline constexpr char kProgressWindowRole[] = "progress";

class ProgressWindow {
 public:
  // Makes the window; it shows with the first figures. Closing it (its close button, the window manager) calls `on_close`; the window itself stays
  // until it is destroyed.
  explicit ProgressWindow(std::function<void()> on_close);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // The figures, and the part done (0 to 1) when it is known.
  void Show(const std::string& figures, std::optional<double> fraction);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tarsel
