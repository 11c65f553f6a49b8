// The login window: undecorated, cut out of the desktop along its background picture (the picture's pixels of the
// colour key are see-through and let the pointer through), dragged by that picture and closed through a hot spot over the
// close button painted into it. Its browser shows the login page; the hand-off opens a game window for an
// address of the game site with the marker, once per page the login browser shows, and the login browser goes on
// to that address itself, hidden.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/browser/hand_off.h"
#include "ui/form_linux/form.h"
#include "ui/form_linux/window_cut_out.h"
#include "ui/game_window_linux.h"
#include "ui/hand_off_windows.h"
#include "ui/picture_control.h"
#include "ui/web_view_linux.h"
#include "update/startup_work.h"

namespace tarsel::ui {

class TFormLogin : public Form, private StartupSteps {
 public:
  TFormLogin();
  ~TFormLogin() override;

  // The colour key: pixels of exactly this colour are cut out of the window.
  gfx::Rgb TransparentColorValue() const;

  // Writes the launcher's desktop entries (menu and desktop) naming the running program.
  void CreateShortCuts() override;
  void AfterFirstFrame(std::function<void()> work) override { Form::AfterFirstFrame(std::move(work)); }

  // The game windows the hand-off has opened so far, oldest first.
  std::vector<TFormMain*> GameWindows() const;

 protected:
  void FormCreate() override;
  void SetUpLoginWindow() override;
  void CloseLoginWindow() override;
  void RunReplacementStep() override;
  void PlaceBeforeFirstShow() override;

 private:
  void imgBackgroudMouseDown();
  void imgCloseClick();
  void imgCloseMouseEnter();
  void imgCloseMouseLeave();
  bool browserBeforeNavigate(const std::string& address);
  void browserNewWindow(const std::string& address, bool by_player);
  void HandOff(const std::string& address);
  // Cuts the window out of the desktop along its face's pixels of the colour key: drawn transparent where the
  // desktop blends windows, an X shape where it does not, and in both the input region.
  void CutOutAlongPicture();

  // Asks for the manifest while the rest of the window, its browser above all, is made.
  UpdateCheck update_check_;

 public:
  PictureControl imgBackgroud;
  PictureControl imgClose;
  PictureControl imgClose2;
  PictureControl imgClose1;
  std::unique_ptr<WebView> browser;

 private:
  WindowCutOut cut_out_;
  SignalConnections signals_;
  // Game windows opened by the hand-off. They stay until the program ends.
  HandOffWindows<TFormMain> game_windows_;
  // The game site's hosts, read with the login page's address; until then nothing hands off.
  std::vector<HostPort> hand_off_hosts_;
  HandOffBound hand_off_bound_;
};

// The login window, filled by the entry sequence before the window's creation handler runs.
extern TFormLogin* FormLogin;

}  // namespace tarsel::ui
