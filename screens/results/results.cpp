/*
 * Runs the window shown after a win: it counts the score up, lights the stars, stores the records
 * and plays the glow around each star. `LevelCompleteWindow` is in charge, switching the star and
 * ring components on when it opens and off once it has closed, and their enable and disable
 * handlers do the resetting. `LevelCompleteStars` works out score and stars frame by frame. The
 * rings get no call from it: each watches the opacity of its own star's image and flashes once
 * that is lit.
 */
#include "screens/results/results.h"

#include <algorithm>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"
#include "gameplay/play_events.h"
#include "progress/achievements.h"
#include "progress/keys.h"
#include "screens/kit/pop_up_window.h"

namespace clockhop {

namespace {

void playSource(eng::World& w, const char* name) {
    if (eng::SceneObject* o = w.find(name))
        if (auto* src = o->getComponent<eng::SoundSource>()) src->play();
}

void tintImage(eng::SceneObject* o, eng::Color c) {
    if (o)
        if (auto* img = o->getComponent<eng::UiImage>()) img->color = c;
}

void setScale(eng::SceneObject* o, eng::Vec3 s) {
    if (o) o->setLocalScale(s);
}

// The opacity must stay at 0.9 or more, because `StarRing::onFrame` takes a star below that as
// unlit and would not flash.
constexpr eng::Color kLitStar{1, 1, 1, 0.92f};

}  // namespace

// ---- score and stars ---------------------------------------------------------

void LevelCompleteStars::onEnable() {
    scoreCounter = 0;
    s1OnlyOnce = s2OnlyOnce = s3OnlyOnce = true;
    // This showing belongs to the level just won, even if the next level loads
    // while the window is still closing.
    wonLevel_ = play ? play->level : 1;
    wonTime_ = play ? play->timeLeft : 0;
}

void LevelCompleteStars::onDisable() {
    // Unlit stars are not drawn: the empty slot under each shows instead.
    for (eng::SceneObject* s : {star1, star2, star3}) tintImage(s, {1, 1, 1, 0});
}

void LevelCompleteStars::onFrame(float /*dt*/) {
    int n = wonLevel_;
    auto threshold = [&](int k) {
        // Each level owns three entries in a row: level 3 reads indices 6, 7 and 8. An index past
        // the table gives a threshold of 0.
        std::size_t i = 3 * std::size_t(n - 1) + std::size_t(k);
        return i < levelsThreshold.size() ? levelsThreshold[i] : 0;
    };
    threshold1 = threshold(0);
    threshold2 = threshold(1);
    threshold3 = threshold(2);
    // 12.5 left on the clock gives 2500 points.
    levelScore = wonTime_ * 200;

    auto& store = world().settings();
    const std::string bestKey = keys::levelHighScore(n);
    const std::string starKey = keys::levelStars(n);
    // The record is written from the first frame on, not when the count ends, so closing the
    // window early does not lose it.
    if (levelScore > float(store.getInt(bestKey, 0))) store.setInt(bestKey, int(levelScore));
    if (highScore) highScore->text = "HIGH SCORE: " + std::to_string(store.getInt(bestKey, 0));

    if (scoreCounter < levelScore) {
        // The count moves by frames, not by time: 2500 points take 84 steps to 2520, and the next
        // frame sets the exact score.
        scoreCounter += 30;
        if (score) score->text = "SCORE: " + std::to_string(int(scoreCounter));
    } else {
        scoreCounter = levelScore;
        if (score) score->text = "SCORE: " + std::to_string(int(levelScore));
        checkAgain();
        // Runs on every frame after the count has ended, until the component is disabled.
        if (ach) ach->CheckAchievements();
    }

    // The stored stars only go up. A first win above all three thresholds climbs from 0 to 3
    // within this frame, while a weaker replay leaves an earlier 2 or 3 alone.
    if (levelScore >= float(threshold1) && store.getInt(starKey, 0) <= 0) store.setInt(starKey, 1);
    if (levelScore >= float(threshold2) && store.getInt(starKey, 0) <= 1) store.setInt(starKey, 2);
    if (levelScore >= float(threshold3) && store.getInt(starKey, 0) <= 2) store.setInt(starKey, 3);

    // While counting, a star lights once the count has passed its threshold.
    // The last step of 30 may pass the score itself; a star above the score
    // must not light on that frame.
    float counted = std::min(scoreCounter, levelScore);
    // With a score of 3010 and a threshold of 3015, the count steps to 3030 but is held to 3010
    // here, so the star stays dark.
    if (counted > float(threshold1)) lightStar(1);
    if (counted > float(threshold2)) lightStar(2);
    if (counted > float(threshold3)) lightStar(3);
}

void LevelCompleteStars::checkAgain() {
    // Reaching the threshold exactly is enough here, unlike during the count, so a score equal to
    // it still lights its star at the end.
    if (scoreCounter >= float(threshold1)) lightStar(1);
    if (scoreCounter >= float(threshold2)) lightStar(2);
    if (scoreCounter >= float(threshold3)) lightStar(3);
}

void LevelCompleteStars::lightStar(int which) {
    bool* once = which == 1 ? &s1OnlyOnce : which == 2 ? &s2OnlyOnce : &s3OnlyOnce;
    const char* sound = which == 1 ? "starSound" : which == 2 ? "starSound1" : "starSound2";
    eng::SceneObject* star = which == 1 ? star1 : which == 2 ? star2 : star3;
    // Called on each frame while the score is past the threshold, so the flag keeps the sound to
    // one play per showing.
    if (*once) {
        *once = false;
        playSource(world(), sound);
    }
    tintImage(star, kLitStar);
}

// ---- level complete ------------------------------------------------------------

void LevelCompleteWindow::onCreate() {
    _s1 = s1 ? s1->getComponent<StarRing>() : nullptr;
    _s2 = s2 ? s2->getComponent<StarRing>() : nullptr;
    _s3 = s3 ? s3->getComponent<StarRing>() : nullptr;
    for (auto* ring : {_s1, _s2, _s3})
        if (ring) ring->setEnabled(false);
    optionImage = options ? options->getComponent<eng::UiImage>() : nullptr;
    windowRect = window ? window->getComponent<eng::UiRect>() : nullptr;
    _levelCompleteStars = options ? options->getComponent<LevelCompleteStars>() : nullptr;
    // Left enabled, it would start counting and writing records before a level is won.
    if (_levelCompleteStars) _levelCompleteStars->setEnabled(false);
}

void LevelCompleteWindow::onEnable() {
    for (auto* ring : {_s1, _s2, _s3})
        if (ring) ring->setEnabled(true);
    if (optionImage) optionImage->setEnabled(true);
    // Enabling it captures the level and the time left, so play's state must still be that of the
    // win at this point.
    if (_levelCompleteStars) _levelCompleteStars->setEnabled(true);
    // The window is a child of this backdrop, so the backdrop needs its full size back before the
    // window can be seen growing.
    setScale(options, {1, 1, 0});
}

void LevelCompleteWindow::onFrame(float /*dt*/) {
    // The window stays enabled after `closeOptions` so that this step can play the closing; the
    // clean-up below waits until it returns true.
    if (!screens::kit::stepResultWindow(start, scale, optionImage, window)) return;
    setEnabled(false);
    for (auto* ring : {_s1, _s2, _s3})
        if (ring) ring->setEnabled(false);
    if (_levelCompleteStars) _levelCompleteStars->setEnabled(false);
    setScale(window, {0, 0, 0});
    setScale(options, {0, 0, 0});
}

void LevelCompleteWindow::openOptions() { start = true; }

void LevelCompleteWindow::open(bool offerNext) {
    if (next) next->object().setActive(offerNext);
    setEnabled(true);
    openOptions();
}
// Only lowers the flag; `onFrame` does the actual closing over the next frames.
void LevelCompleteWindow::closeOptions() { start = false; }

void LevelCompleteWindow::resetAll() {
    // Hides the window at once, without the closing steps. `start` and the enabled state are left
    // as they are.
    scale = 0;
    for (auto* ring : {_s1, _s2, _s3})
        if (ring) ring->setEnabled(false);
    setScale(window, {0, 0, 0});
    setScale(options, {0, 0, 0});
}

// ---- glow ring ----------------------------------------------------------------------

void StarRing::reset() {
    scale = 0.99f;
    alpha = 0.5f;
    object().setLocalScale({0.99f, 0.99f, 1});
    // Dark until its star lights: then it flashes outward from half opacity.
    tintImage(&object(), {1, 1, 1, 0});
}

void StarRing::onEnable() { reset(); }
void StarRing::onDisable() { reset(); }

void StarRing::onFrame(float dt) {
    timer += dt;
    if (timer < 0.02f) return;
    // The remainder is dropped, so at 60 frames a second the ring steps on every second frame.
    timer = 0;
    auto* img = star ? star->getComponent<eng::UiImage>() : nullptr;
    if (!img || img->color.a < 0.9f) return;  // the star is not lit
    // From 0.99 and 0.5 the first step gives scale 1.03 and opacity 0.46; the ring has faded out
    // by the thirteenth, at about 1.51.
    scale += 0.04f;
    alpha -= 0.04f;
    object().setLocalScale({scale, scale, 1});
    tintImage(&object(), {1, 1, 1, alpha});
}

}  // namespace clockhop
