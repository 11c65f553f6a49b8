// What the game window tests start from: the launcher's own start and a hand-off, by the login page, to a game
// page of the loopback site; the work area is put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/linux/launcher_test.h"

namespace tarsel::test {

class GameWindowTest : public LauncherTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The login page moves on to `path` (served with `page`); returns the game window once its page has loaded.
  ui::TFormMain& HandOff(const std::string& path, const SitePage& page);
  ui::TFormMain& HandOff() { return HandOff("/game/server_list_pc.html", SitePage::Html(PlainPage("#95834e"))); }

  // The screen point of the middle of a control of the game window's title bar.
  layout::Point CentreOf(const ui::TFormMain& game, const ui::PictureControl& control) const;
  // Opens the settings menu through its hot spot and clicks the item with `caption`.
  void ChooseSetting(ui::TFormMain& game, const std::string& caption);
};

}  // namespace tarsel::test
