/*
 * Sells levels on five tracks for points and keeps the labels and dots in step with the saved
 * settings. The store holds the levels and the sum spent, while totalStars caches the points
 * earned, taken in at creation and at each enabling. A purchase checks that cache against a
 * freshly read spent sum, writes the store and touches no label; onFrame later reads the store
 * again and redraws. A track's key and price table must therefore agree between tracks() and its
 * button method.
 */
#include "screens/options/upgrade.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/store/save_moments.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"
#include "progress/upgrade_points.h"

namespace clockhop {

namespace {

// Price of the purchase that starts from level 0, 1, 2 and 3.
constexpr std::array<int, 4> kBulletPrices{100, 300, 400, 700};
constexpr std::array<int, 4> kTimePrices{100, 200, 300, 400};
constexpr std::array<int, 4> kSpeedPrices{10, 40, 150, 300};
constexpr std::array<int, 4> kBubblePrices{100, 200, 300, 400};
constexpr std::array<int, 4> kArrowPrices{10, 40, 150, 300};

constexpr float kRefreshInterval = 0.1f;
constexpr int kTopLevelFontSize = 60;

}  // namespace

// ---- Upgrade ---------------------------------------------------------------------------------

std::array<Upgrade::TrackView, 5> Upgrade::tracks() const {
    // Built anew on each call from the current pointers, so a null label or dot passes through and
    // showTrack skips it. The price tables are constants that outlive the views pointing to them.
    return {{
        {keys::nb, &kBulletPrices, numberOfBulletPrice, {nbDot1, nbDot2, nbDot3, nbDot4, nbDot5}},
        {keys::time, &kTimePrices, timePrice, {time1, time2, time3, time4, time5}},
        {keys::shotSpeed, &kSpeedPrices, bulletSpeedPrice, {speed1, speed2, speed3, speed4, speed5}},
        {keys::bubbleScale, &kBubblePrices, bubbleSizePrice, {bubble1, bubble2, bubble3, bubble4, bubble5}},
        {keys::arrowSpeed, &kArrowPrices, arrowPrice, {arrow1, arrow2, arrow3, arrow4, arrow5}},
    }};
}

eng::SceneObject* Upgrade::lookUp(std::string_view name) const {
    // The window may be scaled to nothing or its panel hidden: its own objects are found anyway.
    if (eng::SceneObject* o = object().findDescendant(name)) return o;
    return world().find(name);
}

void Upgrade::onCreate() {
    std::string missing;
    // Both helpers store null when the object or its component is absent, and gather the name so
    // that one warning lists them together.
    auto text = [&](const char* name, eng::UiText*& out) {
        eng::SceneObject* o = lookUp(name);
        out = o ? o->getComponent<eng::UiText>() : nullptr;
        if (!out) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    auto dots = [&](const char* stem, std::array<eng::UiImage**, 5> out) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Scene names count from 1 while the array counts from 0: the stem NB gives NB1 to
            // NB5.
            std::string name = stem + std::to_string(i + 1);
            eng::SceneObject* o = lookUp(name);
            *out[i] = o ? o->getComponent<eng::UiImage>() : nullptr;
            if (!*out[i]) missing += (missing.empty() ? "" : ", ") + name;
        }
    };
    text("NBprice", numberOfBulletPrice);
    dots("NB", {&nbDot1, &nbDot2, &nbDot3, &nbDot4, &nbDot5});
    text("TimePrice", timePrice);
    dots("time", {&time1, &time2, &time3, &time4, &time5});
    text("bullSpeedPrice", bulletSpeedPrice);
    dots("bullSpeed", {&speed1, &speed2, &speed3, &speed4, &speed5});
    text("bubbleSizePrice", bubbleSizePrice);
    dots("bubbleSize", {&bubble1, &bubble2, &bubble3, &bubble4, &bubble5});
    text("arrowSpeedPrice", arrowPrice);
    dots("arrowSpeed", {&arrow1, &arrow2, &arrow3, &arrow4, &arrow5});
    // The window still works without them; what is missing is simply never shown.
    if (!missing.empty()) world().log().warn("upgrade window: no label or dot named " + missing);
    refresh();
}

void Upgrade::onEnable() { refresh(); }

// The cache does not follow the store by itself: points earned while the window stays enabled
// count only after the next call.
void Upgrade::refresh() { totalStars = upgrade_points::clampToInt(upgrade_points::earned(world().settings())); }

void Upgrade::numberOfBullets() { buy(keys::nb, kBulletPrices); }
void Upgrade::moreTime() { buy(keys::time, kTimePrices); }
void Upgrade::bulletSpeed() { buy(keys::shotSpeed, kSpeedPrices); }
void Upgrade::bubbleSize() { buy(keys::bubbleScale, kBubblePrices); }
void Upgrade::slowerArrow() { buy(keys::arrowSpeed, kArrowPrices); }

void Upgrade::buy(const char* key, const std::array<int, 4>& prices) {
    eng::SettingsStore& store = world().settings();
    int level = store.getInt(key, 0);
    if (level < 0 || level > 3) return;  // the top level, or a value no purchase ever wrote
    // The check above keeps the index within 0..3; level 3 pays the last price and leads to level
    // 4.
    int cost = prices[std::size_t(level)];
    // The points as last taken in; what was spent is read afresh.
    int spentSoFar = store.getInt(keys::spent, 0);
    // Widened to 64 bits before subtracting, so the difference cannot leave the range. Exactly
    // enough is enough: with 500 earned, 100 spent and a price of 400 the result is 0 and the
    // purchase goes through.
    if (std::int64_t(totalStars) - cost - spentSoFar < 0) return;
    playSound();
    store.setInt(keys::spent, spentSoFar + cost);  // cannot pass totalStars, so cannot overflow
    store.setInt(key, level + 1);
    // Comes after both writes, so the charge and the level it paid for are in the store together
    // by then.
    eng::momentWorthKeeping(store);
}

// A missing sound is logged once and does not stop the purchase.
void Upgrade::playSound() {
    eng::SceneObject* o = lookUp("upgrade");
    eng::SoundSource* src = o ? o->getComponent<eng::SoundSource>() : nullptr;
    if (src) {
        src->play();
    } else if (!warnedSound_) {
        world().log().warn("upgrade window: no sound on an object named upgrade");
        warnedSound_ = true;
    }
}

void Upgrade::onFrame(float dt) {
    timer += dt;
    // More than the interval must gather, and the reset drops the excess: at 0.04 a frame the
    // redraw comes on the third frame.
    if (!(timer > kRefreshInterval)) return;
    timer = 0;
    showPoints();
    for (const TrackView& t : tracks()) showTrack(t);
}

void Upgrade::showPoints() {
    eng::SceneObject* o = lookUp("upgradePoints");
    eng::UiText* label = o ? o->getComponent<eng::UiText>() : nullptr;
    if (!label) {
        if (!warnedPoints_) world().log().warn("upgrade window: no text named upgradePoints");
        warnedPoints_ = true;
        return;
    }
    // A spent sum above the points earned shows as a negative number.
    label->text = std::to_string(std::int64_t(totalStars) - world().settings().getInt(keys::spent, 0));
}

void Upgrade::showTrack(const TrackView& t) {
    int level = world().settings().getInt(t.key, 0);
    if (level < 0 || level > 4) return;  // not a level: the track shows what it showed
    if (t.label) {
        if (level < 4) {
            t.label->text = std::to_string((*t.prices)[std::size_t(level)]);
        } else {
            // Level 4 has no next price, and the table ends at index 3, so it is not read here.
            t.label->text = "∞";
            t.label->verticalFit = eng::UiVerticalFit::Overflow;
            t.label->horizontalFit = eng::UiHorizontalFit::Overflow;
            t.label->fontSize = kTopLevelFontSize;
        }
    }
    // Dots 1 .. level + 1 are reached; the ones above keep the look the scene gave them.
    int lit = std::min(level + 1, 5);
    // Level 0 marks one dot, level 2 three and level 4 all five.
    for (int i = 0; i < lit; ++i)
        if (eng::UiImage* dot = t.dots[std::size_t(i)]) dot->sprite = checkDot;
}

}  // namespace clockhop
