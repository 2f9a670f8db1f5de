#pragma once
// The game's result screen. A miss may earn a continue offer (by the remote rule); otherwise the
// result counts the score up against the stage record, a completed level is saved and reported to
// the leaderboard, and after the result the player is offered what the attempt unlocked (a cocktail,
// a fruit, a weapon), a coin bonus for a video or a word of encouragement, with a paced
// interstitial before Restart or Next show.
#include <memory>
#include <string>
#include <vector>

#include "screens/ui_game_over_base.hpp"

class UIGameOver : public UIGameOverBase<UIGameOver> {
 public:
  // Scene wiring.
  std::vector<eng::Ref<eng::UIImage>> starImages;
  std::shared_ptr<eng::Sprite> coinSprite;
  std::vector<std::shared_ptr<eng::Sprite>> mainSprite;  // at least 2
  eng::Ref<eng::Text> score;
  std::string scoreFormat = "{0}";
  std::string soundScoreFxCount = "sfx_score_count";
  std::string soundScoreFxComplete = "sfx_score_complete";
  std::string soundScoreFxBest = "sfx_score_best";
  eng::Ref<eng::Text> accurate;  // optional
  std::string accurateFormat = "{0}<size=14>%</size>";
  eng::Ref<eng::Text> combo;  // optional
  std::string comboFormat = "<size=14>x</size>{0}";
  eng::Ref<eng::Text> rank;  // optional
  std::string rankFormat = "{0}";
  std::string soundFxCount;
  std::string soundFxEnd;
  std::string placementUnlockWeapon = "UnlockWeaponOnGameOver";
  std::string placementGetMoreCoin = "GetMoreCoinOnGameOver";
  std::string leaderboardId = "leaderboard_highest_level";  // the game-service project's leaderboard of levels
  // Real seconds an interstitial may take to answer before Restart or Next show without it.
  float interstitialTimeOut = 10;

  void Show(GameState gameState);
  bool rebornCheckType() const;
  void DOScoreAnimation(Action onDone, float animationTime, float delayTime);
  void DOStarsAnimation(Action onDone);
  void ValidateToShowAds();
  // The name of the first reason to show an interstitial, or "" for none; reading the unlock
  // reasons may put up their banner and unlock an item.
  std::string FirstReasonToShowAds();

  void InitResultData() override;
  void OnShowResult(Action onDone) override;
  bool IsGameCompletteToShowAds() override;
  bool HasNewStageUnlockedToShowAds() override { return false; }
  bool HasNewItemUnlockedToShowAds() override;
  bool HasNewSkinUnlockedToShowAds() override;
  bool HasNewWeaponUnlockedToShowAds() override;
  bool HasNewCharacterUnlockedToShowAds() override { return false; }
  bool HasNewThemeUnlockedToShowAds() override { return false; }
  void Next() override;

  // The banners' actions, public for tests and the self-play.
  void UnlockAction();
  void WeaponVideo(std::shared_ptr<WeaponData> w);
  void WeaponPurchase(std::shared_ptr<WeaponData> w);
  void WeaponGallery(std::shared_ptr<WeaponData> w);
  void CoinBonusVideo();
  static int UnlockedWeapons();
  bool buttonsShown() const { return buttonsShownFor_ == resultSerial_; }

 private:
  void DONumberAnimation(Action onDone);
  void ShowButton();
  int resultSerial_ = 0;      // one per result shown
  int buttonsShownFor_ = -1;  // the result whose buttons ShowButton has already shown
};
