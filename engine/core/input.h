#pragma once
// Input as the frame sees it: the pointer, the keys and the game controllers, filled by the
// platform before the frame runs and cleared of this frame's presses after it.
//
// Keys and controller buttons keep their own states; what they mean to the game is read through
// the actions (submit, pause, a move of the focus), which either device gives. The controller's
// B button is the back key, as Escape and the phone's back key are.
#include <set>

#include "engine/core/math.h"

namespace eng {

enum class Key { Back, F11, Left, Right, Up, Down, Save, Enter, Space, P, Other };

// The buttons of a game controller, by their place on the common layout.
enum class PadButton { A, B, X, Y, Start, Select, Up, Down, Left, Right, Other };

// A move of the focus between buttons: arrow keys, the d-pad or the left stick.
enum class Direction { Left, Right, Up, Down };

// What was used last: the focus of the buttons shows only after keys or a controller.
enum class InputDevice { Pointer, Keys, Controller };

class Input {
public:
    // The stick counts as pushed beyond this, and as back in the middle below kStickRest.
    static constexpr float kStickPush = 0.5f;
    static constexpr float kStickRest = 0.3f;

    void beginFrame() {
        pressedThisFrame_ = releasedThisFrame_ = false;
        keysReleased_.clear();
        keysPressed_.clear();
        padPressed_.clear();
        padReleased_.clear();
        stickMoves_.clear();
        submitTaken_ = false;
    }

    // The pointer (mouse or the first finger), in output pixels.
    void pointerDown(Vec2 pixels) {
        pointer_ = pixels;
        held_ = true;
        pressedThisFrame_ = true;
        last_ = InputDevice::Pointer;
    }
    void pointerMove(Vec2 pixels);
    void pointerUp(Vec2 pixels) {
        pointer_ = pixels;
        held_ = false;
        releasedThisFrame_ = true;
    }

    void keyDown(Key k) {
        keysPressed_.insert(k);
        keysHeld_.insert(k);
        last_ = InputDevice::Keys;
    }
    void keyUp(Key k) {
        keysReleased_.insert(k);
        keysHeld_.erase(k);
    }

    // Controllers: any connected one drives the same state.
    void padDown(PadButton b);
    void padUp(PadButton b);
    // The left stick, each axis from -1 to 1 (x right, y down).
    void padStick(Vec2 v);
    void padConnected() { ++pads_; }
    // A controller went away: what it held is let go, and its stick is back in the middle.
    void padDisconnected();

    bool pointerPressedThisFrame() const { return pressedThisFrame_; }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
    bool pointerHeld() const { return held_; }
    Vec2 pointerPixels() const { return pointer_; }
    bool keyReleased(Key k) const { return keysReleased_.count(k) != 0; }
    bool keyPressed(Key k) const { return keysPressed_.count(k) != 0; }
    bool keyHeld(Key k) const { return keysHeld_.count(k) != 0; }
    bool padPressed(PadButton b) const { return padPressed_.count(b) != 0; }
    bool padReleased(PadButton b) const { return padReleased_.count(b) != 0; }
    bool padHeld(PadButton b) const { return padHeld_.count(b) != 0; }
    Vec2 stick() const { return stick_; }
    int padsConnected() const { return pads_; }

    // The actions, from whichever device: Enter, Space or A; P or Start; an arrow key, the
    // d-pad or a push of the stick this frame.
    bool submitPressed() const;
    bool pausePressed() const;
    bool movePressed(Direction d) const;
    InputDevice lastDevice() const { return last_; }

    // The UI marks a press it consumed, so that play does not also take it as a tap.
    void consumePress() { consumed_ = true; }
    bool pressConsumed() const { return consumed_; }
    void clearConsumed() { consumed_ = false; }
    // The same for this frame's submit: a focused button took it, so play does not fire.
    void takeSubmit() { submitTaken_ = true; }
    bool submitTaken() const { return submitTaken_; }

private:
    Vec2 pointer_{};
    bool held_ = false, pressedThisFrame_ = false, releasedThisFrame_ = false, consumed_ = false;
    bool submitTaken_ = false;
    std::set<Key> keysReleased_, keysPressed_, keysHeld_;
    std::set<PadButton> padReleased_, padPressed_, padHeld_;
    std::set<Direction> stickMoves_;
    Vec2 stick_{};
    bool stickOut_ = false;  // pushed beyond kStickPush and not yet back below kStickRest
    int pads_ = 0;
    InputDevice last_ = InputDevice::Pointer;
};

}  // namespace eng
