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

// Each widget is first given its place in the wide layout; the calls on tall then record its place
// and type size for the upright one. A widget added without a tall call has no upright place of
// its own set here.
StarGrants* build(eng::World& w, eng::SceneObject* canvas, PurchaseService* service, eng::UiButton* opener) {
    const Vec2 size{1840, 1010};
    // Upright, the packs stand in a column, each a row of its picture, its words and its button.
    Window win = makeWindow(w, canvas, "shop", size, {1030, 1620});
    TallArrangement& tall = *win.tall;
    // Both behaviours sit on the backdrop, and the button handlers below keep plain pointers to
    // them, so they must live as long as those buttons can be pressed.
    auto* shop = win.backdrop->addComponent<ShopWindow>();
    shop->window = win.panel;
    shop->options = win.backdrop;
    auto* grants = win.backdrop->addComponent<StarGrants>();

    eng::UiText* title = words(w, win.panel, "shopTitle", kTop, {0, -70}, {900, 80}, "STAR PACKS", 56, kWarm,
                               eng::UiAlign::MiddleCenter, "bold");
    tall.move(&title->object(), at(kTop, {0, -90}, {640, 90}));
    tall.font(title, 60);
    eng::UiText* note = words(w, win.panel, "shopNote", kTop, {0, -150}, {1500, 60},
                              "Every pack is a gift: nothing in this game costs money.", kTallBody, kMuted);
    tall.move(&note->object(), at(kTop, {0, -215}, {860, 110}));
    tall.font(note, kTallBody, true);
    balanceWhenTall(note);
    closeButton(w, win.panel, "shopClose", [shop] { shop->closeShop(); });

    // Wide, the card positions step by 448 from -672: -672, -224, 224 and 672 for the first four.
    // At 428 wide that leaves 20 between neighbours, and a changed card width needs a changed
    // step.
    for (std::size_t i = 0; i < kStarPacks.size(); ++i) {
        const StarPack& pack = kStarPacks[i];
        // The id names the card's objects and is also what the service is asked for.
        // StarGrants::purchaseAnswered compares the same text, so a pack whose id it does not list
        // would be granted no stars.
        const std::string id(pack.id);
        const std::string stars = std::to_string(pack.stars);
        // Wide, the packs stand side by side, each a column of its picture, its words and its button.
        eng::SceneObject* card = node(w, win.panel, id + "Card", kTop, {-672 + float(i) * 448, -510}, {428, 560});
        image(card, "panel_dark");
        // Upright, the rows step down by 290 at a height of 270, again 20 apart: -400, -690, -980
        // and so on.
        tall.move(card, at(kTop, {0, -400 - float(i) * 290}, {960, 270}));
        const Vec2 left{0, 0.5f};
        eng::SceneObject* picture = node(w, card, id + "Picture", kTop, {0, -130}, {210, 210});
        // The picture is chosen by the star count, so a pack of 450 needs an image named
        // "pack_450"; changing a count means supplying its picture too.
        image(picture, "pack_" + stars);
        tall.move(picture, at(left, {135, 0}, {210, 210}));
        eng::UiText* count = words(w, card, id + "Stars", kTop, {0, -278}, {400, 64}, stars + " STARS", 48, kWarm,
                                   eng::UiAlign::MiddleCenter, "bold");
        tall.move(&count->object(), at(left, {420, 42}, {330, 64}));
        tall.font(count, 52, false, eng::UiAlign::MiddleLeft, false);
        // Ten points to a star, as in the names of the StarGrants methods: 450 stars read as 4500
        // upgrade points.
        eng::UiText* points = words(w, card, id + "Points", kTop, {0, -338}, {400, 56},
                                    std::to_string(pack.stars * 10) + " upgrade points", kTallBody, kMuted);
        tall.move(&points->object(), at(left, {420, -30}, {330, 56}));
        tall.font(points, kTallBody, false, eng::UiAlign::MiddleLeft, false);
        // A press only asks; the stars are added when purchaseAnswered hears that the pack was
        // granted. The id is captured by value because it ends with this turn of the loop, while
        // the log is held by reference and must outlive the button. A null service or a refused
        // request is logged and changes nothing.
        eng::UiButton* add = labelButton(
            w, card, id, kBottom, {0, 95}, {260, kTallTouch}, "ADD",
            [service, id, &log = w.log()] {
                if (!service || !service->request(id)) log.info("shop: " + id + " was not asked for");
            },
            true);
        tall.button(add, at({1, 0.5f}, {-150, 0}, {240, kTallTouch}), 46);
    }
    eng::SceneObject* bar = node(w, win.panel, "shopPointsBar", kBottom, {0, 90}, {1000, 110});
    image(bar, "panel_dark");
    tall.move(bar, at(kBottom, {0, 90}, {940, 110}));
    // The zero is a placeholder: refreshUpgradePoints writes the real figure through this pointer.
    grants->pointsLabel = words(w, bar, "shopPoints", kCentre, {0, 0}, {960, 90}, "TOTAL UPGRADE POINTS: 0", 42, kInk,
                                eng::UiAlign::MiddleCenter, "bold");
    tall.move(&grants->pointsLabel->object(), at(kCentre, {0, 0}, {900, 90}));
    tall.font(grants->pointsLabel, 42);

    // Without an opener the window is still built, but nothing here opens it. The points are
    // worked out afresh at each opening, which picks up stars granted or points spent since the
    // last one.
    if (opener)
        opener->onClick.push_back([shop, grants] {
            shop->openShop();
            grants->refreshUpgradePoints();
        });
    return grants;
}

}  // namespace screens::shop

}  // namespace clockhop
