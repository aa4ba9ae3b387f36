// The saying of the day on the real scene: its window over the home screen at
// start-up on a first start and on a new day, gone on a day that is not new.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/wall_clock.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "progress/keys.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

const eng::LocalTime kFirst{2025, 3, 10, 21, 30, 0};

struct Start {
    const char* name;
    int storedDays;        // 0: the very first start
    long long hoursLater;  // after the first start
    bool shown;
    int saying;  // 0: the default text
};

void PrintTo(const Start& c, std::ostream* os) { *os << c.name; }

class QuoteAtStartUp : public SceneFixture, public ::testing::WithParamInterface<Start> {
protected:
    void startAt(const Start& c) {
        if (c.storedDays > 0) {
            store().setInt(keys::numberOfDaysPlaying, c.storedDays);
            store().setString(keys::firstStartedPlaying, eng::formatIso(kFirst));
        }
        game->setClock(eng::fromSeconds(eng::toSeconds(kFirst) + 3600 * c.hoursLater));
        build();
    }
    // What takes a tap at the centre of a named element.
    eng::SceneObject* hitAt(const std::string& name) {
        eng::SceneObject* o = game->world.root().findDescendant(name);
        return game->ui->hitTest(o->getComponent<eng::UiRect>()->pixelBounds().center());
    }
    bool under(eng::SceneObject* o, const std::string& name) {
        for (; o; o = o->parent())
            if (o->name() == name) return true;
        return false;
    }
};

TEST_P(QuoteAtStartUp, TheWindowStaysOverTheHomeScreenOnlyOnANewDay) {
    const Start& c = GetParam();
    startAt(c);
    frames(30);
    ASSERT_EQ(find("quoteWindow") != nullptr, c.shown);
    if (!c.shown) {
        // Nothing is left of it: the home screen takes the taps.
        EXPECT_EQ(game->world.root().findDescendant("quoteOfTheDay"), nullptr);
        EXPECT_TRUE(under(hitAt("playButton"), "playButton"));
        return;
    }
    const auto& q = game->config.quotes;
    EXPECT_EQ(textOf("quoteText"), c.saying == 0 ? q.defaultQuote : q.sayings[std::size_t(c.saying - 1)]);
    // Drawn over the home screen, whose buttons it keeps from being pressed.
    EXPECT_TRUE(under(hitAt("playButton"), "quoteOfTheDay"));
    EXPECT_TRUE(under(hitAt("quoteClose"), "quoteClose"));
}

INSTANTIATE_TEST_SUITE_P(QuoteOfTheDay, QuoteAtStartUp,
                         ::testing::Values(Start{"firstStart", 0, 0, true, 0}, Start{"nextDay", 1, 25, true, 1},
                                           Start{"thirdDay", 2, 49, true, 2}, Start{"sameDay", 1, 5, false, 0},
                                           Start{"notYetTheThirdDay", 2, 40, false, 0}),
                         [](const ::testing::TestParamInfo<Start>& p) { return std::string(p.param.name); });

TEST_F(QuoteAtStartUp, TheCloseControlShrinksItAwayInNineFrames) {
    startAt({"firstStart", 0, 0, true, 0});
    click("quoteClose");  // the first closing frame
    frames(7);
    EXPECT_NE(find("quoteWindow"), nullptr);
    frames(1);
    EXPECT_EQ(find("quoteWindow"), nullptr);
}

TEST_F(QuoteAtStartUp, ALevelStartedStraightAwayTakesTheWindowAlong) {
    startAt({"firstStart", 0, 0, true, 0});
    ASSERT_NE(find("quoteWindow"), nullptr);
    startLevel(1);
    EXPECT_EQ(game->world.root().findDescendant("quoteOfTheDay"), nullptr);
}

}  // namespace
