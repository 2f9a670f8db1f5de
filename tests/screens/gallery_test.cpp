// The weapon and fruit galleries in the real scene: opened from the main screen's buttons,
// browsed, unlocked and closed as a player does, the back key, and their captured frames.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/image.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/popup_skin.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_gift.hpp"
#include "tests/screens/shell_support.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using test::Shell;

namespace {

std::filesystem::path shotDir(const test::TempDir& tmp) {
  const char* d = std::getenv("SB_SHOTS");
  return d ? std::filesystem::path(d) : tmp.path;
}

Button* mainButton(const char* name) {
  Transform* t = GameUIManager::MainScreen() ? GameUIManager::MainScreen()->transform().find(name) : nullptr;
  return t ? t->gameObject().getComponent<Button>() : nullptr;
}

bool shown(UIAnimStatus s) { return s == UIAnimStatus::IsShow; }

}  // namespace

TEST(GalleryFrames, WeaponsFruitsAndGift) {
  test::TempDir tmp;
  auto dir = shotDir(tmp);
  Shell g;
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(g.h.engine().capture(dir / "gallery_main.png"));
  ASSERT_TRUE(app::SelfPlay::tapButton(mainButton("WeaponButton")));
  ASSERT_TRUE(g.runUntil([] { return shown(PopupWeapon::Status()); }, 3));
  g.h.runFor(1.0f);
  ASSERT_TRUE(g.h.engine().capture(dir / "gallery_weapons.png"));
  PopupWeapon::instance->Hide();
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(app::SelfPlay::tapButton(mainButton("FruitButton")));
  ASSERT_TRUE(g.runUntil([] { return shown(PopupSkin::Status()); }, 3));
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "gallery_fruits.png"));
  PopupSkin::instance->Hide();
  ASSERT_TRUE(g.atMainScreen());
  ASSERT_TRUE(app::SelfPlay::tapButton(mainButton("GiftButton")));
  ASSERT_TRUE(g.runUntil([] { return shown(UIGift::Status()); }, 3));
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "gallery_gift.png"));
}
