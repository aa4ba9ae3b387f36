/*
 * Freezes play by setting the time scale to 0 and moves the pause screen in and out. The toggle
 * flips p and, when pausing, wakes the slides; they read p each frame for their direction and step
 * the offsets they share. On the way out it is the slide, not the toggle, that sets the time scale
 * back to 1. Steps are counted in frames and ignore dt.
 */
#include "screens/pause/pause.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"
#include "gameplay/run_tape.h"

namespace clockhop {

namespace {

void playClick(eng::World& w) {
    if (eng::SceneObject* click = w.find("buttonClick"))
        if (auto* src = click->getComponent<eng::SoundSource>()) src->play();
}

void placeLowerEdge(eng::UiRect* rect, float y) {
    if (!rect) return;
    eng::Vec2 o = rect->offsetMin();
    rect->setOffsetMin({o.x, y});
}

}  // namespace

void PauseToggle::onStart() {
    s = object().getComponent<PauseSlide>();
    if (s) s->setEnabled(false);
}

void PauseToggle::toggle() {
    // The restart fade owns the screen while it runs.
    if (restartFade && restartFade->running()) return;
    // A kept run playing back pauses only where its player paused; the player's own pause leaves it.
    if (tape && tape->watching() && !tape->pauseKeyNow()) {
        tape->stopWatching();
        return;
    }
    bool canPlay = !navigator || navigator->canFreeze();
    // Set when leaving the pause too: play stays frozen until the slide has run out.
    if (canPlay) world().time().timeScale = 0;
    if (dontPlaySound) {
        dontPlaySound = false;
    } else {
        playClick(world());
    }
    // When play may not be frozen, the click and dontPlaySound are already used up, but p and the
    // slides stay as they were.
    if (!canPlay) return;
    if (!p) {
        if (pauseTextAndButtons)
            if (auto* panel = pauseTextAndButtons->getComponent<PauseSlide>()) panel->setEnabled(true);
        if (auto* own = object().getComponent<PauseSlide>()) own->setEnabled(true);
        if (pauseScreen) pauseScreen->setActive(true);
        if (s) s->setEnabled(true);
        p = true;
    } else {
        p = false;
    }
    if (tape) tape->pauseChanged(p);
}

void PauseSlide::findRects() {
    // The search runs once even if a rectangle is absent; placeLowerEdge passes over null.
    if (found_) return;
    found_ = true;
    if (titleText) textRect = titleText->getComponent<eng::UiRect>();
    pauseRect = object().getComponent<eng::UiRect>();
}

void PauseSlide::onStart() { findRects(); }

void PauseSlide::onEnable() {
    if (!toggle) return;
    PauseOffsets& o = toggle->offsets;
    o = {};
    titleSpeed = 50;
    speed = 10;
    // On the very first enabling the rectangles are not known yet.
    if (!found_) return;
    placeLowerEdge(textRect, o.title);
    placeLowerEdge(pauseRect, o.bottom);
}

void PauseSlide::onFrame(float /*dt*/) {
    if (!toggle) return;
    float& bottom = toggle->offsets.bottom;
    float& title = toggle->offsets.title;
    if (toggle->p) {
        if (bottom >= 0) return;
        // Both edges arrive together after 20 steps: bottom goes from -200 to 0 by 10, title from
        // 300 to -700 by 50. Two slides stepping the same offsets need 10 frames.
        bottom += float(speed);
        if (title > -700) {
            title -= titleSpeed;
            placeLowerEdge(textRect, title);
        }
        placeLowerEdge(pauseRect, bottom);
        return;
    }
    if (bottom <= -200) {
        // The reset leaves bottom at -200, so another slide on this toggle that runs later also
        // takes this branch and switches itself off.
        toggle->offsets = {};
        titleSpeed = 50;
        speed = 10;
        world().time().timeScale = 1;
        setEnabled(false);
        if (pauseScreen) pauseScreen->setActive(false);
        return;
    }
    bottom -= 2.0f * float(speed);
    if (title < 500) {
        title += 2.0f * titleSpeed;
        placeLowerEdge(textRect, title);
    }
    placeLowerEdge(pauseRect, bottom);
}

}  // namespace clockhop
