// Survival on the real scene: the spawn grid, the set-up of a game, scoring
// with its bonuses, the reports to the game service and the stored best.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "gameplay/clock.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "gameplay/spawn_point.h"
#include "progress/keys.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

class SurvivalTest : public SceneFixture {
protected:
    ShotPoint* point() { return game->scene.play.point; }
    SpawnPoint* spawn() { return game->scene.play.spawn; }
    eng::SceneObject& list() { return control().object(); }

    // The survival button's path: the fade, then the survival screen.
    void startSurvival() {
        ui().flow.request(Screen::Survival);
        for (int i = 0; i < 60 && ui().flow.t(); ++i) frames(1);
        ASSERT_TRUE(control().survival);
        ASSERT_TRUE(list().activeSelf());
    }

    std::vector<eng::SceneObject*> clocksInPlay() {
        std::vector<eng::SceneObject*> out;
        for (auto& c : list().children())
            if (c->activeSelf()) out.push_back(c.get());
        return out;
    }

    // Turns the active clock's hand towards `to` and fires; runs until the shot ends.
    void shootAt(eng::SceneObject* to) {
        ClockControl* from = point()->currentClock;
        eng::Vec2 d = to->position().xy() - from->object().position().xy();
        from->hand()->setLocalRotation(std::atan2(d.y, d.x) * eng::kRadToDeg - 90.0f);
        from->_speed = 0;
        control().InputControl();
        for (int i = 0; i < 240 && point()->object().activeSelf(); ++i) frames(1);
    }

    // The same, but the clock left (already on its new place) is put out of the
    // way, and every other clock but the target leaves play: nothing else can be met.
    void shootOnlyAt(eng::SceneObject* to) {
        eng::SceneObject* left = &point()->currentClock->object();
        for (eng::SceneObject* c : clocksInPlay())
            if (c != left && c != to) c->setActive(false);
        eng::Vec2 d = to->position().xy() - left->position().xy();
        point()->currentClock->hand()->setLocalRotation(std::atan2(d.y, d.x) * eng::kRadToDeg - 90.0f);
        point()->currentClock->_speed = 0;
        control().InputControl();
        left->setPosition({-7.5f, 4.5f, 0});
        for (int i = 0; i < 240 && point()->object().activeSelf(); ++i) frames(1);
    }

    // A clock in play other than the one the point sits on, nearest first.
    eng::SceneObject* nearestOther() {
        eng::SceneObject* at = &point()->currentClock->object();
        eng::SceneObject* best = nullptr;
        for (eng::SceneObject* c : clocksInPlay()) {
            if (c == at) continue;
            if (!best ||
                (c->position() - at->position()).xy().length() < (best->position() - at->position()).xy().length())
                best = c;
        }
        return best;
    }

    const std::vector<services::RecordingGameService::Report>& reports() { return recorder.reports; }
};

TEST_F(SurvivalTest, GridForOrthographicSizeFiveHasFourColumnsOfSixRows) {
    build();
    game->world.camera().orthographicSize = 5;
    spawn()->SetPoint();
    ASSERT_EQ(spawn()->Points.size(), std::size_t(SpawnPoint::Counts));
    std::set<std::pair<float, float>> places;
    for (const eng::Vec3& p : spawn()->Points) places.insert({p.x, p.y});
    std::set<std::pair<float, float>> expected;
    for (float x : {-1.5f, -0.5f, 0.5f, 1.5f})
        for (float y : {-2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f}) expected.insert({x, y});
    EXPECT_EQ(places, expected);
}

TEST_F(SurvivalTest, NewPlacesNeverGiveAClockAPlaceAnotherHolds) {
    build();
    spawn()->SetPoint();
    std::multiset<std::pair<float, float>> all;
    for (const eng::Vec3& p : spawn()->Points) all.insert({p.x, p.y});
    for (int shot = 0; shot < 500; ++shot) {
        int index = shot * 7 % spawn()->active;
        eng::Vec3 got = spawn()->GetRandomPoint(index);
        EXPECT_EQ(got, spawn()->Points[std::size_t(index)]);
        std::set<std::pair<float, float>> inPlay;
        for (int i = 0; i < spawn()->active; ++i)
            inPlay.insert({spawn()->Points[std::size_t(i)].x, spawn()->Points[std::size_t(i)].y});
        ASSERT_EQ(inPlay.size(), std::size_t(spawn()->active)) << "after shot " << shot;
    }
    // Still the same 24 places, only in another order.
    std::multiset<std::pair<float, float>> after;
    for (const eng::Vec3& p : spawn()->Points) after.insert({p.x, p.y});
    EXPECT_EQ(after, all);
}

TEST_F(SurvivalTest, NineClocksStandApartAfterEveryShot) {
    build();
    startSurvival();
    // Grid step 1 less the jitter of 0.1 on both axes of both clocks.
    const float apart = 1.0f - 2 * std::sqrt(2.0f) * spawn()->deltaCenter - 1e-4f;
    for (int shot = 0; shot < 25; ++shot) {
        shootAt(nearestOther());
        ASSERT_TRUE(control().survival && list().activeSelf()) << "the game ended at shot " << shot;
        auto clocks = clocksInPlay();
        ASSERT_EQ(clocks.size(), std::size_t(spawn()->active));
        for (std::size_t i = 0; i < clocks.size(); ++i)
            for (std::size_t j = i + 1; j < clocks.size(); ++j)
                EXPECT_GT((clocks[i]->position() - clocks[j]->position()).xy().length(), apart) << "shot " << shot;
    }
    EXPECT_EQ(control().CountClock, spawn()->active);
}

TEST_F(SurvivalTest, ContainerIsFilledUpOrTrimmedToNineClocks) {
    struct Case {
        int before, children, active;
    };
    for (Case c : {Case{5, 9, 9}, Case{12, 12, 9}, Case{0, 9, 9}}) {
        SCOPED_TRACE(c.before);
        TearDown();
        SetUp();
        build();
        list().setActive(true);  // the controller is created with its object
        control().instantiateObject(c.before);
        startSurvival();
        EXPECT_EQ(int(list().childCount()), c.children);
        for (std::size_t i = 0; i < list().childCount(); ++i)
            EXPECT_EQ(list().child(i)->activeSelf(), int(i) < c.active) << "child " << i;
    }
}

TEST_F(SurvivalTest, StartShowsScoreZeroAndTheBestInTheTimeText) {
    store().setInt(keys::kHighScoreDefault, 17);
    recordReports = true;
    build();
    startSurvival();
    EXPECT_EQ(textOf("survivalCurrentScore"), "SCORE: 0");
    EXPECT_EQ(textOf("TimeGame"), "17");
    ASSERT_FALSE(reports().empty());
    EXPECT_TRUE(reports().back().score);
    EXPECT_EQ(reports().back().id, control().survivalLeaderboard);
    EXPECT_EQ(reports().back().value, 0);
}

TEST_F(SurvivalTest, BonusesForQuickAndLongShots) {
    struct Case {
        bool quick, far;
        int points;
    };
    for (Case c : {Case{true, true, 6}, Case{true, false, 3}, Case{false, true, 4}, Case{false, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.quick) + " " + std::to_string(c.far));
        TearDown();
        SetUp();
        build();
        startSurvival();
        ClockControl* from = point()->currentClock;
        eng::SceneObject* to = nearestOther();
        eng::Vec3 at = from->object().position();
        // Put the target straight right of the clock left, near or beyond the long-shot distance.
        float gap = c.far ? point()->longShot + 0.5f : point()->longShot - 1.0f;
        to->setPosition({at.x + gap, at.y, 0});
        point()->landedAt = float(game->world.time().unscaledTime) - (c.quick ? 0.1f : point()->quickShot + 1);
        int before = control().score;
        shootOnlyAt(to);
        EXPECT_EQ(control().score - before, c.points);
        EXPECT_EQ(textOf("survivalCurrentScore"), "SCORE: " + std::to_string(control().score));
    }
}

TEST_F(SurvivalTest, AchievementIsReportedFromOneHundredOnOncePerCall) {
    recordReports = true;
    build();
    startSurvival();
    auto achievementReports = [&] {
        return std::count_if(reports().begin(), reports().end(), [](auto& r) { return !r.score; });
    };
    control().score = 98;
    control().AddScore(1);
    EXPECT_EQ(achievementReports(), 0);
    recorder.deliver();
    EXPECT_EQ(store().getInt(control().survivalAchievementFlag, 0), 0);
    control().AddScore(1);
    EXPECT_EQ(achievementReports(), 1);
    control().AddScore(0);
    control().AddScore(2);
    EXPECT_EQ(achievementReports(), 3);
    EXPECT_EQ(reports().back().value, 102);  // the score report follows the achievement's
    const auto& a = *std::find_if(reports().begin(), reports().end(), [](auto& r) { return !r.score; });
    EXPECT_EQ(a.id, control().survivalAchievement);
    EXPECT_EQ(a.value, 100.0);
    // The flag is written when the service answers, whatever the answer.
    EXPECT_EQ(store().getInt(control().survivalAchievementFlag, 0), 0);
    recorder.deliver(false);
    EXPECT_EQ(store().getInt(control().survivalAchievementFlag, 0), 1);
}

TEST_F(SurvivalTest, LostShotEndsTheGameStoresTheBestAndANewGameStartsAtZero) {
    store().setInt(keys::kHighScoreDefault, 2);
    build();
    startSurvival();
    for (int i = 0; i < 3; ++i) shootAt(nearestOther());
    int reached = control().score;
    ASSERT_GT(reached, 2);
    // Straight up from the clock, with nothing in the way: off the screen.
    ClockControl* from = point()->currentClock;
    eng::Vec3 at = from->object().position();
    eng::SceneObject* target = nearestOther();
    target->setPosition({at.x, at.y + 40, 0});
    shootOnlyAt(target);
    frames(60);
    EXPECT_FALSE(list().activeSelf());
    EXPECT_EQ(shots(), -1);
    EXPECT_EQ(store().getInt(keys::kHighScoreDefault, 0), control().score);
    EXPECT_EQ(textOf("survivalScore"), "SCORE: " + std::to_string(control().score));
    // The window compares with the best from before this game.
    EXPECT_EQ(textOf("survivalHighScore"), "HIGH SCORE: 2");

    int best = control().score;
    click("survivalRestart");
    frames(30);
    EXPECT_TRUE(list().activeSelf());
    EXPECT_EQ(control().score, 0);
    EXPECT_EQ(textOf("TimeGame"), std::to_string(best));
}

}  // namespace
