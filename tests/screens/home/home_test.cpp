// The home screen's behaviours on a small world of their own: the button groups and the title.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "screens/home/home.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace clockhop;

namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiImage;
using uitest::UiFixture;

// ---- button groups -------------------------------------------------------------------------

class ButtonGroup : public UiFixture {
protected:
    // Members are built in declaration order, so the click source and both buttons exist before
    // the icons parented to them. The group is never handed this source, yet its press must raise
    // the play count.
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int clicks = 0;
    eng::UiButton* b1 = button("b1", nullptr, {0, 0}, {100, 100}, &clicks);
    eng::UiButton* b2 = button("b2", nullptr, {200, 0}, {100, 100}, &clicks);
    UiImage* i1 = image("i1", &b1->object(), {0, 0}, {60, 60});
    UiImage* i2 = image("i2", &b2->object(), {0, 0}, {60, 60});
    FadingButtonGroup* group = nullptr;

    void SetUp() override {
        // The four members set here are the ones a group needs. They are filled in before the
        // first frame runs.
        group = world.createObject("settingsButton", canvasObject)->addComponent<FadingButtonGroup>();
        group->button1 = b1;
        group->button2 = b2;
        group->image1 = &i1->object();
        group->image2 = &i2->object();
    }
};

TEST_F(ButtonGroup, ToggleFadesInAndOutWithItsOwnSteps) {
    frame();
    group->buttonShow();
    EXPECT_TRUE(group->shown);
    EXPECT_EQ(click->playCount(), 1);
    frame();
    EXPECT_FLOAT_EQ(group->buttonTransparency, 0.02f);
    EXPECT_FLOAT_EQ(group->imageTransparency, 0.025f);
    // Both fades need 36 steps and so end well within these frames: 36 x 0.02 = 0.72 is the first
    // value past 0.71, and 36 x 0.025 = 0.9 the first past 0.88. The limit is tested, not clamped
    // to, hence the small overshoot.
    world.runFrames(60, uitest::kFrame);
    EXPECT_NEAR(group->buttonTransparency, 0.72f, 1e-5);  // stops once it reaches 0.71
    EXPECT_NEAR(group->imageTransparency, 0.9f, 1e-5);    // stops once it reaches 0.88
    EXPECT_EQ(b1->target()->color, (Color{1, 1, 1, group->buttonTransparency}));
    EXPECT_EQ(i2->color, (Color{1, 1, 1, group->imageTransparency}));

    // A press while shown starts the fade-out and blocks the buttons at once, with the fade still
    // to run.
    group->buttonShow();
    EXPECT_FALSE(b1->interactable);
    EXPECT_FALSE(b2->interactable);
    world.runFrames(6, uitest::kFrame);
    EXPECT_NEAR(group->imageTransparency, 0, 1e-5);  // 0.9 in six steps of 0.15
    // Buttons fade out by 0.04 a step: 0.72 - 6 x 0.04 = 0.48. The next press therefore lands in
    // mid-fade and must still make them interactable again.
    EXPECT_NEAR(group->buttonTransparency, 0.48f, 1e-5);
    group->buttonShow();
    EXPECT_TRUE(b1->interactable);
    EXPECT_TRUE(b2->interactable);
}

TEST_F(ButtonGroup, HideAllHidesAtOnceYetTheButtonsStillTakeTaps) {
    frame();
    group->buttonShow();
    // Forty frames are more than the 36 a full fade-in takes, so the icons stand at 0.9.
    world.runFrames(40, uitest::kFrame);
    const float icons = group->imageTransparency;
    group->hideAll();
    EXPECT_FALSE(group->shown);
    EXPECT_EQ(group->buttonTransparency, 0);
    EXPECT_EQ(group->imageTransparency, icons);  // left for the next frames
    EXPECT_EQ(b1->target()->color.a, 0);
    EXPECT_EQ(b2->target()->color.a, 0);
    EXPECT_EQ(i1->color.a, icons);
    EXPECT_TRUE(b1->interactable);
    EXPECT_TRUE(b2->interactable);
    tap(px(0, 0));
    EXPECT_EQ(clicks, 1);  // invisible, and still clickable
    // Two fade-out steps of 0.15 pass during the tap, so hideAll leaves the icons to fade from 0.9
    // to 0.6.
    EXPECT_NEAR(group->imageTransparency, icons - 0.3f, 1e-5);
}

TEST_F(ButtonGroup, OptionalMembersAreColouredWhenSetAndSkippedWhenEmpty) {
    UiImage* outsider = image("outsider", nullptr, {400, 0}, {60, 60});
    frame();  // only the four required members
    group->buttonShow();
    frame();
    // An image never assigned to the group keeps its own colour.
    EXPECT_EQ(outsider->color, Color::white());
    EXPECT_FLOAT_EQ(i1->color.a, 0.025f);

    auto* fb = button("fb", nullptr, {0, 200}, {100, 100}, &clicks);
    auto* more = button("more", nullptr, {200, 200}, {100, 100}, &clicks);
    auto* moreText = element("moreText", &more->object(), {0, 0}, {100, 40})->addComponent<eng::UiText>();
    auto* full = world.createObject("ach&leaderButton", canvasObject)->addComponent<FadingButtonGroup>();
    full->button1 = b1;
    full->button2 = b2;
    full->image1 = &i1->object();
    full->image2 = &i2->object();
    full->buttonFB = fb;
    full->imageFB = &image("fbIcon", nullptr, {0, 200}, {60, 60})->object();
    full->moreGames = more;
    full->more = moreText;
    full->image3 = &image("i3", nullptr, {0, 300}, {60, 60})->object();
    full->image4 = &image("i4", nullptr, {200, 300}, {60, 60})->object();
    // Both groups hold b1, b2 and their icons, so the first is disabled to keep it from colouring
    // them too.
    group->setEnabled(false);
    frame();
    full->buttonShow();
    frame();
    EXPECT_EQ(fb->target()->color, (Color{1, 1, 1, 0.02f}));
    // Optional buttons follow the button fade at 0.02 a step, while the optional images and the
    // text follow the icon fade at 0.025.
    EXPECT_EQ(more->target()->color, (Color{1, 1, 1, 0.02f}));
    EXPECT_EQ(full->imageFB->getComponent<UiImage>()->color, (Color{1, 1, 1, 0.025f}));
    EXPECT_EQ(moreText->color, (Color{1, 1, 1, 0.025f}));
    EXPECT_EQ(full->image3->getComponent<UiImage>()->color, (Color{1, 0.44f, 0.44f, 0.025f}));
    EXPECT_EQ(full->image4->getComponent<UiImage>()->color, (Color{1, 0.44f, 0.44f, 0.025f}));
    full->buttonShow();
    EXPECT_FALSE(fb->interactable);
    EXPECT_FALSE(more->interactable);
}

// ---- title ---------------------------------------------------------------------------------

class Title : public UiFixture {
protected:
    SceneObject* titleMain = element("titleMain", nullptr, {0, 300}, {1000, 300});
    TitleSway* title = titleMain->addComponent<TitleSway>();
};

TEST_F(Title, OneCycleIsSixtyStepsOutAndBack) {
    // Each step is exactly the 0.02 the title waits for, so every frame counts once.
    for (int i = 0; i < 30; ++i) world.step(0.02f);
    EXPECT_FALSE(title->up);
    EXPECT_EQ(title->counter, 30);
    EXPECT_NEAR(title->rotation, -8.5f, 1e-4);
    // The rise above 0.9 is 0.0465 = 0.0001 x (1 + 2 + ... + 30), a gain that itself grows each
    // step. Rotation moves evenly: 30 x 0.05 = 1.5 up from -10.
    EXPECT_NEAR(title->scale, 0.9465f, 1e-4);
    EXPECT_LT(title->scale, 0.95f);
    EXPECT_NEAR(titleMain->localScale().x, title->scale, 1e-7);
    EXPECT_NEAR(titleMain->localEuler().z, -8.5f, 1e-4);

    for (int i = 0; i < 29; ++i) world.step(0.02f);
    EXPECT_FALSE(title->up);
    EXPECT_EQ(title->counter, 1);
    world.step(0.02f);
    EXPECT_TRUE(title->up);
    EXPECT_EQ(title->counter, 0);
    // Scaler and scale are compared exactly, so no rounding left from sixty additions may carry
    // into the next cycle. Rotation is allowed a tolerance.
    EXPECT_EQ(title->scaler, 0);
    EXPECT_EQ(title->scale, 0.9f);
    EXPECT_NEAR(title->rotation, -10, 1e-4);
    EXPECT_EQ(titleMain->localScale(), (eng::Vec3{0.9f, 0.9f, 0}));
    EXPECT_NEAR(titleMain->localEuler().z, -10, 1e-4);
}

TEST_F(Title, StepsAtLeastTwoHundredthsApartAndAtMostOnceAFrame) {
    world.step(0.015f);
    EXPECT_EQ(title->counter, 0);
    world.step(0.015f);
    EXPECT_EQ(title->counter, 1);
    EXPECT_EQ(title->timer, 0);  // set to 0, the surplus dropped
    // Half a second holds 25 intervals of 0.02, yet the counter moves by one: a long frame is not
    // caught up.
    world.step(0.5f);
    EXPECT_EQ(title->counter, 2);
}

}  // namespace
