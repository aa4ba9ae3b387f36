// The saying of the day's window: the day count, the window that stays or goes, the
// sayings of days 2 to 30 and the random ones after, and the closing frames.
#include "screens/saying/quote_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_source.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/resources/text_assets.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "progress/keys.h"

using namespace clockhop;

namespace {

// Put into the text before the day check runs, so finding it afterwards means that the check left
// the text alone.
const char* kDefault = "Hop from bubble to bubble.";
// Late in the evening on purpose: 23 hours later it is already 20:30 on the next date, yet no new
// day may count. Days are stretches of 24 hours from this moment, not calendar dates.
const eng::LocalTime kFirst{2025, 3, 10, 21, 30, 0};

// Saying k sits at index k - 1. Day d, from 2 to 30, shows saying d - 1, so day 2 reads index 0
// and day 30 reads index 28, the last one.
std::vector<std::string> numberedSayings() {
    std::vector<std::string> s;
    for (int k = 1; k <= 29; ++k) s.push_back("saying " + std::to_string(k));
    return s;
}

// Remembers every whole-number write, in order.
class RecordingSettings : public eng::MemorySettings {
public:
    std::vector<std::pair<std::string, int>> writes;
    void setInt(const std::string& key, int value) override {
        // Noted first and then passed on, so reads still return the stored value. Text writes are
        // not recorded.
        writes.emplace_back(key, value);
        MemorySettings::setInt(key, value);
    }
    std::vector<int> writesOf(const std::string& key) const {
        std::vector<int> out;
        for (const auto& [k, v] : writes)
            if (k == key) out.push_back(v);
        return out;
    }
};

// A small world with the quote window as the scene would build it: the
// component on the object that holds the backdrop and the window.
class QuoteWindow : public ::testing::Test {
protected:
    // The world gets the recording store and the fixed clock before anything is built, because the
    // day check reads both while the scene is being finished.
    QuoteWindow() {
        w.setSettings(&store);
        w.setWallClock(&clock);
    }

    // A later start: the stored count and a first start at kFirst.
    void storeEarlierStart(int days) {
        store.setInt(keys::numberOfDaysPlaying, days);
        store.setString(keys::firstStartedPlaying, eng::formatIso(kFirst));
    }
    void startAfterHours(long long hours) {
        // Set back to the first start before advancing, so the hours count from kFirst wherever
        // the clock stood. A negative count puts the clock before the first start.
        clock.set(kFirst);
        clock.advanceSeconds(hours * 3600);
    }

    void build() {
        // Between beginBuild and endBuild the component can be given its window, text and sayings.
        // Filling them in after endBuild would be too late for the day check.
        w.beginBuild();
        holder = w.createObject("quoteOfTheDay");
        backdrop = w.createObject("quoteBackdrop", holder);
        backdrop->addComponent<eng::UiRect>();
        backdrop->addComponent<eng::UiImage>()->color = {0, 0, 0, 0.6f};
        window = w.createObject("quoteWindow", holder);
        window->addComponent<eng::UiRect>();
        window->addComponent<eng::UiImage>();
        eng::SceneObject* textObj = w.createObject("quoteText", window);
        textObj->addComponent<eng::UiRect>();
        text = textObj->addComponent<eng::UiText>();
        text->text = kDefault;
        click = w.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
        quote = holder->addComponent<SayingWindow>();
        quote->window = window;
        quote->options = backdrop;
        quote->quoteText = text;
        quote->sayings = numberedSayings();
        // A reference that turns false once the object is gone. The raw pointers give no such
        // sign, so tests ask this one whether the window survived.
        ref = holder;
        w.endBuild();  // the day check runs here, when the window is created
    }

    // Runs one frame before answering, because a window that is to go is only removed at the end
    // of the frame. Checks on the holder itself must therefore come before this call.
    bool windowStays() {
        w.step(1 / 60.f);
        return static_cast<bool>(ref);
    }

    // The store and the clock are declared before the world, so they outlive it.
    RecordingSettings store;
    eng::FixedClock clock{kFirst};
    eng::World w;
    eng::SceneObject* holder = nullptr;
    eng::SceneObject* backdrop = nullptr;
    eng::SceneObject* window = nullptr;
    eng::UiText* text = nullptr;
    eng::SoundSource* click = nullptr;
    SayingWindow* quote = nullptr;
    eng::ObjectRef ref;
};

TEST_F(QuoteWindow, TheFirstStartIsDayOneWithTheDefaultText) {
    // Two seconds before the year ends, which would show any slip in how the date and time are
    // written out.
    clock.set({2024, 12, 31, 23, 59, 58});
    build();
    EXPECT_EQ(store.getInt(keys::numberOfDaysPlaying), 1);
    EXPECT_EQ(store.getString(keys::firstStartedPlaying), "2024-12-31T23:59:58");
    // A first start writes only the 1, without the 0 that a later start writes first.
    EXPECT_EQ(store.writesOf(keys::quoteShown), std::vector<int>{1});
    EXPECT_TRUE(windowStays());
    EXPECT_EQ(text->text, kDefault);
}

struct LaterStart {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    int storedDays;
    long long hoursAfterFirst;
    int days;          // the count after the check
    bool stays;        // the window stays
    // Compared only when the window stays, so the cases where it goes leave it empty.
    const char* text;  // what it shows
};

// GoogleTest finds this by the argument's type and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const LaterStart& c, std::ostream* os) { *os << c.name; }

// The fixture is already a Test, so only the parameter interface is added. TestWithParam would
// bring in a second Test base.
class LaterStarts : public QuoteWindow, public ::testing::WithParamInterface<LaterStart> {};

TEST_P(LaterStarts, CountTheDaysAndPickTheSaying) {
    const LaterStart& c = GetParam();
    storeEarlierStart(c.storedDays);
    startAfterHours(c.hoursAfterFirst);
    build();
    EXPECT_EQ(store.getInt(keys::numberOfDaysPlaying), c.days);
    EXPECT_EQ(store.getInt(keys::quoteShown), c.stays ? 1 : 0);
    EXPECT_EQ(store.getString(keys::firstStartedPlaying), eng::formatIso(kFirst));  // never rewritten
    if (!c.stays) {
        // Gone through the world at the end of the frame, never drawn.
        EXPECT_TRUE(holder->destroyed());
        EXPECT_NE(w.find("quoteWindow"), nullptr);
    }
    EXPECT_EQ(windowStays(), c.stays);
    if (c.stays) {
        EXPECT_EQ(text->text, c.text);
    }
}

// Together the cases fix the rule: a stored count of n becomes n + 1 once n times 24 hours have
// passed since the first start, and by one step at most. Day 30 needs 29 * 24 = 696 hours. With a
// count of 3, 4800 hours is far past the 72 needed, yet gives 4 and not 201.
INSTANTIATE_TEST_SUITE_P(QuoteOfTheDay, LaterStarts,
                         ::testing::Values(LaterStart{"after23Hours", 1, 23, 1, false, ""},
                                           LaterStart{"after24Hours", 1, 24, 2, true, "saying 1"},
                                           LaterStart{"after48HoursOnDay2", 2, 48, 3, true, "saying 2"},
                                           LaterStart{"after48HoursOnDay1", 1, 48, 2, true, "saying 1"},
                                           LaterStart{"after47HoursOnDay2", 2, 47, 2, false, ""},
                                           LaterStart{"aLongAbsenceMovesOneDay", 3, 4800, 4, true, "saying 3"},
                                           LaterStart{"day30", 29, 696, 30, true, "saying 29"},
                                           LaterStart{"clockSetBack", 1, -30, 1, false, ""}),
                         [](const ::testing::TestParamInfo<LaterStart>& p) { return std::string(p.param.name); });

TEST_F(QuoteWindow, OneSecondShortOfADayIsNoNewDay) {
    storeEarlierStart(1);
    clock.set(kFirst);
    // 86399 seconds: the limit is exact to the second, not rounded to whole hours.
    clock.advanceSeconds(24 * 3600 - 1);
    build();
    EXPECT_EQ(store.getInt(keys::numberOfDaysPlaying), 1);
    EXPECT_FALSE(windowStays());
}

TEST_F(QuoteWindow, QuoteShownIsWrittenZeroThenOneOnANewDay) {
    storeEarlierStart(1);
    startAfterHours(25);
    // Storing the earlier start goes through the same recorder, so its write of the count is
    // dropped before the check runs.
    store.writes.clear();
    build();
    EXPECT_EQ(store.writesOf(keys::quoteShown), (std::vector<int>{0, 1}));
}

TEST_F(QuoteWindow, QuoteShownIsWrittenZeroOnASameDayStart) {
    storeEarlierStart(4);
    // A count of 4 needs 96 hours, so 80 is still the same day.
    startAfterHours(80);
    store.writes.clear();
    build();
    EXPECT_EQ(store.writesOf(keys::quoteShown), std::vector<int>{0});
    EXPECT_TRUE(store.writesOf(keys::numberOfDaysPlaying).empty());
}

TEST_F(QuoteWindow, AnUnreadableFirstStartStopsTheCheckAndKeepsTheWindow) {
    // The last one has the right form but names a day that does not exist, so a check of the form
    // alone would let it through.
    for (const char* stored : {"", "yesterday", "2025-02-30T10:00:00"}) {
        SCOPED_TRACE(stored);
        eng::World world;
        RecordingSettings s;
        s.setInt(keys::numberOfDaysPlaying, 3);
        s.setString(keys::firstStartedPlaying, stored);
        // Starts at 1 so that the 0 a later start writes first would be noticed.
        s.setInt(keys::quoteShown, 1);
        s.writes.clear();
        world.setSettings(&s);
        world.setWallClock(&clock);
        // Ten days on with a count of 3 would be a new day if the stored start could be read. An
        // unchanged count therefore shows that the check stopped, not that too little time had
        // passed.
        startAfterHours(240);
        world.beginBuild();
        eng::SceneObject* o = world.createObject("quoteOfTheDay");
        auto* t = world.createObject("quoteText", o)->addComponent<eng::UiText>();
        t->text = kDefault;
        auto* q = o->addComponent<SayingWindow>();
        q->quoteText = t;
        q->sayings = numberedSayings();
        eng::ObjectRef r(o);
        world.endBuild();
        world.step(1 / 60.f);
        EXPECT_TRUE(s.writes.empty());
        EXPECT_EQ(s.getString(keys::firstStartedPlaying), stored);
        EXPECT_TRUE(r);
        EXPECT_EQ(t->text, kDefault);
    }
}

// From day 31 on, a new day draws 0 to 29 from the world's random source: 0 and
// 1 keep the default text, 2 to 29 show sayings 1 to 28.
TEST(QuoteOfTheDayLate, FromDay31ANewDayShowsARandomSayingOrTheDefault) {
    const auto sayings = numberedSayings();
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        eng::World w;
        // 40 days after the first start, past the 35 that a count of 35 needs, so each world moves
        // on to day 36.
        eng::FixedClock clock(eng::fromSeconds(eng::toSeconds(kFirst) + 40LL * 24 * 3600));
        w.setWallClock(&clock);
        w.settings().setInt(keys::numberOfDaysPlaying, 35);
        w.settings().setString(keys::firstStartedPlaying, eng::formatIso(kFirst));
        // Must come before endBuild, where the check makes its draw.
        w.random().seed(seed);
        w.beginBuild();
        eng::SceneObject* o = w.createObject("quoteOfTheDay");
        auto* t = w.createObject("quoteText", o)->addComponent<eng::UiText>();
        t->text = kDefault;
        auto* q = o->addComponent<SayingWindow>();
        q->quoteText = t;
        q->sayings = sayings;
        w.endBuild();
        ASSERT_EQ(w.settings().getInt(keys::numberOfDaysPlaying), 36);

        // A second source with the same seed repeats the first draw, so the expected saying can be
        // worked out here. This holds only while the day check is the first to draw from the
        // world's source.
        eng::Random same(seed);
        int n = same.range(0, 30);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 29);
        // A draw of 2 gives index 0, "saying 1", and 29 gives index 27, "saying 28".
        EXPECT_EQ(t->text, n < 2 ? std::string(kDefault) : sayings[std::size_t(n - 2)]) << "seed " << seed;
        seen.insert(t->text);
    }
    // The seeds are fixed, so every run sees the same draws. The two ends of the range must turn
    // up, and index 28 must not.
    EXPECT_TRUE(seen.count(kDefault));
    EXPECT_TRUE(seen.count("saying 1"));
    EXPECT_TRUE(seen.count("saying 28"));
    EXPECT_FALSE(seen.count("saying 29"));  // only ever on day 30
}

class Closing : public QuoteWindow, public ::testing::WithParamInterface<float> {};

TEST_P(Closing, TakesNineFramesWhateverTheFrameRate) {
    build();  // a first start: the window stays
    const float dt = GetParam();
    w.step(dt);
    quote->close();
    EXPECT_EQ(click->playCount(), 1);
    // Both the window's scale and the backdrop's opacity start at 0.6 and lose 0.07 a frame: 0.53
    // after the first, 0.04 after the eighth. The ninth would give -0.03, and there the window
    // goes.
    const float scales[] = {0.53f, 0.46f, 0.39f, 0.32f, 0.25f, 0.18f, 0.11f, 0.04f};
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f + 1);
        w.step(dt);
        // An assert rather than an expect, because the lines below go through raw pointers that
        // would dangle if the window had gone early.
        ASSERT_TRUE(ref);
        EXPECT_NEAR(window->localScale().x, scales[f], 1e-5);
        EXPECT_NEAR(window->localScale().y, scales[f], 1e-5);
        EXPECT_EQ(window->localScale().z, 0);
        EXPECT_NEAR(backdrop->getComponent<eng::UiImage>()->color.a, scales[f], 1e-5);
        EXPECT_EQ(backdrop->getComponent<eng::UiImage>()->color.r, 0);
        // The window's own image starts from clear: transparent from the first frame.
        EXPECT_NEAR(window->getComponent<eng::UiImage>()->color.a, -0.15f * float(f + 1), 1e-5);
        EXPECT_TRUE(quote->exec);
    }
    w.step(dt);  // the ninth reaches -0.03
    EXPECT_FALSE(ref);
}

// From 30 to 300 frames a second the count must stay at nine, so the steps belong to frames and
// not to elapsed time.
INSTANTIATE_TEST_SUITE_P(QuoteOfTheDay, Closing, ::testing::Values(1 / 30.f, 1 / 60.f, 1 / 300.f));

}  // namespace
