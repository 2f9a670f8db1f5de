#include "app/scene/ads_scene.hpp"

#include "engine/gui/rect_transform.hpp"
#include "engine/gui/widgets.hpp"
#include "gameplay/art/game_art.hpp"
#include "services/ads/admob_helper.hpp"
#include "services/ads/ads_manager.hpp"
#include "services/ads/coin_video_offer.hpp"
#include "services/ads/inactive_helpers.hpp"
#include "services/ads/sim/sim_ad_network.hpp"
#include "services/ads/uni_ad_helper.hpp"

using namespace eng;

namespace app {

void buildAds(Scene& s, Transform& root, const art::GameArt& art, const SceneOptions& options) {
  s.create("SimAdNetwork").addComponentWith<SimAdNetwork>([&](SimAdNetwork& n) {
    n.configFile = options.adsConfig;
    n.seed = options.seed;
    n.panelSprite = art.sprite("ui/panel");
    n.buttonSprite = art.sprite("ui/button");
  });
  auto& adsGo = s.create("AdsManager");
  // The adapters sit on the manager's object, as in the scene of the phone build; on this desktop
  // they take the simulated network's ids.
  adsGo.addComponentWith<AdmobHelper>([](AdmobHelper& a) {
    a.appIdLINUX = "sim-app";
    a.interIdLINUX = "sim-interstitial";
    a.rewardIdLINUX = "sim-rewarded";
  });
  adsGo.addComponentWith<UniAdHelper>([](UniAdHelper& u) {
    u.appIdLINUX = "sim-game";
    u.interIdLINUX = "video";
    u.rewardIdLINUX = "rewardedVideo";
  });
  adsGo.addComponent<IronHelper>();
  adsGo.addComponent<MaxHelper>();
  adsGo.addComponent<AdsManager>();

  // Coins for a video, beside the menu button: the HUD's pause button sits under the coin counter,
  // and the main screen's title card under the menu button.
  auto& offer = createUI(s, "CoinVideoOffer", &root);
  auto& rt = rectOf(offer);
  rt.setAnchors({0, 1}, {0, 1});
  rt.anchoredPosition = {290, -90};
  rt.sizeDelta = {230, 80};
  auto& image = offer.addComponent<UIImage>();
  image.sprite = art.sprite("ui/button");
  image.type = UIImage::Type::Sliced;
  image.color = Color::rgba8(90, 190, 120);
  auto& labelGo = createUI(s, "Label", &offer.transform());
  rectOf(labelGo).stretch();
  auto& label = labelGo.addComponent<Text>();
  label.fontSize = 34;
  label.bold = true;
  label.color = Color::white();
  auto& button = offer.addComponent<Button>();
  button.targetGraphic = &image;
  auto& coinVideo = offer.addComponentWith<CoinVideoOffer>([&](CoinVideoOffer& c) {
    c.watchVideoGetCoinTransform = &offer.transform();
    c.watchVideoGetCoinText = &label;
  });
  Ref<CoinVideoOffer> ref(coinVideo);
  button.onClick.addListener([ref] {
    if (ref) ref->WatchVideoToGetCoins();
  });
}

void resetAdsStatics() { AdsManager::ResetStatics(); }

}  // namespace app
