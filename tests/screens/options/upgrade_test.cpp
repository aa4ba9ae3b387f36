/*
 * Checks how points are earned, granted, shown and spent on the five upgrade tracks, with a real
 * settings store behind a small scene. Ten points for each earned or granted star, less what was
 * spent, can be used; a purchase raises the track's stored level and the spent sum and leaves the
 * stars alone. The window works from points it took in earlier, so tests that write stars to the
 * store call refresh or reopen before buying. Labels and dots follow later, on a frame after more
 * than 0.1 seconds, which showWindow supplies.
 */
#include "screens/options/upgrade.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"
#include "screens/shop/grants.h"
#include "services/local_purchase.h"

using namespace clockhop;

namespace {

// Two sprite names that have to differ, since litDots tells a reached dot from an unreached one by
// them alone. The window learns kOn through checkDot.
constexpr const char* kOff = "dot_off";
constexpr const char* kOn = "dot_on";

// What the tests need to know of one track. The strings are written out here and not taken from
// the window, so a change of a stored key or an object name makes the tests fail.
struct TrackNames {
    const char* key;
    const char* label;
    // The numbers 1 to 5 are added to this for the names of the five dots.
    const char* dotStem;
    void (Upgrade::*buy)();
    // prices[level] is the cost of going from level to level + 1. Four prices therefore mean
    // levels 0 to 4, and level 4 has nothing more to buy.
    std::array<int, 4> prices;
};

// The five tracks in the window's order, with the prices of the shop's table.
const std::array<TrackNames, 5> kTracks{{
    {"nb", "NBprice", "NB", &Upgrade::numberOfBullets, {100, 300, 400, 700}},
    {"time", "TimePrice", "time", &Upgrade::moreTime, {100, 200, 300, 400}},
    {"bullSpeed", "bullSpeedPrice", "bullSpeed", &Upgrade::bulletSpeed, {10, 40, 150, 300}},
    {"bubbleScale", "bubbleSizePrice", "bubbleSize", &Upgrade::bubbleSize, {100, 200, 300, 400}},
    {"arrowSpeed", "arrowSpeedPrice", "arrowSpeed", &Upgrade::slowerArrow, {10, 40, 150, 300}},
}};

// Counts over the whole log of the world so far, so later checks in a test expect a running total.
// rfind with position 0 matches only at the start of a line.
int warnings(eng::World& w) {
    int n = 0;
    for (const auto& line : w.log().lines())
        if (line.rfind("warning: ", 0) == 0) ++n;
    return n;
}

// The upgrade window as the scene lays it out: a panel of labels and dots under the window,
// the points label, the purchase sound and the grants' label.
class UpgradeWindow : public ::testing::Test {
public:
    // The world in which the objects below are made. The tests keep plain pointers to them and
    // delete none.
    eng::World w;
    eng::SceneObject* window = nullptr;
    eng::SceneObject* panel = nullptr;
    Upgrade* up = nullptr;
    StarGrants* grants = nullptr;
    eng::SoundSource* sound = nullptr;
    eng::UiText* points = nullptr;
    eng::UiText* grantLabel = nullptr;

    eng::SettingsStore& store() { return w.settings(); }

    void SetUp() override { build(true); }

    // With panelActive false the labels and dots are made under an inactive panel, which is the
    // case UpgradeWindowHidden needs.
    void build(bool panelActive) {
        window = w.createObject("upgradeWindow");
        panel = w.createObject("upg1", window, panelActive);
        for (const TrackNames& t : kTracks) {
            // The question mark stands until the window writes the label, so a test can tell an
            // untouched label from one that shows 0.
            w.createObject(t.label, panel)->addComponent<eng::UiText>()->text = "?";
            for (int i = 1; i <= 5; ++i)
                w.createObject(t.dotStem + std::to_string(i), panel)->addComponent<eng::UiImage>()->sprite = kOff;
        }
        points = w.createObject("upgradePoints", panel)->addComponent<eng::UiText>();
        points->text = "?";
        sound = w.createObject("upgrade")->addComponent<eng::SoundSource>("upgrade", 0.5f);
        // Added after the labels, the dots and the sound, because the window looks for its labels
        // and dots as soon as it is added and logs a warning for those it does not find.
        up = window->addComponent<Upgrade>();
        up->checkDot = kOn;
        eng::SceneObject* shop = w.createObject("shop");
        grants = shop->addComponent<StarGrants>();
        grantLabel = w.createObject("pointsLabel", shop)->addComponent<eng::UiText>();
        grants->pointsLabel = grantLabel;
    }

    // One frame long enough for the display to refresh.
    void showWindow() { w.step(0.11f); }
    // Switching the component off and on makes the window take in the stored points again, as
    // refresh does.
    void reopen() {
        up->setEnabled(false);
        up->setEnabled(true);
    }
    eng::UiText* label(const TrackNames& t) { return find(t.label)->getComponent<eng::UiText>(); }
    eng::UiImage* dot(const TrackNames& t, int i) {
        return find(t.dotStem + std::to_string(i))->getComponent<eng::UiImage>();
    }
    // Searches below the window and finds objects on an inactive panel too, which World::find does
    // not.
    eng::SceneObject* find(const std::string& name) { return window->findDescendant(name); }
    // How many dots of the track show the reached look, and whether they are the first ones.
    int litDots(const TrackNames& t) {
        // Counts the unbroken run of lit dots from the first, then expects the rest to be unlit.
        // For lit, unlit, lit it returns 1 and reports a failure at dot 3.
        int lit = 0;
        for (int i = 1; i <= 5; ++i) {
            if (dot(t, i)->sprite != kOn) break;
            ++lit;
        }
        for (int i = lit + 1; i <= 5; ++i) EXPECT_EQ(dot(t, i)->sprite, kOff) << t.dotStem << i;
        return lit;
    }
};

TEST_F(UpgradeWindow, ANewInstallShowsNoPointsTheFirstPricesAndTheFirstDots) {
    // Read before any frame has run: the points are taken in when the window is added, the labels
    // are not yet written.
    EXPECT_EQ(up->totalStars, 0);
    showWindow();
    EXPECT_EQ(points->text, "0");
    const char* firstPrices[] = {"100", "100", "10", "100", "10"};
    // Level 0 already lights one dot, so a track shows its level plus one.
    for (std::size_t i = 0; i < kTracks.size(); ++i) {
        EXPECT_EQ(label(kTracks[i])->text, firstPrices[i]) << kTracks[i].label;
        EXPECT_EQ(litDots(kTracks[i]), 1) << kTracks[i].label;
    }
    EXPECT_EQ(warnings(w), 0);
}

TEST_F(UpgradeWindow, FortyPointsBuyAShotSpeedNotTheNextOneButAHandSpeed) {
    store().setInt(keys::allStarsSum, 4);
    // Needed after the write above: the window does not see new stars by itself. Four stars give
    // 40 points.
    up->refresh();
    EXPECT_EQ(up->totalStars, 40);

    up->bulletSpeed();
    EXPECT_EQ(store().getInt(keys::shotSpeed), 1);
    EXPECT_EQ(store().getInt(keys::spent), 10);

    up->bulletSpeed();  // 40 more, with 30 left
    EXPECT_EQ(store().getInt(keys::shotSpeed), 1);
    EXPECT_EQ(store().getInt(keys::spent), 10);
    EXPECT_EQ(sound->playCount(), 1);

    // The refusal has not used up anything: the 30 points left still cover a price of 10, which
    // leaves the 20 shown below.
    up->slowerArrow();
    EXPECT_EQ(store().getInt(keys::arrowSpeed), 1);
    EXPECT_EQ(store().getInt(keys::spent), 20);
    EXPECT_EQ(sound->playCount(), 2);
    // Buying never touches the stars.
    EXPECT_EQ(store().getInt(keys::allStarsSum), 4);
    EXPECT_EQ(store().getInt(keys::grantedStars), 0);

    showWindow();
    EXPECT_EQ(points->text, "20");
    EXPECT_EQ(label(kTracks[2])->text, "40");
    EXPECT_EQ(litDots(kTracks[2]), 2);
    EXPECT_EQ(label(kTracks[4])->text, "40");
}

TEST_F(UpgradeWindow, ThePriceMustBeCoveredExactlyOrMore) {
    struct Case {
        int stars, spent;
        bool bought;
    };
    // Extra shots from level 0 cost 100.
    const Case cases[] = {{10, 0, true}, {10, 1, false}, {13, 30, true}, {9, 0, false}};
    // Ten points a star less the spent sum gives 100, 99, 100 and 90 points against a price of
    // 100, so one point short is refused and an exact match is enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.spent << " spent");
        store().setInt(keys::allStarsSum, c.stars);
        store().setInt(keys::spent, c.spent);
        store().setInt(keys::nb, 0);
        up->refresh();
        // The count goes on across the cases, so each one compares with its own start.
        int plays = sound->playCount();
        up->numberOfBullets();
        EXPECT_EQ(store().getInt(keys::nb), c.bought ? 1 : 0);
        EXPECT_EQ(store().getInt(keys::spent), c.spent + (c.bought ? 100 : 0));
        EXPECT_EQ(sound->playCount(), plays + (c.bought ? 1 : 0));
        if (c.bought && c.stars == 10) {
            showWindow();
            EXPECT_EQ(points->text, "0");
        }
    }
}

TEST_F(UpgradeWindow, AGrantOf450StarsBuysEveryTrackToTheTopWithNothingLeft) {
    // The prices of the tracks add up to 1500, 1000, 500, 1000 and 500, which is exactly the 4500
    // points of this grant. One wrong price or one double charge would leave a remainder or refuse
    // a purchase.
    grants->points4500();
    reopen();
    EXPECT_EQ(up->totalStars, 4500);
    for (const TrackNames& t : kTracks)
        for (int level = 0; level < 4; ++level) {
            int before = store().getInt(keys::spent);
            // No frame runs in this loop, so all twenty purchases go by the stored values and not
            // by what the labels show.
            std::invoke(t.buy, *up);
            EXPECT_EQ(store().getInt(t.key), level + 1) << t.key;
            EXPECT_EQ(store().getInt(keys::spent), before + t.prices[std::size_t(level)]) << t.key;
        }
    EXPECT_EQ(store().getInt(keys::spent), 4500);
    EXPECT_EQ(sound->playCount(), 20);
    // The grants' label is written when asked for, not by the purchases.
    grants->refreshUpgradePoints();
    EXPECT_EQ(grantLabel->text, "TOTAL UPGRADE POINTS: 0");
    showWindow();
    EXPECT_EQ(points->text, "0");
}

TEST_F(UpgradeWindow, TheTopLevelShowsInfinityAllDotsAndBuysNothingMore) {
    store().setInt(keys::allStarsSum, 450);  // points enough for anything
    // Level 4 has used up the four prices, so the label shows the sign instead of a number and the
    // next purchase must be refused however many points there are.
    for (const TrackNames& t : kTracks) store().setInt(t.key, 4);
    up->refresh();
    showWindow();
    for (const TrackNames& t : kTracks) {
        eng::UiText* l = label(t);
        EXPECT_EQ(l->text, "∞") << t.label;
        EXPECT_EQ(l->fontSize, 60);
        EXPECT_EQ(l->horizontalFit, eng::UiHorizontalFit::Overflow);
        EXPECT_EQ(l->verticalFit, eng::UiVerticalFit::Overflow);
        EXPECT_EQ(litDots(t), 5) << t.label;
        std::invoke(t.buy, *up);
        EXPECT_EQ(store().getInt(t.key), 4);
    }
    EXPECT_EQ(store().getInt(keys::spent), 0);
    EXPECT_EQ(sound->playCount(), 0);
    showWindow();
    EXPECT_EQ(points->text, "4500");
}

TEST_F(UpgradeWindow, TheDisplayWaitsForMoreThanATenthOfASecond) {
    // Adding up: 0.05 and 0.1 leave the labels untouched, and 0.15 is the first sum above the
    // interval.
    const float dt = 0.05f;  // two frames make exactly the interval, which is not enough
    w.step(dt);
    w.step(dt);
    EXPECT_EQ(points->text, "?");
    EXPECT_EQ(label(kTracks[0])->text, "?");
    w.step(dt);
    EXPECT_EQ(points->text, "0");

    // The wait starts again after each refresh.
    store().setInt(keys::allStarsSum, 3);
    // refresh takes the points in at once but does not write the label, which goes on showing 0
    // for two more frames.
    up->refresh();
    w.step(dt);
    w.step(dt);
    EXPECT_EQ(points->text, "0");
    w.step(dt);
    EXPECT_EQ(points->text, "30");
}

TEST_F(UpgradeWindow, AGrantWhileOpenIsSpendableOnlyAfterRefreshOrReopening) {
    struct Way {
        const char* name;
        // A plain function pointer, which the lambdas fit because they capture nothing; the
        // fixture is passed in instead.
        void (*takeIn)(UpgradeWindow&);
    };
    const Way ways[] = {{"refresh", [](UpgradeWindow& f) { f.up->refresh(); }},
                        {"reopen", [](UpgradeWindow& f) { f.reopen(); }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        store().setInt(keys::grantedStars, 0);
        store().setInt(keys::spent, 0);
        store().setInt(keys::nb, 0);
        // Without this the second round would start with the points taken in during the first,
        // since resetting the store does not reach the window.
        up->refresh();
        showWindow();

        grants->points100();
        EXPECT_EQ(store().getInt(keys::grantedStars), 10);
        grants->refreshUpgradePoints();
        EXPECT_EQ(grantLabel->text, "TOTAL UPGRADE POINTS: 100");  // the grants' label shows it at once
        // Refused although the store already holds enough: the window still reckons with the 0
        // points it took in before the grant.
        up->numberOfBullets();
        EXPECT_EQ(store().getInt(keys::nb), 0);
        showWindow();
        EXPECT_EQ(points->text, "0");  // the window's label agrees with what it would let you buy

        way.takeIn(*this);
        showWindow();
        EXPECT_EQ(points->text, "100");
        up->numberOfBullets();
        EXPECT_EQ(store().getInt(keys::nb), 1);
    }
}

TEST_F(UpgradeWindow, ALevelThatIsNoLevelRefusesAndLeavesTheTrackShown) {
    store().setInt(keys::allStarsSum, 450);
    up->refresh();
    showWindow();  // level 0: "100" and one dot
    // Levels run from 0 to 4, so these lie just above, well above and just below the range. The
    // stored value must be neither corrected nor raised, and neither points nor sound may be used.
    for (int bad : {7, 5, -1}) {
        SCOPED_TRACE(bad);
        store().setInt(keys::nb, bad);
        up->numberOfBullets();
        EXPECT_EQ(store().getInt(keys::nb), bad);
        EXPECT_EQ(store().getInt(keys::spent), 0);
        EXPECT_EQ(sound->playCount(), 0);
        // The display also passes over such a level: the price and the dot from level 0 stay,
        // while the points label is still written.
        showWindow();
        EXPECT_EQ(label(kTracks[0])->text, "100");
        EXPECT_EQ(litDots(kTracks[0]), 1);
        EXPECT_EQ(points->text, "4500");
    }
}

TEST_F(UpgradeWindow, DotsAreOnlyEverLit) {
    store().setInt(keys::time, 2);
    showWindow();
    EXPECT_EQ(litDots(kTracks[1]), 3);
    // The price label follows the lower level back to 100, but the three dots lit for level 2 stay
    // lit.
    store().setInt(keys::time, 0);  // written from outside: the window does not put the old look back
    showWindow();
    EXPECT_EQ(label(kTracks[1])->text, "100");
    EXPECT_EQ(litDots(kTracks[1]), 3);
}

TEST_F(UpgradeWindow, GrantsAddStarsAndNothingElse) {
    struct Grant {
        void (StarGrants::*op)();
        int stars;
    };
    const Grant cases[] = {{&StarGrants::points100, 10},
                           {&StarGrants::points500, 50},
                           {&StarGrants::points1000, 100},
                           {&StarGrants::points4500, 450}};
    // Start values other than zero, so that a grant which overwrote a counter instead of adding to
    // it would show.
    store().setInt(keys::allStarsSum, 2);
    store().setInt(keys::spent, 5);
    store().setInt(keys::grantedStars, 1);
    int granted = 1;
    for (const Grant& g : cases) {
        std::invoke(g.op, *grants);
        granted += g.stars;
        EXPECT_EQ(store().getInt(keys::grantedStars), granted);
        EXPECT_EQ(store().getInt(keys::spent), 5);
        EXPECT_EQ(store().getInt(keys::allStarsSum), 2);
        grants->refreshUpgradePoints();
        // Earned and granted stars count alike. After the first grant that is 10 * (2 + 11) - 5 =
        // 125.
        EXPECT_EQ(grantLabel->text, "TOTAL UPGRADE POINTS: " + std::to_string(10 * (2 + granted) - 5));
    }
    // No level may be written, not even a 0, so the keys must be absent.
    for (const TrackNames& t : kTracks) EXPECT_FALSE(store().hasKey(t.key));
    EXPECT_EQ(up->totalStars, 0);  // the window takes grants in only when told
}

TEST_F(UpgradeWindow, EachGrantedPackIsItsGrant) {
    int before = 0;
    for (const StarPack& pack : kStarPacks) {
        SCOPED_TRACE(std::string(pack.id));
        // A refused answer must leave the stars as they are; the granted answer that follows adds
        // the pack once.
        grants->purchaseAnswered(std::string(pack.id), false);
        EXPECT_EQ(store().getInt(keys::grantedStars), before);
        grants->purchaseAnswered(std::string(pack.id), true);
        EXPECT_EQ(store().getInt(keys::grantedStars), before + pack.stars);
        before += pack.stars;
    }
    EXPECT_EQ(before, 10 + 50 + 100 + 450);
    // An id that is not among the packs adds nothing and logs one warning. It is the only one in
    // the log, so the packs above gave none.
    grants->purchaseAnswered("grant7", true);
    EXPECT_EQ(store().getInt(keys::grantedStars), before);
    EXPECT_EQ(warnings(w), 1);
}

// A prompt whose player says yes to everything.
class YesPrompt : public PurchasePrompt {
public:
    std::vector<std::string> asked;
    void ask(const std::string& question, std::function<void(bool)> reply) override {
        asked.push_back(question);
        reply(true);
        // The purchase must be answered by the first reply alone; if this one counted too, the
        // test below would find 100 stars and not 50.
        reply(true);  // a second press on the same question
    }
    void withdraw() override {}
};

TEST_F(UpgradeWindow, AConfirmedPackReachesTheGrantsOnce) {
    LocalPurchase shop;
    YesPrompt prompt;
    shop.setPrompt(&prompt);
    shop.setListener(grants);
    // The prompt replies from inside ask, so the grant has already arrived when request returns.
    // The prompt and the listener have to be set before it.
    EXPECT_TRUE(shop.request("grant50"));
    EXPECT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(store().getInt(keys::grantedStars), 50);
    up->refresh();
    EXPECT_EQ(up->totalStars, 500);
}

class UpgradeWindowHidden : public UpgradeWindow {
protected:
    void SetUp() override { build(false); }
};

TEST_F(UpgradeWindowHidden, LabelsAndDotsOnAHiddenPanelAreFound) {
    // Shows that the panel really is hidden from the ordinary search; the two pointers below were
    // therefore found by another way.
    EXPECT_EQ(w.find("NBprice"), nullptr);  // what a search of the active objects would see
    EXPECT_NE(up->numberOfBulletPrice, nullptr);
    EXPECT_NE(up->arrow5, nullptr);
    EXPECT_EQ(warnings(w), 0);
    // A window scaled to nothing still has to keep its labels and dots up to date.
    window->setLocalScale({0, 0, 0});
    store().setInt(keys::bubbleScale, 1);
    showWindow();
    EXPECT_EQ(label(kTracks[3])->text, "200");
    EXPECT_EQ(litDots(kTracks[3]), 2);
    EXPECT_EQ(points->text, "0");
}

// A bare window without labels, dots or sound. It must still keep the stored values right, and a
// missing object must not fill the log, however often it is needed.
TEST(UpgradeWindowAlone, MissingObjectsAreSkippedWithOneWarningEach) {
    eng::World w;
    Upgrade* up = w.createObject("upgradeWindow")->addComponent<Upgrade>();
    EXPECT_EQ(warnings(w), 1);  // every missing label and dot, named in one line
    EXPECT_NE(w.log().lines().back().find("NBprice"), std::string::npos);
    EXPECT_NE(w.log().lines().back().find("arrowSpeed5"), std::string::npos);

    w.settings().setInt(keys::allStarsSum, 10);
    up->refresh();
    up->numberOfBullets();  // no sound to play: bought all the same
    // The first purchase used all 100 points of the ten stars, so neither this one at 300 nor the
    // next at 100 is covered.
    up->numberOfBullets();  // refused
    up->moreTime();         // refused
    EXPECT_EQ(w.settings().getInt(keys::nb), 1);
    EXPECT_EQ(w.settings().getInt(keys::spent), 100);
    // The top level changes the look of the price label as well as its text, and here there is
    // none.
    w.settings().setInt(keys::time, 4);
    // Five displays want the points label, but together they add a single warning. With the one
    // from the start and the one for the sound that makes three.
    for (int i = 0; i < 5; ++i) w.step(0.11f);
    EXPECT_EQ(warnings(w), 3);  // and one each for the sound and the points label

    // A second world, because the count covers a whole log and the first one already holds
    // warnings.
    eng::World w2;
    auto* grants = w2.createObject("shop")->addComponent<StarGrants>();
    grants->refreshUpgradePoints();
    grants->refreshUpgradePoints();
    EXPECT_EQ(warnings(w2), 1);
}

}  // namespace
