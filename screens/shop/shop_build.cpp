// The shop: the star packs, each a gift, over a backdrop that dims the home screen.
#include "screens/shop/shop_build.h"

#include <string>

#include "engine/core/world.h"
#include "screens/kit/windows.h"
#include "screens/shop/grants.h"
#include "screens/shop/shop_window.h"
#include "services/local_purchase.h"

namespace clockhop {

namespace screens::shop {

using eng::Vec2;
using namespace screens::kit;

StarGrants* build(eng::World& w, eng::SceneObject* canvas, PurchaseService* service, eng::UiButton* opener) {
    const Vec2 size{1640, 840};
    Window win = makeWindow(w, canvas, "shop", size);
    auto* shop = win.backdrop->addComponent<ShopWindow>();
    shop->window = win.panel;
    shop->options = win.backdrop;
    auto* grants = win.backdrop->addComponent<StarGrants>();

    words(w, win.panel, "shopTitle", kTop, {0, -70}, {900, 80}, "STAR PACKS", 56, kWarm, eng::UiAlign::MiddleCenter,
          "bold");
    words(w, win.panel, "shopNote", kTop, {0, -136}, {1300, 50},
          "Every pack is a gift: nothing in this game costs money.", 30, kMuted);
    closeButton(w, win.panel, "shopClose", [shop] { shop->closeShop(); });

    for (std::size_t i = 0; i < kStarPacks.size(); ++i) {
        const StarPack& pack = kStarPacks[i];
        const std::string id(pack.id);
        const std::string stars = std::to_string(pack.stars);
        eng::SceneObject* card = node(w, win.panel, id + "Card", kTop, {-585 + float(i) * 390, -420}, {360, 460});
        image(card, "panel_dark");
        image(node(w, card, id + "Picture", kTop, {0, -125}, {210, 210}), "pack_" + stars);
        words(w, card, id + "Stars", kTop, {0, -266}, {340, 56}, stars + " STARS", 42, kWarm,
              eng::UiAlign::MiddleCenter, "bold");
        words(w, card, id + "Points", kTop, {0, -315}, {340, 40}, std::to_string(pack.stars * 10) + " upgrade points",
              28, kMuted);
        labelButton(
            w, card, id, kBottom, {0, 64}, {240, 90}, "ADD",
            [service, id, &log = w.log()] {
                if (!service || !service->request(id)) log.info("shop: " + id + " was not asked for");
            },
            true);
    }
    eng::SceneObject* bar = node(w, win.panel, "shopPointsBar", kBottom, {0, 84}, {1000, 76});
    image(bar, "panel_dark");
    grants->pointsLabel = words(w, bar, "shopPoints", kCentre, {0, 0}, {960, 64}, "TOTAL UPGRADE POINTS: 0", 36, kInk,
                                eng::UiAlign::MiddleCenter, "bold");

    if (opener)
        opener->onClick.push_back([shop, grants] {
            shop->openShop();
            grants->refreshUpgradePoints();
        });
    return grants;
}

}  // namespace screens::shop

}  // namespace clockhop
