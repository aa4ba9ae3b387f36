#include "engine/ui/ui_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::CaseName;
using uitest::UiFixture;

// ---- the nearest box in a direction ----------------------------------------------------

namespace {

// A 3×3 grid of 100-pixel boxes, 200 pixels apart, row by row (pixel y down); the middle is 4.
std::vector<UiBox> grid() {
    std::vector<UiBox> out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out.push_back({200.0f * float(col), 200.0f * float(row), 100, 100});
    return out;
}

struct NearestCase {
    std::string name;
    UiBox from;
    Direction d;
    int want;
};

class Nearest : public ::testing::TestWithParam<NearestCase> {};

}  // namespace

TEST_P(Nearest, PicksTheNearestBoxThatWay) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(uiNearestInDirection(c.from, grid(), c.d), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, Nearest,
    ::testing::Values(NearestCase{"right of the middle", {200, 200, 100, 100}, Direction::Right, 5},
                      NearestCase{"left of the middle", {200, 200, 100, 100}, Direction::Left, 3},
                      NearestCase{"up is a smaller pixel y", {200, 200, 100, 100}, Direction::Up, 1},
                      NearestCase{"down is a larger pixel y", {200, 200, 100, 100}, Direction::Down, 7},
                      NearestCase{"nothing beyond the edge", {400, 200, 100, 100}, Direction::Right, -1},
                      NearestCase{"nothing above the top row", {0, 0, 100, 100}, Direction::Up, -1},
                      // Left of the grid between its first two rows: the first column lies nearer but
                      // more beside than ahead; the second column is within 45 degrees.
                      NearestCase{
                          "within 45 degrees before a nearer box beside", {-50, 100, 100, 100}, Direction::Right, 1},
                      // Below the grid and far to the right: nothing within 45 degrees, so the nearest of
                      // the boxes that lie that way at all.
                      NearestCase{"outside the cone when nothing is in it", {1200, 700, 100, 100}, Direction::Up, 8},
                      // Between two columns: both at the same distance, the earlier box wins.
                      NearestCase{"a tie goes to the earlier box", {100, 500, 100, 100}, Direction::Up, 6}),
    CaseName{});

// ---- focus on a screen of buttons --------------------------------------------------------

namespace {

class FocusFixture : public UiFixture {
protected:
    UiFocus focus{world};
    int left = 0, middle = 0, right = 0, below = 0;
    UiButton *leftB = nullptr, *middleB = nullptr, *rightB = nullptr, *belowB = nullptr;

    FocusFixture() {
        focus.attach();  // after the UI system: its turn follows the pointer's
        leftB = button("left", nullptr, {-400, 0}, {200, 100}, &left);
        middleB = button("middle", nullptr, {0, 0}, {200, 100}, &middle);
        rightB = button("right", nullptr, {400, 0}, {200, 100}, &right);
        belowB = button("below", nullptr, {0, -300}, {200, 100}, &below);
    }

    void key(Key k) {
        world.input().beginFrame();
        world.input().keyDown(k);
        frame();
        world.input().beginFrame();
        world.input().keyUp(k);
        frame();
    }
    std::string focusName() const {
        UiButton* b = focus.shown() ? focus.focused() : nullptr;
        return b ? b->object().name() : "none";
    }
};

}  // namespace

TEST_F(FocusFixture, TheFirstKeyShowsTheMarkAndTheNextOnesMoveIt) {
    frame();
    EXPECT_EQ(focusName(), "none");  // nothing shows before a key is used
    key(Key::Right);
    EXPECT_EQ(focusName(), "left");  // the first button of the screen; the key does not move it yet
    key(Key::Right);
    EXPECT_EQ(focusName(), "middle");
    key(Key::Right);
    EXPECT_EQ(focusName(), "right");
    key(Key::Right);
    EXPECT_EQ(focusName(), "right");  // nothing further that way: it stays
    key(Key::Down);
    EXPECT_EQ(focusName(), "below");
    key(Key::Up);
    EXPECT_EQ(focusName(), "middle");
    EXPECT_EQ(left + middle + right + below, 0);
}

TEST_F(FocusFixture, SubmitPressesTheFocusedButtonAsATapDoes) {
    int pressed = 0;
    middleB->onPress.push_back([&] { ++pressed; });
    focus.focus(middleB);
    key(Key::Enter);  // the mark was hidden: this only shows it
    EXPECT_EQ(focusName(), "middle");
    EXPECT_EQ(middle, 0);
    key(Key::Space);
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(pressed, 1);
    key(Key::Enter);
    EXPECT_EQ(middle, 2);
    EXPECT_EQ(left + right + below, 0);
}

TEST_F(FocusFixture, APointerUseHidesTheMarkAndTheNextKeyBringsItBack) {
    key(Key::Right);
    key(Key::Right);
    ASSERT_EQ(focusName(), "middle");
    tap(px(900, 500));  // a tap on the open field
    EXPECT_EQ(focusName(), "none");
    EXPECT_EQ(focus.focused(), middleB);  // kept, only hidden
    key(Key::Enter);
    EXPECT_EQ(focusName(), "middle");
    EXPECT_EQ(middle, 0);  // brought back, not pressed
    // A mouse drifting a pixel is not a use of the pointer.
    world.input().beginFrame();
    world.input().pointerMove(px(901, 500));
    frame();
    EXPECT_EQ(focusName(), "middle");
}

TEST_F(FocusFixture, OnlyButtonsATapCouldClickTakeTheFocus) {
    middleB->interactable = false;
    belowB->object().setActive(false);
    focus.leaveOut(*leftB);
    EXPECT_EQ(focus.targets(), std::vector<UiButton*>{rightB});
    middleB->interactable = true;
    focus.focus(middleB);
    key(Key::Left);
    key(Key::Left);
    EXPECT_EQ(focusName(), "middle");  // the button to the left is left out
}

TEST_F(FocusFixture, AWindowOnTopTakesTheFocusFromWhatItCovers) {
    focus.focus(leftB);
    key(Key::Right);
    ASSERT_EQ(focusName(), "left");
    // A backdrop over the whole screen, with one button of its own.
    image("backdrop", nullptr, {0, 0}, {1920, 1080});
    int ok = 0;
    button("ok", nullptr, {0, 200}, {200, 100}, &ok);
    frame();
    EXPECT_EQ(focusName(), "ok");
    key(Key::Down);  // the buttons under the backdrop cannot be reached
    EXPECT_EQ(focusName(), "ok");
    key(Key::Enter);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(left + middle + right + below, 0);
}

TEST_F(FocusFixture, ASubmitWithNothingToFocusGoesToTheField) {
    for (UiButton* b : {leftB, middleB, rightB, belowB}) b->object().setActive(false);
    int fired = 0;
    auto* field = image("field", nullptr, {0, 0}, {1920, 1080})->object().addComponent<UiButton>();
    field->onPress.push_back([&] { ++fired; });
    focus.setField(field);
    key(Key::Space);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(focusName(), "none");  // the field never shows a mark
    world.input().beginFrame();
    world.input().padDown(PadButton::A);
    frame();
    EXPECT_TRUE(world.input().submitTaken());
    EXPECT_EQ(fired, 2);
    // Under a window (a fade, say) the field is not reached.
    image("fade", nullptr, {0, 0}, {1920, 1080});
    key(Key::Enter);
    EXPECT_EQ(fired, 2);
}

TEST_F(FocusFixture, AFocusedButtonTakesTheSubmitFromTheField) {
    int fired = 0;
    auto* under = world.createObject("Under");  // a canvas drawn under the buttons' one
    under->addComponent<UiCanvas>()->sortOrder = -1;
    auto* field = image("field", under, {0, 0}, {1920, 1080})->object().addComponent<UiButton>();
    field->onPress.push_back([&] { ++fired; });
    focus.setField(field);
    focus.focus(rightB);
    key(Key::Enter);
    key(Key::Enter);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(fired, 0);
    // With the buttons gone the field is reached, and the same key fires.
    for (UiButton* b : {leftB, middleB, rightB, belowB}) b->object().setActive(false);
    key(Key::Enter);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(right, 1);
}

TEST_F(FocusFixture, TheControllerMovesOncePerPushAndPresses) {
    focus.focus(leftB);
    auto stick = [&](Vec2 v) {
        world.input().beginFrame();
        world.input().padStick(v);
        frame();
    };
    stick({1, 0});  // shows the mark
    ASSERT_EQ(focusName(), "left");
    stick({0.2f, 0});
    stick({0.9f, 0.1f});
    EXPECT_EQ(focusName(), "middle");
    stick({0.8f, 0});  // still pushed: no second move
    stick({0.4f, 0});  // not yet back in the middle
    stick({0.9f, 0});
    EXPECT_EQ(focusName(), "middle");
    stick({0, 0});
    stick({0, 1});
    EXPECT_EQ(focusName(), "below");
    world.input().beginFrame();
    world.input().padDown(PadButton::Up);
    frame();
    EXPECT_EQ(focusName(), "middle");
    world.input().beginFrame();
    world.input().padDown(PadButton::A);
    frame();
    EXPECT_EQ(middle, 1);
}

TEST_F(FocusFixture, TheMarkFramesTheFocusedButtonOnlyWhileItShows) {
    focus.focus(middleB);
    frame();
    gfx.quads.clear();
    focus.drawMark(gfx);
    EXPECT_TRUE(gfx.quads.empty());  // hidden: the pointer was used last
    key(Key::Enter);
    gfx.quads.clear();
    focus.drawMark(gfx);
    ASSERT_EQ(gfx.quads.size(), 4u);
    // The four bars lie around the button's face (pixels 860..1060 × 490..590), none over it.
    UiBox faceBox = UiFocus::face(*middleB);
    for (const auto& q : gfx.quads) {
        UiBox bar = uiBounds(q.m, {0, 0, 1, 1});
        const bool outside = bar.x + bar.w <= faceBox.x + 0.5f || bar.x >= faceBox.x + faceBox.w - 0.5f ||
                             bar.y + bar.h <= faceBox.y + 0.5f || bar.y >= faceBox.y + faceBox.h - 0.5f;
        EXPECT_TRUE(outside) << bar.x << "," << bar.y << " " << bar.w << "x" << bar.h;
        EXPECT_EQ(q.tint, focus.markColor);
    }
}
