/*
 * Turns pointer and controller events into held state, per-frame presses and the device used last,
 * then answers the game's actions from them. Presses, releases and stick moves gather in sets
 * until beginFrame empties them, while held buttons stay until padUp.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A mouse that drifts by a pixel or two while keys are in use is not a use of the pointer.
constexpr float kPointerNudge = 3;

}  // namespace

void Input::pointerMove(Vec2 pixels) {
    // The distance is taken from the previous event, so it must be measured before pointer_ is
    // overwritten. During a press any move counts.
    if ((pixels - pointer_).length() > kPointerNudge || held_) last_ = InputDevice::Pointer;
    pointer_ = pixels;
}

void Input::padDown(PadButton b) {
    padPressed_.insert(b);
    padHeld_.insert(b);
    last_ = InputDevice::Controller;
    // The key sets are filled directly because keyDown would name the keyboard as the last device.
    if (b == PadButton::B) {
        keysPressed_.insert(Key::Back);
        keysHeld_.insert(Key::Back);
    }
}

void Input::padUp(PadButton b) {
    if (padHeld_.erase(b) == 0) return;  // never pressed (or let go when its controller left)
    padReleased_.insert(b);
    if (b == PadButton::B) {
        keysReleased_.insert(Key::Back);
        keysHeld_.erase(Key::Back);
    }
}

void Input::padStick(Vec2 v) {
    stick_ = v;
    const float reach = std::max(std::fabs(v.x), std::fabs(v.y));
    // Two thresholds keep a trembling stick from repeating: 0.6 gives a move, 0.4 still belongs to
    // that push, and 0.2 arms the next one.
    if (stickOut_) {
        if (reach < kStickRest) stickOut_ = false;
        return;
    }
    if (!(reach > kStickPush)) return;
    // One move a push, along the axis pushed furthest.
    stickOut_ = true;
    last_ = InputDevice::Controller;
    // An exact diagonal counts as horizontal.
    if (std::fabs(v.x) >= std::fabs(v.y))
        stickMoves_.insert(v.x > 0 ? Direction::Right : Direction::Left);
    else
        stickMoves_.insert(v.y > 0 ? Direction::Down : Direction::Up);
}

void Input::padDisconnected() {
    pads_ = std::max(0, pads_ - 1);
    // A copy, because padUp erases from padHeld_ during the loop. Going through padUp also reports
    // the releases and lets go of the back key.
    const std::set<PadButton> held = padHeld_;
    for (PadButton b : held) padUp(b);
    stick_ = {};
    stickOut_ = false;
}

bool Input::submitPressed() const {
    return keyPressed(Key::Enter) || keyPressed(Key::Space) || padPressed(PadButton::A);
}

bool Input::pausePressed() const { return keyPressed(Key::P) || padPressed(PadButton::Start); }

bool Input::movePressed(Direction d) const {
    if (stickMoves_.count(d) != 0) return true;
    switch (d) {
        case Direction::Left:
            return keyPressed(Key::Left) || padPressed(PadButton::Left);
        case Direction::Right:
            return keyPressed(Key::Right) || padPressed(PadButton::Right);
        case Direction::Up:
            return keyPressed(Key::Up) || padPressed(PadButton::Up);
        case Direction::Down:
            return keyPressed(Key::Down) || padPressed(PadButton::Down);
    }
    return false;
}

}  // namespace eng
