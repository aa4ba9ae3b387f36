/*
 * Animates the home screen: its pop-up windows, the play button's choices, a group of fading
 * buttons, the title and a fade over the whole screen. Taps on windows and buttons mostly just set
 * flags such as start, exec or klik, and the onFrame methods then move scales and opacities by
 * small fixed steps. The windows share popUpWindow: cacheWindow must run at start, and windowStep
 * makes one step per call, varied by style_ and the optional fade_. Helpers that accept null let a
 * screen lack some of the widgets.
 */
#include "screens/home.h"

#include <algorithm>
#include <initializer_list>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace {

// Found by object name. Without that object the result is null and play() stays silent.
eng::SoundSource* clickSound(eng::World& w) {
    eng::SceneObject* o = w.find("buttonClick");
    return o ? o->getComponent<eng::SoundSource>() : nullptr;
}

void play(eng::SoundSource* s) {
    if (s) s->play();
}

template <class T>
T* componentOf(const eng::SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

template <class T>
T* componentOf(const eng::Component* c) {
    return c ? c->object().getComponent<T>() : nullptr;
}

void tint(eng::UiImage* image, eng::Color c) {
    if (image) image->color = c;
}

void tint(eng::UiText* text, eng::Color c) {
    if (text) text->color = c;
}

// Every scale here is (s, s) with nothing in depth.
void scaleRect(eng::UiRect* r, float s) {
    if (r) r->object().setLocalScale({s, s, 0});
}

void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void setOffsetMin(eng::UiRect* r, eng::Vec2 v) {
    if (r) r->setOffsetMin(v);
}

}  // namespace

// ---- pop-up windows ---------------------------------------------------------------------

void popUpWindow::cacheWindow() {
    optionImage = componentOf<eng::UiImage>(options);
    windowImage = componentOf<eng::UiImage>(window);
    windowRect = componentOf<eng::UiRect>(window);
    // A window opened before its start may already have grown, and is then left as it is.
    if (scale > 0) return;
    // Closed: nothing of the window shows and the backdrop lets every tap through.
    scaleRect(windowRect, 0);
    tint(optionImage, eng::Color::clear());
    if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = false;
    if (fade_) tint(windowImage, {1, 1, 1, 0});
    if (style_.hidesBackdrop) setActive(options, false);
}

// Makes one step of opening or closing, and returns true just for the step that completes a
// closing. From 0 an opening takes about 20 steps of 0.05. A closing cuts the scale to 0.6 at
// most, then takes nine steps of 0.07 and ends near -0.03.
bool popUpWindow::windowStep() {
    if (start) {
        // The backdrop keeps taps from whatever lies behind the window.
        if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = true;
        if (style_.showsBackdrop) setActive(options, true);
        // False at full size as well: exec stays set while the window is open, which is why the
        // close methods need not set it.
        if (scale >= 1) return false;
        scale += 0.05f;
        if (fade_) *fade_ += 0.05f;
        // The darkness follows the scale and stops just under 0.6, where a closing begins, so the
        // backdrop fades out without a jump.
        if (scale < 0.6f) tint(optionImage, {0, 0, 0, scale});
        if (fade_ && *fade_ < 0.92f) tint(windowImage, {1, 1, 1, *fade_});
        scaleRect(windowRect, scale);
        return false;
    }

    if (scale > 0.6f)
        scale = 0.6f;
    else if (scale <= 0)
        return false;
    scale -= 0.07f;
    if (fade_) *fade_ -= 0.15f;  // not held at 0: it goes below after seven steps
    if (scale > 0) {
        tint(optionImage, {0, 0, 0, scale});
        if (fade_) tint(windowImage, {1, 1, 1, *fade_});
        scaleRect(windowRect, scale);
        return false;
    }

    // The last step. The scale keeps what it reached, a little below 0, for the next opening.
    if (style_.settlesAtZero) {
        tint(optionImage, eng::Color::clear());
        if (style_.backdropCatchesTaps && optionImage) optionImage->catchesTaps = false;
        if (fade_) tint(windowImage, {1, 1, 1, 0});
        scaleRect(windowRect, 0);
    } else {
        scaleRect(windowRect, scale);
    }
    if (style_.hidesBackdrop) setActive(options, false);
    return true;
}

void steppedWindow::onStart() {
    cacheWindow();
    buttonClick = clickSound(world());
}

// One step a frame whatever the time passed, until a closing completes.
void steppedWindow::onFrame(float /*dt*/) {
    if (!exec) return;
    if (windowStep()) exec = false;
}

void steppedWindow::click() { play(buttonClick); }

void openOptionsMenu::onStart() {
    // Holds for the whole world. As these windows step once a frame, it also bounds their speed:
    // 20 steps take about 0.07 s at 300 frames a second.
    world().time().targetFrameRate = 300;
    steppedWindow::onStart();
    upgradeRect = componentOf<eng::UiRect>(upg1);
    statRect = componentOf<eng::UiRect>(stat);
}

void openOptionsMenu::openOptions() {
    exec = true;
    click();
    start = true;
    // The opacity starts again from 0, while the scale goes on from wherever it stands.
    alpha = 0;
}

void openOptionsMenu::closeOptions() {
    click();
    start = false;
}

// The chosen tab's panel is pulled into place and the other pushed far out to the right.
void openOptionsMenu::openUpgrade() {
    exec = true;
    click();
    if (title) title->text = "Upgrade";
    // The panel not chosen is moved out of sight but stays active, so its enabled components keep
    // running.
    setOffsetMin(upgradeRect, {0, 0});
    setOffsetMin(statRect, {36666, 0});
}

void openOptionsMenu::openStats() {
    exec = true;
    click();
    if (title) title->text = "Statistics";
    setOffsetMin(statRect, {36.5f, 0});
    setOffsetMin(upgradeRect, {100000, 0});
}

void openShopMenu::openShop() {
    exec = true;
    click();
    start = true;
    alpha = 0;
}

void openShopMenu::closeShop() {
    world().log().info("radi");
    click();
    start = false;
}

void authorMenu::openMenu() {
    // The backdrop is off while the window is closed, so it has to come on before the steps can be
    // seen.
    setActive(options, true);
    exec = true;
    click();
    start = true;
}

void authorMenu::closeMenu() {
    click();
    start = false;
}

void showInfo::onStart() { cacheWindow(); }

void showInfo::onFrame(float dt) {
    sinceStep_ += dt;
    // Leaves at least 0.005 s between steps: at 60 frames a second each frame makes one, at 300
    // every second frame does.
    if (sinceStep_ < 0.005f) return;
    sinceStep_ = 0;  // at most one step a frame
    // The result is not needed: there is no exec here, and a window at rest returns early.
    windowStep();
}

void showInfo::openInfo() {
    play(clickSound(world()));
    start = true;
}

void showInfo::closeInfo() {
    play(clickSound(world()));
    start = false;
}

// ---- play button ------------------------------------------------------------------------

void playButton::onStart() {
    leftLineImage = componentOf<eng::UiImage>(leftLine);
    rightLineImage = componentOf<eng::UiImage>(rightLine);
    storyRect = componentOf<eng::UiRect>(story);
    survivalRect = componentOf<eng::UiRect>(survival);
    buttonClick = clickSound(world());
}

void playButton::apply() {
    tint(leftLineImage, {1, 1, 1, scale});
    tint(rightLineImage, {1, 1, 1, scale});
    scaleRect(storyRect, scale);
    scaleRect(survivalRect, scale);
}

void playButton::onFrame(float /*dt*/) {
    if (start) {
        if (scale >= 1) return;
        // From 0 this takes 15 steps and ends near 1.05, where it stays.
        scale += 0.07f;
        apply();
    } else if (scale > 0) {
        scale -= 0.07f;
        apply();
    } else {
        // The last closing step may miss 0 slightly, so the choices are held at exactly 0 here.
        scaleRect(storyRect, 0);
        scaleRect(survivalRect, 0);
    }
}

void playButton::onPlayClick() {
    play(buttonClick);
    // Works in mid-animation too: the scale turns round from its current value.
    start = !start;
}

void playButton::playClose() {
    // Closes at once, without steps or sound.
    scale = 0;
    start = false;
    tint(leftLineImage, {1, 1, 1, 0});
    tint(rightLineImage, {1, 1, 1, 0});
    scaleRect(storyRect, 0);
    scaleRect(survivalRect, 0);
}

// ---- button groups ----------------------------------------------------------------------

void showButtons::onStart() {
    button1Image_ = componentOf<eng::UiImage>(button1);
    button2Image_ = componentOf<eng::UiImage>(button2);
    buttonFBImage_ = componentOf<eng::UiImage>(buttonFB);
    moreGamesImage_ = componentOf<eng::UiImage>(moreGames);
    image1Image_ = componentOf<eng::UiImage>(image1);
    image2Image_ = componentOf<eng::UiImage>(image2);
    imageFBImage_ = componentOf<eng::UiImage>(imageFB);
    image3Image_ = componentOf<eng::UiImage>(image3);
    image4Image_ = componentOf<eng::UiImage>(image4);
}

void showButtons::setAccepting(bool on) {
    for (eng::UiButton* b : {button1, button2, buttonFB, moreGames})
        if (b) b->interactable = on;
}

void showButtons::applyColours() {
    const eng::Color buttons{1, 1, 1, buttonTransparency};
    const eng::Color icons{1, 1, 1, imageTransparency};
    for (eng::UiImage* i : {button1Image_, button2Image_, buttonFBImage_, moreGamesImage_}) tint(i, buttons);
    for (eng::UiImage* i : {image1Image_, image2Image_, imageFBImage_}) tint(i, icons);
    tint(more, icons);
    for (eng::UiImage* i : {image3Image_, image4Image_}) tint(i, {1, 0.44f, 0.44f, imageTransparency});
}

void showButtons::onFrame(float /*dt*/) {
    if (klik) {
        // From 0 both fades end together after 36 steps, at about 0.72 and 0.9. Hiding is quicker:
        // about 6 steps for the icons and 18 for the buttons.
        if (buttonTransparency < 0.71f) buttonTransparency += 0.02f;
        if (imageTransparency < 0.88f) imageTransparency += 0.025f;
    } else {
        // Not held at 0: the last step may leave them a little below.
        if (buttonTransparency > 0) buttonTransparency -= 0.04f;
        if (imageTransparency > 0) imageTransparency -= 0.15f;
    }
    applyColours();
}

void showButtons::buttonShow() {
    play(clickSound(world()));
    klik = !klik;
    // Taps are accepted or refused from the moment of the toggle, not from the end of the fade.
    setAccepting(klik);
}

// Hides the buttons at once; they still take taps until the group is toggled.
void showButtons::hideAll() {
    buttonTransparency = 0;
    // Left true, it would make the next frame fade the buttons in again.
    klik = false;
    applyColours();
}

// ---- title ------------------------------------------------------------------------------

void titleAnimation::onStart() { titleRect = object().getComponent<eng::UiRect>(); }

void titleAnimation::onFrame(float dt) {
    timer += dt;
    if (timer < 0.02f) return;
    timer = 0;  // the surplus is dropped: at most one step a frame
    // Thirty steps up and thirty down, so a full swing lasts at least 1.2 s. On the way up from
    // zero, scaler reaches 0.003, scale gains 0.0465 and rotation 1.5.
    if (up) {
        scaler += 0.0001f;
        counter += 1;
        rotation += 0.05f;
        scale += scaler;
        if (counter >= 30) up = false;
    } else {
        scaler -= 0.0001f;
        counter -= 1;
        rotation -= 0.05f;
        scale -= scaler;
        if (counter <= 0) {
            // The way down takes off just 0.0435, because scaler shrinks before it is used. The
            // reset keeps the title from growing by 0.003 with each swing.
            scaler = 0;
            scale = 0.9f;
            up = true;
        }
    }
    if (titleRect) {
        titleRect->object().setLocalScale({scale, scale, 0});
        titleRect->object().setLocalEuler({0, 0, rotation});
    }
}

// ---- texts that follow the options window -----------------------------------------------

void textTransparentcy::onStart() { text = object().getComponent<eng::UiText>(); }

// Sets the whole colour, so the text turns white whatever it was built with; without a menu it is
// invisible.
void textTransparentcy::onFrame(float /*dt*/) { tint(text, {1, 1, 1, optionsMenu ? optionsMenu->alpha : 0.0f}); }

// ---- fade-in ----------------------------------------------------------------------------

void camFade::cameraFade() {
    // The sign of fadeDir gives the direction, and the time factor keeps the speed the same at
    // different frame rates.
    alpha = std::clamp(alpha + float(fadeDir) * fadeSpeed * world().time().deltaTime, 0.0f, 1.0f);
    // A GUI draw covers the whole screen, corner to corner in pixels.
    world().drawGui(fadeTexture, {0, 0, 0, alpha}, drawDepth);
    // Has to stay last: the component removes itself once clear, so no member may be used after
    // this.
    if (alpha <= 0) object().removeComponent(this);
}
