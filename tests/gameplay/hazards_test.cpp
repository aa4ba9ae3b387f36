// The hazard table, the hazard templates and the four hazard behaviours on
// the real scene: what each level places, what a restart keeps and puts back,
// and what a shot meets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/sprite_view.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/hazard_setup.h"
#include "gameplay/hazards.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "scene/level_bot.h"
#include "screens/ui_control.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

// Six clocks on a ring round the middle, clear of every obstacle at the centre.
const char* kRing = R"([{"p":[3,50,0,0],"s":[0,25,0,25]},{"p":[1,75,3,0],"s":[0,25,0,25]},
{"p":[-1,-75,3,0],"s":[0,25,0,25]},{"p":[-3,-50,0,0],"s":[0,25,0,25]},{"p":[-1,-75,-3,0],"s":[0,25,0,25]},
{"p":[1,75,-3,0],"s":[0,25,0,25]}])";
// Three clocks, for a level smaller than the one before it.
const char* kThree =
    R"([{"p":[-5,0,3,0],"s":[0,25,0,25]},{"p":[0,0,3,0],"s":[0,25,0,25]},{"p":[5,0,3,0],"s":[0,25,0,25]}])";
// Two clocks far apart on the x axis, with the middle of the field between them.
const char* kPair = R"([{"p":[-6,0,0,0],"s":[0,25,0,25]},{"p":[6,0,0,0],"s":[0,25,0,25]}])";

// Tests write layouts, build the scene and start a level, then use these helpers to look at the
// copies and modifiers its row gave. Shots go through aimFrom and fireAt, which hold the hand
// still so that the direction does not depend on the frame in which the shot leaves.
class HazardTest : public SceneFixture {
protected:
    ShotPoint* point() { return game->scene.play.point; }
    eng::SceneObject& list() { return control().object(); }

    // Routines still waiting from play are stopped first, so that none of them acts on the
    // restarted level.
    void restart() {
        control().stopAllRoutines();
        control().RestartScene();
        frames(2);
    }

    // Top-level objects whose name contains "obstacle".
    std::vector<eng::SceneObject*> hazardCopies() {
        std::vector<eng::SceneObject*> out;
        // A destroyed object can remain among the root's children until the frame ends, so it is
        // left out here. Root order is the order of creation that the tests rely on when they
        // match copies to a row by index.
        for (auto& o : game->world.root().children())
            if (o->name().find("obstacle") != std::string::npos && !o->destroyed()) out.push_back(o.get());
        return out;
    }

    template <class T>
    bool carries(eng::SceneObject& o) {
        return o.getComponent<T>() != nullptr;
    }

    // A hand at rotation 0 points up, while atan2 measures from the x axis, hence the 90 degrees
    // taken off. A target straight to the right gives 0 - 90 = -90, and one straight above gives
    // 90 - 90 = 0. The speed is zeroed so the hand stays on the target.
    void aimFrom(ClockControl* from, eng::Vec2 target) {
        eng::Vec2 d = target - from->object().position().xy();
        from->hand()->setLocalRotation(std::atan2(d.y, d.x) * eng::kRadToDeg - 90.0f);
        from->_speed = 0;
    }

    // Fires from the clock the point sits on towards `target`; runs until the shot ends.
    void fireAt(eng::Vec2 target) {
        aimFrom(point()->currentClock, target);
        control().InputControl();
        // The shot is over when the point's object goes inactive. The limit of 300 frames keeps a
        // shot that does not end from hanging the test; the caller's checks then decide.
        for (int i = 0; i < 300 && point()->object().activeSelf(); ++i) frames(1);
    }

    ClockControl* clockAt(int child) { return list().child(std::size_t(child))->getComponent<ClockControl>(); }
};

// ---- the table ----

TEST(HazardTable, SeventyFourLevelsHaveRowsAndLevelsWithoutOneGetNothing) {
    EXPECT_EQ(hazards::levelsWithHazards().size(), 74u);
    // Numbers outside the levels, such as 0 and -1, give an empty row just like a level that has
    // no hazards, so callers can pass them without a check of their own.
    for (int level : {1, 2, 3, 4, 30, 151, 0, -1}) EXPECT_TRUE(hazards::rowFor(level).empty()) << level;
}

TEST(HazardTable, FootprintsGiveWhereEachHazardStands) {
    // Level 116 crosses two bars at the centre, so the footprints differ in rotation alone, 0 and
    // 90 degrees.
    auto at116 = hazards::hazardFootprints(116);
    ASSERT_EQ(at116.size(), 2u);
    for (const auto& f : at116) {
        EXPECT_EQ(f.asset, "obstacle1");
        EXPECT_EQ(f.centre, (eng::Vec2{0, 0}));
        EXPECT_FLOAT_EQ(f.halfSize.x, hazards::Bar::kLength / 2);
    }
    EXPECT_FLOAT_EQ(at116[0].rotation, 0);
    EXPECT_FLOAT_EQ(at116[1].rotation, 90);

    auto at36 = hazards::hazardFootprints(36);
    ASSERT_EQ(at36.size(), 1u);
    // The reach is the propeller's radius times the 0.8 scale that the row gives it.
    EXPECT_FLOAT_EQ(at36[0].reach, hazards::Propeller::kRadius * 0.8f);
    // A bar placed with only a position keeps the stored size.
    auto at73 = hazards::hazardFootprints(73);
    ASSERT_EQ(at73.size(), 2u);
    EXPECT_EQ(at73[1].centre, (eng::Vec2{-4, 0}));
    EXPECT_FLOAT_EQ(at73[1].halfSize.y, hazards::Bar::kThickness / 2);
    // Only placements have footprints; a level with modifiers alone has none.
    EXPECT_TRUE(hazards::hazardFootprints(45).empty());
    // Every hazard stands within x in [-5, 5], y in [-3, 3].
    for (int level : hazards::levelsWithHazards())
        for (const auto& f : hazards::hazardFootprints(level)) {
            EXPECT_LE(std::fabs(f.centre.x), 5) << level;
            EXPECT_LE(std::fabs(f.centre.y), 3) << level;
        }
}

// ---- placements ----

TEST_F(HazardTest, LevelsPlaceTheirCopiesWithWhatTheRowGives) {
    // What one copy should look like once the level has started. The copies are compared by index,
    // so they must be listed in the order in which the row places them.
    struct Expect {
        std::string name;
        eng::Vec2 at;
        float rotation;
        eng::Vec2 scale;
    };
    struct Case {
        int level;
        std::vector<Expect> copies;
    };
    const std::vector<Case> cases = {
        {5,
         {{"obstacle1(Clone)", hazards::Bar::kStoredPosition, hazards::Bar::kStoredRotation,
           hazards::Bar::kStoredScale}}},
        {116, {{"obstacle1(Clone)", {0, 0}, 0, {1, 1}}, {"obstacle1(Clone)", {0, 0}, 90, {1, 1}}}},
        {36, {{"obstacle", {0, 0}, 0, {0.8f, 0.8f}}}},
        {39, {{"obstacle", {0, 1.5f}, 0, {0.6f, 1}}}},
        {85, {{"obstacle1(Clone)", {2, -1.5f}, -30, {1, 1}}, {"obstacle1(Clone)", {-2, -1.5f}, 30, {1, 1}}}},
        {1, {}},
        {30, {}},
    };
    for (const Case& c : cases) writeLayout(c.level, kRing);
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Clears the copies of the case before and lets a frame pass, so the count below belongs
        // to this level alone.
        for (eng::SceneObject* o : hazardCopies()) game->world.destroy(o);
        frames(1);
        startLevel(c.level);
        auto copies = hazardCopies();
        ASSERT_EQ(copies.size(), c.copies.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i]->name(), c.copies[i].name);
            EXPECT_NEAR(copies[i]->position().x, c.copies[i].at.x, 1e-5);
            EXPECT_NEAR(copies[i]->position().y, c.copies[i].at.y, 1e-5);
            if (!copies[i]->getComponent<PropellerRotation>()) {  // a propeller has turned since
                EXPECT_NEAR(copies[i]->localEuler().z, c.copies[i].rotation, 1e-4);
            }
            EXPECT_NEAR(copies[i]->localScale().x, c.copies[i].scale.x, 1e-6);
            EXPECT_NEAR(copies[i]->localScale().y, c.copies[i].scale.y, 1e-6);
        }
        control().stopAllRoutines();
    }
}

TEST_F(HazardTest, EachLevelPutsOnExactlyWhatItsRowNames) {
    struct Case {
        int level;
        std::vector<float> copiesAtX;  // obstacle1 copies, in the row's order
        bool fades, pulses;            // what every waiting clock carries
    };
    // The order of the cases matters. Level 1 follows level 60 to show that the bars and pulses
    // are taken away, and level 45 follows a pulsing level to show that fading replaces pulsing
    // instead of joining it.
    const std::vector<Case> cases = {
        {60, {-2.5f, 2.5f}, false, true},
        {1, {}, false, false},  // no row: nothing, and nothing left from level 60
        {55, {hazards::Bar::kStoredPosition.x}, false, true},
        {45, {}, true, false},
    };
    for (const Case& c : cases) writeLayout(c.level, kRing);
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        startLevel(c.level);
        frames(1);  // what the level before left is destroyed at the end of a frame
        auto copies = hazardCopies();
        ASSERT_EQ(copies.size(), c.copiesAtX.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_EQ(copies[i]->name(), "obstacle1(Clone)");
            EXPECT_FLOAT_EQ(copies[i]->position().x, c.copiesAtX[i]);
        }
        for (std::size_t i = 0; i < list().childCount(); ++i) {
            eng::SceneObject& clock = *list().child(i);
            // The clock the point sits on is the start clock. It carries no modifier, so with six
            // clocks a modifier level gives five of them one.
            bool waiting = &clock != &point()->currentClock->object();
            EXPECT_EQ(carries<BubbleFade>(clock), waiting && c.fades) << "child " << i;
            EXPECT_EQ(carries<BubblePulse>(clock), waiting && c.pulses) << "child " << i;
        }
        control().stopAllRoutines();
    }
}

TEST_F(HazardTest, DeadlyPartsAreNamedObstacleAndLeavingTheLevelDestroysEveryCopy) {
    writeLayout(107, kRing);
    writeLayout(82, kRing);
    build();
    for (int level : {107, 82}) {
        SCOPED_TRACE(level);
        startLevel(level);
        ASSERT_FALSE(hazardCopies().empty());
        for (eng::SceneObject* copy : hazardCopies()) {
            std::vector<eng::TriggerArea*> areas;
            copy->getComponentsInChildren<eng::TriggerArea>(areas, true);
            // Without this check a copy that had no trigger areas would pass the loop below
            // untested.
            ASSERT_FALSE(areas.empty());
            for (auto* a : areas) EXPECT_EQ(a->object().name(), "obstacle");
        }
        control().stopAllRoutines();
        // Going back to the menu marks the copies for removal, and one frame is enough for them to
        // be gone.
        game->scene.ui->MenuButton();
        frames(1);
        EXPECT_TRUE(hazardCopies().empty());
        frames(60);
    }
}

// ---- modifiers ----

TEST_F(HazardTest, FadingLevelGivesEveryWaitingClockOneModifierAgainAfterEachRestart) {
    writeLayout(45, kRing);
    build();
    startLevel(45);
    // Counts the modifiers instead of asking whether there is one, because a second BubbleFade on
    // the same clock would go unnoticed by getComponent.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < list().childCount(); ++i) {
            eng::SceneObject& c = *list().child(i);
            bool start = &c == &point()->currentClock->object();
            std::vector<BubbleFade*> mods;
            c.getComponentsInChildren<BubbleFade>(mods, true);
            EXPECT_EQ(mods.size(), start ? 0u : 1u) << "child " << i;
        }
    };
    check("at load");
    // Two shots land: the modifiers on the clocks reached take themselves off.
    for (int shot = 0; shot < 2; ++shot) {
        ClockControl* from = point()->currentClock;
        // Wraps round the ring: from child 5 of six, (5 + 1) % 6 gives child 0.
        int next = (from->object().siblingIndex() + 1) % int(list().childCount());
        auto* target = list().child(std::size_t(next))->getComponent<BubbleFade>();
        ASSERT_NE(target, nullptr);
        // Holds the target at full opacity so the shot can land. At 1e-6 a step, even a hundred
        // steps change alpha by no more than 0.0001.
        target->alpha = 1;
        target->up = true;
        target->speed = 1e-6f;
        fireAt(list().child(std::size_t(next))->position().xy());
        EXPECT_EQ(&point()->currentClock->object(), list().child(std::size_t(next)));
        // The modifier has gone from a clock that was hit, so the restart below has to put some
        // back while leaving the others at one.
        EXPECT_EQ(list().child(std::size_t(next))->getComponent<BubbleFade>(), nullptr);
    }
    restart();
    check("after the first restart");
    // A second restart with no shots between shows that clocks which still have their modifier do
    // not collect another.
    restart();
    check("after the second restart");
    // A restart shows every clock at full opacity before the fading starts again.
    auto* body = point()->currentClock->object().findChild("mainClock")->getComponent<eng::SpriteView>();
    EXPECT_EQ(body->color.a, 1);
}

TEST_F(HazardTest, RestartKeepsTheObstaclesItHas) {
    writeLayout(46, kRing);
    build();
    startLevel(46);
    ASSERT_EQ(hazardCopies().size(), 1u);
    eng::SceneObject* bar = hazardCopies()[0];
    restart();
    restart();
    ASSERT_EQ(hazardCopies().size(), 1u);
    // Compares the pointer, not just the count: a restart that destroyed the bar and made a new
    // one would fail here.
    EXPECT_EQ(hazardCopies()[0], bar);
}

TEST_F(HazardTest, LevelFiftySixFadesTheThirdClockAndPulsesTheOthers) {
    writeLayout(56, kRing);
    build();
    startLevel(56);
    // Level56 is called directly for several start clocks, since the result depends on which one
    // is active. With child 0 as the start, child 2 fades and 1, 3, 4 and 5 pulse. With child 2 as
    // the start nothing fades, and the other five pulse.
    for (int startChild : {2, 0, 4}) {
        SCOPED_TRACE(startChild);
        // Both the modifiers and the active look of the previous round have to go first, or two
        // clocks would look active and old modifiers would mix with the new ones.
        hazards::clearClockModifiers(list());
        for (std::size_t i = 0; i < list().childCount(); ++i) clockAt(int(i))->clockData.idleLook();
        clockAt(startChild)->StartClock();
        control().Level56();
        for (int i = 0; i < int(list().childCount()); ++i) {
            eng::SceneObject& c = *list().child(std::size_t(i));
            bool fades = i == 2 && startChild != 2;
            bool pulses = i != 2 && i != startChild;
            EXPECT_EQ(carries<BubbleFade>(c), fades) << "child " << i;
            EXPECT_EQ(carries<BubblePulse>(c), pulses) << "child " << i;
        }
    }
}

TEST_F(HazardTest, PulseRestartDetachesAndPutsBackAndLogsEachDetach) {
    for (int level : {53, 55}) writeLayout(level, kRing);
    build();
    for (int level : {53, 55}) {
        SCOPED_TRACE(level);
        startLevel(level);
        // Lets the pulses move away from the layout size, so a restart that took the current size
        // as the new full size would show up below.
        frames(20);
        // Lines logged before the restart are skipped, so just the detaches it makes are counted.
        std::size_t logBefore = game->world.log().lines().size();
        restart();
        int sdsd = 0;
        for (std::size_t i = logBefore; i < game->world.log().lines().size(); ++i)
            sdsd += game->world.log().lines()[i].find("sdsd") != std::string::npos;
        EXPECT_EQ(sdsd, int(list().childCount()) - 1);  // one per pulsing clock taken off
        for (std::size_t i = 0; i < list().childCount(); ++i) {
            eng::SceneObject& c = *list().child(i);
            EXPECT_EQ(carries<BubblePulse>(c), &c != &point()->currentClock->object()) << "child " << i;
        }
        // The layout's size is back: no clock shrinks from one restart to the next.
        for (std::size_t i = 0; i < list().childCount(); ++i) {
            eng::SceneObject& c = *list().child(i);
            auto* pulse = c.getComponent<BubblePulse>();
            // A pulsing clock may already have changed size by now, so its startX is compared
            // instead; the start clock has no pulse and shows its size directly. The expected 0.05
            // is the layout's 25 / 500.
            EXPECT_NEAR(pulse ? pulse->startX : c.localScale().x, 0.05f, 1e-6) << "child " << i;
        }
        control().stopAllRoutines();
    }
}

TEST_F(HazardTest, ClocksLeftFromALargerLevelGetTheModifierAndNothingCarriesOver) {
    writeLayout(44, kRing);
    writeLayout(45, kThree);
    writeLayout(46, kThree);
    writeLayout(47, kRing);
    build();
    startLevel(44);
    ASSERT_EQ(list().childCount(), 6u);
    // The three-clock layout leaves children 3 to 5 switched off but still in the list. The
    // modifiers are handed out over the whole list, so the spare clocks get one too.
    startLevel(45);
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_FALSE(list().child(i)->activeSelf());
        EXPECT_TRUE(carries<BubbleFade>(*list().child(i))) << "child " << i;
    }
    // Level to level, each waiting clock carries one modifier, not one per level played.
    startLevel(46);
    // The six-clock layout brings the spare clocks back into play after two levels in which they
    // were hidden, which is where leftover modifiers would pile up.
    startLevel(47);
    for (std::size_t i = 0; i < 6; ++i) {
        std::vector<BubbleFade*> mods;
        list().child(i)->getComponentsInChildren<BubbleFade>(mods, true);
        EXPECT_LE(mods.size(), 1u) << "child " << i;
    }
}

// ---- the behaviours ----

TEST_F(HazardTest, FadeStepsTurnAtTheEndsWithoutClamping) {
    writeLayout(45, kRing);
    build();
    startLevel(45);
    auto* fade = list().child(0)->getComponent<BubbleFade>();
    // There is one start clock, and it carries no fade, so if child 0 is that clock then child 1
    // has one.
    if (!fade) fade = list().child(1)->getComponent<BubbleFade>();
    ASSERT_NE(fade, nullptr);
    frames(1);
    fade->speed = 0.05f;
    fade->alpha = 0.03f;
    fade->up = false;
    fade->step();
    // 0.03 - 0.05 = -0.02: the value is allowed to pass below zero, and passing it turns the
    // direction. Since nothing is clamped, the next step returns to exactly 0.03.
    EXPECT_NEAR(fade->alpha, -0.02f, 1e-6);
    EXPECT_TRUE(fade->up);
    fade->step();
    EXPECT_NEAR(fade->alpha, 0.03f, 1e-6);
    fade->alpha = 0.98f;
    fade->step();
    // The top works the same way: 0.98 + 0.05 = 1.03, kept as it is, and the fade turns downwards.
    EXPECT_NEAR(fade->alpha, 1.03f, 1e-6);
    EXPECT_FALSE(fade->up);
    // The glow gets a third of the fade's alpha, here about 0.343, from the same unclamped value.
    EXPECT_NEAR(fade->glowRend->color.a, 1.03f / 3, 1e-6);
}

TEST_F(HazardTest, FaintClockCannotBeHitAndTheShotPassesThrough) {
    struct Case {
        float alpha;
        bool up;
        bool lands;
    };
    writeLayout(45, kPair);
    build();
    for (Case c :
         {Case{0.5f, false, true}, Case{0.15f, false, false}, Case{0.2f, true, false}, Case{0.3f, true, true}}) {
        SCOPED_TRACE(std::to_string(c.alpha) + (c.up ? " in" : " out"));
        startLevel(45);
        ClockControl* from = point()->currentClock;
        // The layout has two clocks, so whichever is not the start clock is the target.
        eng::SceneObject& other = *list().child(from->object().siblingIndex() == 0 ? 1 : 0);
        auto* fade = other.getComponent<BubbleFade>();
        ASSERT_NE(fade, nullptr);
        frames(1);
        // Brought to the collider state of its way (off when fading in from below the
        // line, on when fading out from full), then frozen where the case puts it.
        fade->speed = 0.05f;
        fade->alpha = c.up ? 0.1f : 0.5f;
        // This first step goes the opposite way to the case. For a clock fading in it runs from
        // 0.1 down to 0.05, and for one fading out from 0.5 up to 0.55.
        fade->up = !c.up;
        fade->step();
        fade->speed = 0;
        fade->alpha = c.alpha;
        fade->up = c.up;
        // With speed 0 the step leaves alpha where the case put it but still settles the collider,
        // so 0.3 on the way in can be hit and 0.15 on the way out cannot.
        fade->step();
        int before = control().state.numOfBullets;
        fireAt(other.position().xy());
        if (c.lands) {
            EXPECT_EQ(point()->currentClock, other.getComponent<ClockControl>());
            // Landing froze the main sprite and blackened the glow.
            auto* body = other.findChild("mainClock")->getComponent<eng::SpriteView>();
            // The body keeps the alpha it had when the shot landed, even though the modifier is
            // gone.
            EXPECT_NEAR(body->color.a, c.alpha, 1e-4);
            auto* glow = other.findChild("mainClock")->findChild("glow")->getComponent<eng::SpriteView>();
            EXPECT_EQ(glow->color, (eng::Color{0, 0, 0, 0.392f}));
            EXPECT_EQ(other.getComponent<BubbleFade>(), nullptr);
        } else {
            EXPECT_EQ(point()->currentClock, from);
            // A shot that passes through costs one bullet, and the point goes back to the clock it
            // came from.
            EXPECT_EQ(control().state.numOfBullets, before - 1);
        }
        control().stopAllRoutines();
        frames(90);
    }
}

TEST_F(HazardTest, PulseBoundsFollowTheLevel) {
    struct Case {
        int level;
        const char* layout;
        float top;
    };
    // Level 53 has no size of its own: the clock pulses from its layout size (0.06).
    const char* kBig = R"([{"p":[-3,0,0,0],"s":[0,30,0,30]},{"p":[3,0,0,0],"s":[0,30,0,30]}])";
    // Level 60 is run with layout sizes 0.06 and 0.05 and must start from 0.0725 both times, so
    // its top does not depend on the layout.
    for (Case c : {Case{53, kBig, 0.06f}, Case{60, kBig, 0.0725f}, Case{60, kRing, 0.0725f}}) {
        SCOPED_TRACE(c.level);
        // Gives each case a fresh fixture inside one test. The framework has already called SetUp
        // once and will call TearDown at the end, so the pair runs in this order to stay balanced.
        TearDown();
        SetUp();
        writeLayout(c.level, c.layout);
        build();
        startLevel(c.level);
        BubblePulse* pulse = nullptr;
        for (auto& ch : list().children())
            if ((pulse = ch->getComponent<BubblePulse>())) break;
        ASSERT_NE(pulse, nullptr);
        ASSERT_TRUE(pulse->started());
        EXPECT_FLOAT_EQ(pulse->startX, c.top);
        // No frame runs from here on, so the pulse moves just by the step() calls below.
        control().stopAllRoutines();
        pulse->scaler = c.top;  // as at the first step
        pulse->up = false;
        pulse->step();
        EXPECT_LT(pulse->scaler, c.top);
        EXPECT_GT(pulse->scaler, c.top - 0.0021f);
        float lo = 1, hi = 0;
        for (int i = 0; i < 400; ++i) {
            pulse->step();
            lo = std::min(lo, pulse->object().localScale().x);
            hi = std::max(hi, pulse->object().localScale().x);
        }
        // The size swings between the top and half of it, for example 0.0725 and 0.03625. It turns
        // after reaching an end, so it can miss or pass that end by up to one step.
        EXPECT_NEAR(hi, c.top, pulse->speed + 1e-6);
        EXPECT_NEAR(lo, c.top / 2, pulse->speed + 1e-6);
        // A contact puts the full size back.
        pulse->onTrigger(point()->object());
        // The contact may come at any point of the swing, and the clock must still end up at its
        // full size.
        EXPECT_FLOAT_EQ(pulse->object().localScale().x, c.top);
    }
}

TEST_F(HazardTest, LaserBlinksByTimeAndFadesByFrames) {
    build();
    struct Case {
        float dt;
        int framesToOn;
    };
    std::vector<int> fadeFrames;
    for (Case c : {Case{1.0f / 60, 3}, Case{1.0f / 30, 3}}) {
        SCOPED_TRACE(c.dt);
        eng::SceneObject* gate = game->world.instantiate("obstacle2");
        auto* l = gate->getComponent<Laser>();
        ASSERT_NE(l, nullptr);
        eng::SceneObject* beam = l->laserSprite;
        int frame = 0;
        // The limit ends the loop if the beam does not come on; the frame count then fails the
        // check below.
        while (!beam->activeSelf() && frame < 20) {
            game->world.step(c.dt);
            ++frame;
        }
        EXPECT_EQ(frame, c.framesToOn);  // 0.05, 0.10, then 0.15 passes 0.1
        // The on phase lasts 3 s of time, whatever the frame rate.
        double t0 = game->world.time().time;
        while (l->t) game->world.step(c.dt);
        // The phase timer was already running while the beam faded in, so those frames are added:
        // 3 frames are 0.05 s at 60 frames a second and 0.1 s at 30. Two frames of slack cover the
        // rounding at both ends.
        EXPECT_NEAR(game->world.time().time - t0 + frame * c.dt, Laser::kPhase, 2 * c.dt);
        // The frame that ends the phase already takes the first step down from full.
        EXPECT_NEAR(beam->getComponent<eng::SpriteView>()->color.a, Laser::kFullOn - Laser::kFadeStep, 1e-5);
        // The fade out counts frames (about 0.7 / 0.05 of them), then it switches off.
        int out = 0;
        while (beam->activeSelf() && out < 40) {
            game->world.step(c.dt);
            ++out;
        }
        // A range is given because the first step down was taken in the frame that ended the
        // phase, and the beam goes off before its alpha has run all the way to zero.
        EXPECT_GE(out, 12);
        EXPECT_LE(out, 14);
        fadeFrames.push_back(out);
        game->world.destroy(gate);
        game->world.step(c.dt);
    }
    // The same number of frames at 30 as at 60 frames a second: twice the time.
    ASSERT_EQ(fadeFrames.size(), 2u);
    EXPECT_EQ(fadeFrames[0], fadeFrames[1]);
}

TEST_F(HazardTest, LaserPhaseFlipMidFadeTurnsBackFromWhereItIs) {
    build();
    eng::SceneObject* gate = game->world.instantiate("obstacle2");
    auto* l = gate->getComponent<Laser>();
    frames(5);
    l->alpha = 0.3f;
    l->t = true;
    // One millisecond short of the phase's end, so the next frame flips it. That same frame
    // already fades out: 0.3 - 0.05 = 0.25. It starts from the current alpha, not from full.
    l->timer = Laser::kPhase - 0.001f;
    frames(1);
    EXPECT_FALSE(l->t);
    EXPECT_NEAR(l->alpha, 0.25f, 1e-6);
    EXPECT_TRUE(l->laserSprite->activeSelf());
}

TEST_F(HazardTest, PropellerTurnsBySpeedEveryPhysicsStep) {
    build();
    eng::SceneObject* prop = game->world.instantiate("propeller");
    auto* turn = prop->getComponent<PropellerRotation>();
    ASSERT_NE(turn, nullptr);
    // The behaviour has its rb2D after its first frame, and the turning goes through it.
    frames(1);
    ASSERT_NE(turn->rb2D, nullptr);
    float before = prop->rotation();
    seconds(1.0);  // 50 physics steps
    // Folds the difference into -180 to 180 degrees, so passing the 0/360 seam does not spoil it.
    // This holds as long as the propeller turns less than half a circle in the second measured.
    float turned = std::remainder(prop->rotation() - before, 360.0f);
    // One physics step is 0.02 s, so the tolerance allows for one step more or less.
    EXPECT_NEAR(turned, turn->speed * 1.0f, std::fabs(turn->speed) * 0.021f);
}

TEST_F(HazardTest, ShotsMeetDeadlyPartsAndPassAnOffBeam) {
    struct Case {
        const char* asset;
        eng::Vec2 at;
        float rotation;
        int beam;  // -1: no beam; 0: off; 1: on
        bool lost;
    };
    writeLayout(1, kPair);
    build();
    // The gate is tried twice with its beam off. Centred, it lets the shot through; moved up by 5,
    // another part of it lies across the line between the clocks and the shot is lost even without
    // the beam.
    for (Case c : {Case{"obstacle1", {0, 0}, 90, -1, true}, Case{"obstacle2", {0, 0}, 90, 1, true},
                   Case{"obstacle2", {0, 0}, 90, 0, false}, Case{"obstacle2", {0, 5}, 90, 0, true},
                   Case{"propeller", {0, 0}, 0, -1, true}}) {
        SCOPED_TRACE(std::string(c.asset) + " beam " + std::to_string(c.beam));
        startLevel(1);
        eng::SceneObject* h = game->world.instantiate(c.asset);
        h->setPosition({c.at.x, c.at.y, 0});
        h->setLocalEuler({0, 0, c.rotation});
        h->setLocalScale({1, 1, 1});
        if (auto* l = h->getComponent<Laser>()) {
            // Sets phase, alpha and visibility together, since the laser works from all three and
            // would otherwise fade towards the other state. The timer starts at zero so that a
            // whole phase is left for the shot.
            l->t = c.beam == 1;
            l->alpha = c.beam == 1 ? 0.7f : 0;
            l->laserSprite->setActive(c.beam == 1);
            l->timer = 0;
        }
        frames(2);
        ClockControl* from = point()->currentClock;
        eng::SceneObject& other = *list().child(from->object().siblingIndex() == 0 ? 1 : 0);
        aimFrom(from, other.position().xy());
        // The level bot sees the same.
        EXPECT_EQ(aimNow(*game) == Aim::Clock, !c.lost);
        int before = control().state.numOfBullets;
        // Aiming and firing are separate here, unlike in fireAt, so that the bot's view can be
        // checked on the aimed hand before the shot leaves.
        control().InputControl();
        for (int i = 0; i < 300 && point()->object().activeSelf(); ++i) frames(1);
        if (c.lost)
            EXPECT_EQ(control().state.numOfBullets, before - 1);
        else
            EXPECT_EQ(point()->currentClock, other.getComponent<ClockControl>());
        control().stopAllRoutines();
        // This copy was made by the test and not by the level's row, so the test removes it before
        // the next case adds its own.
        game->world.destroy(h);
        frames(90);
    }
}

}  // namespace
