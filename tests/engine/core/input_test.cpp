/*
 * Drives an Input object by hand and checks what the game would read from it. A table of single
 * presses runs through one parameterized test, which gathers the Input's answers into a Meaning
 * and compares them, and the last device, with the wanted row. The separate tests follow state
 * over several calls: held and released buttons, connected controllers, the stick's push, the
 * device last used and a taken submit. beginFrame() marks the frame edge, so its place between two
 * calls decides which presses and releases can still be seen.
 */
#include "engine/core/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace eng;

namespace {

// What a key or a controller button means to the game.
struct Meaning {
    bool submit = false, pause = false;
    int move = -1;  // the Direction moved, -1 for none
};

// Asks about all four directions, so a press that moved two ways at once would keep only the last
// one in the order left, right, up, down.
Meaning meaningOf(const Input& in) {
    Meaning m{in.submitPressed(), in.pausePressed(), -1};
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down})
        if (in.movePressed(d)) m.move = int(d);
    return m;
}

struct MappingCase {
    std::string name;
    // Acts on a fresh Input, so it has to bring about the whole press by itself.
    std::function<void(Input&)> press;
    // An empty {} in a row keeps the defaults: no submit, no pause and move -1.
    Meaning want;
    InputDevice device;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

// Test names from a case's name: spaces and dashes become underscores.
struct MappingName {
    // GoogleTest takes only letters, digits and underscores in these names and wants them unique,
    // so two cases must differ in more than a space or a dash. "d-pad up" becomes "d_pad_up".
    std::string operator()(const ::testing::TestParamInfo<MappingCase>& c) const {
        std::string n = c.param.name;
        for (auto& ch : n)
            if (ch == ' ' || ch == '-') ch = '_';
        return n;
    }
};

// The key is captured by value because the returned function runs after this call's argument is
// gone.
std::function<void(Input&)> key(Key k) {
    return [k](Input& in) { in.keyDown(k); };
}
std::function<void(Input&)> pad(PadButton b) {
    return [b](Input& in) { in.padDown(b); };
}

}  // namespace

// Compares every meaning, not just the wanted one, so a key that does its own job and another's as
// well fails too.
TEST_P(Mapping, EachKeyAndButtonMeansOneThing) {
    const MappingCase& c = GetParam();
    Input in;
    c.press(in);
    Meaning m = meaningOf(in);
    EXPECT_EQ(m.submit, c.want.submit);
    EXPECT_EQ(m.pause, c.want.pause);
    EXPECT_EQ(m.move, c.want.move);
    EXPECT_EQ(in.lastDevice(), c.device);
    in.beginFrame();  // a press lasts one frame
    m = meaningOf(in);
    EXPECT_FALSE(m.submit || m.pause || m.move >= 0);
}

constexpr int kLeft = int(Direction::Left), kRight = int(Direction::Right), kUp = int(Direction::Up),
              kDown = int(Direction::Down);

// The rows for no action still name a device: a press without a meaning counts as use of the keys
// or the controller.
INSTANTIATE_TEST_SUITE_P(
    KeysAndPads, Mapping,
    ::testing::Values(MappingCase{"Enter", key(Key::Enter), {true, false, -1}, InputDevice::Keys},
                      MappingCase{"Space", key(Key::Space), {true, false, -1}, InputDevice::Keys},
                      MappingCase{"P", key(Key::P), {false, true, -1}, InputDevice::Keys},
                      MappingCase{"left arrow", key(Key::Left), {false, false, kLeft}, InputDevice::Keys},
                      MappingCase{"down arrow", key(Key::Down), {false, false, kDown}, InputDevice::Keys},
                      MappingCase{"Escape is no action", key(Key::Back), {}, InputDevice::Keys},
                      MappingCase{"A", pad(PadButton::A), {true, false, -1}, InputDevice::Controller},
                      MappingCase{"Start", pad(PadButton::Start), {false, true, -1}, InputDevice::Controller},
                      MappingCase{"d-pad up", pad(PadButton::Up), {false, false, kUp}, InputDevice::Controller},
                      MappingCase{
                          "d-pad right", pad(PadButton::Right), {false, false, kRight}, InputDevice::Controller},
                      MappingCase{"X is no action", pad(PadButton::X), {}, InputDevice::Controller},
                      MappingCase{"stick pushed left",
                                  [](Input& in) {
                                      // Left is negative x. -0.8 is past the push of 0.5 and 0.3
                                      // on the other axis is not, so only one direction is moved.
                                      in.padStick({-0.8f, 0.3f});
                                  },
                                  {false, false, kLeft},
                                  InputDevice::Controller},
                      MappingCase{"stick pushed down",
                                  [](Input& in) {
                                      // Down is positive y on the stick.
                                      in.padStick({0.2f, 0.9f});
                                  },
                                  {false, false, kDown},
                                  InputDevice::Controller},
                      MappingCase{"stick barely moved",
                                  [](Input& in) {
                                      // 0.4 either way stays short of 0.5, so there is no move,
                                      // and the last device stays what a fresh Input reports, the
                                      // pointer.
                                      in.padStick({0.4f, -0.4f});
                                  },
                                  {},
                                  InputDevice::Pointer}),
    MappingName{});

// B counts both as itself and as Key::Back, through press, hold and release.
TEST(Input, TheControllersBIsTheBackKey) {
    Input in;
    in.padDown(PadButton::B);
    EXPECT_TRUE(in.keyPressed(Key::Back));
    EXPECT_TRUE(in.keyHeld(Key::Back));
    in.beginFrame();
    in.padUp(PadButton::B);
    EXPECT_TRUE(in.keyReleased(Key::Back));
    EXPECT_FALSE(in.keyHeld(Key::Back));
    EXPECT_TRUE(in.padReleased(PadButton::B));
}

// All controllers share one set of buttons: when one of the two leaves, what is held is let go
// although the other is still connected.
TEST(Input, AControllerThatLeavesLetsGoOfWhatItHeld) {
    Input in;
    in.padConnected();
    in.padConnected();
    in.padDown(PadButton::B);
    in.padDown(PadButton::A);
    in.padStick({1, 0});
    in.beginFrame();
    in.padDisconnected();
    EXPECT_EQ(in.padsConnected(), 1);
    EXPECT_FALSE(in.padHeld(PadButton::A));
    EXPECT_TRUE(in.padReleased(PadButton::A));
    EXPECT_TRUE(in.keyReleased(Key::Back));  // the back key's press ends with it
    EXPECT_EQ(in.stick(), Vec2{});
    // The stick starts afresh: the next push is a move.
    in.beginFrame();
    in.padStick({1, 0});
    EXPECT_TRUE(in.movePressed(Direction::Right));
    // A release from a controller that already left is not a second release.
    in.beginFrame();
    in.padUp(PadButton::A);
    EXPECT_FALSE(in.padReleased(PadButton::A));
    in.padDisconnected();
    // One controller was left before these two calls, so this one finds none and the count stays
    // at 0 instead of going below it.
    in.padDisconnected();
    EXPECT_EQ(in.padsConnected(), 0);
}

// The two limits lie apart, with a push starting around 0.5 and ending only below 0.3, so a stick
// that wavers near one of them does not repeat the move.
TEST(Input, TheStickMovesOnceAPushUntilItIsBackInTheMiddle) {
    Input in;
    int moves = 0;
    for (float x : {0.6f, 0.9f, 0.35f, 0.7f, 0.1f, 0.55f, Input::kStickPush}) {
        // Each reading gets its own frame, since a move seen by movePressed() lasts one frame and
        // would otherwise be counted again.
        in.beginFrame();
        in.padStick({x, 0});
        if (in.movePressed(Direction::Right)) ++moves;
    }
    // 0.6 pushes; 0.9, 0.35 (not yet below 0.3) and 0.7 are the same push; 0.1 rests;
    // 0.55 pushes again; exactly 0.5 after it is no new push either way.
    EXPECT_EQ(moves, 2);
}

TEST(Input, ThePointerTakesOverWhenItIsReallyUsed) {
    Input in;
    in.keyDown(Key::Right);
    ASSERT_EQ(in.lastDevice(), InputDevice::Keys);
    in.pointerMove({2, 0});  // a nudge of the mouse
    EXPECT_EQ(in.lastDevice(), InputDevice::Keys);
    in.pointerMove({40, 0});
    EXPECT_EQ(in.lastDevice(), InputDevice::Pointer);
    in.padDown(PadButton::A);
    EXPECT_EQ(in.lastDevice(), InputDevice::Controller);
    // The pointer is already at this place, so there is no travel to count and the press alone
    // takes over.
    in.pointerDown({40, 0});  // a press counts wherever it is
    EXPECT_EQ(in.lastDevice(), InputDevice::Pointer);
}

// The mark set by takeSubmit() ends with the frame, so it cannot swallow a submit pressed in a
// later one.
TEST(Input, ATakenSubmitIsForgottenWithTheFrame) {
    Input in;
    in.keyDown(Key::Enter);
    in.takeSubmit();
    EXPECT_TRUE(in.submitTaken());
    in.beginFrame();
    EXPECT_FALSE(in.submitTaken());
}
