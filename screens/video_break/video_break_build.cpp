/*
 * Builds the break's screen once as a tree of UI objects and gives the view pointers to the parts
 * it will move, show or rewrite. Nothing moves here: later the service reports progress to the
 * view, which places the clock, turns the hand and writes the count, while a tap on skip goes back
 * to the service.
 */
#include "screens/video_break/video_break_build.h"

#include <cmath>
#include <numbers>
#include <string>

#include "screens/kit/ui_build.h"
#include "screens/video_break/video_break_view.h"
#include "services/video_break.h"

namespace clockhop {

namespace screens::video_break {

using eng::Vec2;
using namespace screens::kit;

VideoBreakView* build(eng::World& w, eng::SceneObject* canvas, LocalVideoBreak* service) {
    eng::SceneObject* holder = fill(w, canvas, "videoBreak");
    auto* view = holder->addComponent<VideoBreakView>();

    // The cover takes every tap while the break shows.
    eng::SceneObject* overlay = fill(w, holder, "breakOverlay", false);
    // A calm dusk scene of its own, dimmed so that the bubbles and the count stand out; nothing of
    // the game shows through.
    auto* scenery = image(overlay, "break_bg", {0.55f, 0.6f, 0.72f, 1}, true);
    scenery->cropToFill = true;
    view->overlay = overlay;

    text(node(w, overlay, "breakTitle", {0.5f, 1}, {0, -90}, {1000, 80}), "A SHORT BREAK", 52, kWarm);

    // Five bubbles round the countdown; the clock hops from one to the next, clockwise.
    eng::SceneObject* stage = node(w, overlay, "breakStage", kCentre, {0, -30}, {900, 900});
    constexpr int kBubbles = 5;
    constexpr float kRadius = 300;
    for (int i = 0; i < kBubbles; ++i) {
        // Starts at the top and steps clockwise by 72 degrees: bubble 0 is at 90 degrees, (0,
        // 300), and bubble 1 at 18 degrees, about (285, 93).
        float a = (90.0f - 360.0f / kBubbles * float(i)) * std::numbers::pi_v<float> / 180.0f;
        eng::SceneObject* bubble = node(w, stage, "breakBubble" + std::to_string(i), kCentre,
                                        {kRadius * std::cos(a), kRadius * std::sin(a)}, {150, 150});
        image(bubble, "clock_body", {1, 1, 1, 0.35f});
        image(node(w, bubble, "breakDot" + std::to_string(i), kCentre, {0, 0}, {34, 34}), "point", {1, 1, 1, 0.6f});
        // The view hops through this list by index, so the order of pushing is the order of hops.
        view->bubbles.push_back(bubble);
    }
    // Shares the bubbles' parent and anchor because the view copies a bubble's anchored position
    // onto the clock; it starts on bubble 0.
    eng::SceneObject* clock = node(w, stage, "breakClock", kCentre, {0, kRadius}, {190, 190});
    image(clock, "clock_body");
    image(node(w, clock, "breakClockFace", kCentre, {0, 0}, {190, 190}), "clock_face", {0.1f, 0.1f, 0.1f, 0.9f});
    // As a child of the clock, the hand travels and squashes with it, so the view only sets its
    // rotation.
    eng::SceneObject* hand = node(w, clock, "breakClockHand", kCentre, {0, 0}, {190, 190});
    image(hand, "hand_active", kWarm);
    view->clock = clock;
    view->hand = hand;

    eng::SceneObject* count = node(w, stage, "breakCountdown", kCentre, {0, 20}, {300, 180});
    view->countdown = text(count, "", 150, kInk);
    text(node(w, stage, "breakSeconds", kCentre, {0, -80}, {300, 50}), "SECONDS", 30, kMuted);

    eng::UiButton* skip = labelButton(
        w, overlay, "breakSkip", {1, 0}, {-230, 110}, {320, 110}, "SKIP",
        [service] {
            // The button keeps this raw pointer, so the service must outlive it; without a service
            // a tap does nothing.
            if (service) service->skip();
        },
        false, "icon_next");
    skip->object().setActive(false);
    view->skipControl = &skip->object();

    if (service) service->view = view;
    return view;
}

}  // namespace screens::video_break

}  // namespace clockhop
