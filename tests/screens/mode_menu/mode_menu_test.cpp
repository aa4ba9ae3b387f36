// The mode menu's play button, on a small world of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "screens/mode_menu/mode_menu.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace clockhop;

namespace {

using eng::Color;
using eng::SceneObject;
using eng::UiImage;
using uitest::UiFixture;

// ---- play button ---------------------------------------------------------------------------

class PlayButton : public UiFixture {
protected:
    eng::SoundSource* click = world.createObject("buttonClick")->addComponent<eng::SoundSource>("click");
    int storyClicks = 0, survivalClicks = 0;
    eng::UiButton* story = button("story", nullptr, {-400, 0}, {300, 100}, &storyClicks);
    eng::UiButton* survival = button("survival", nullptr, {400, 0}, {300, 100}, &survivalClicks);
    UiImage* left = image("leftLine", nullptr, {-160, 0}, {60, 6});
    UiImage* right = image("rightLine", nullptr, {160, 0}, {60, 6});
    UnfoldingPlayButton* play = nullptr;

    void SetUp() override {
        // The button is given its parts before the first frame, and that frame gives them the
        // folded look from which the tests start.
        play = world.createObject("playButton", canvasObject)->addComponent<UnfoldingPlayButton>();
        play->story = story;
        play->survival = survival;
        play->leftLine = &left->object();
        play->rightLine = &right->object();
        frame();
    }
};

TEST_F(PlayButton, UnfoldsInFifteenFramesAndFoldsBack) {
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));  // folded while closed
    play->onPlayClick();
    EXPECT_EQ(click->playCount(), 1);
    int frames = 0;
    // Each frame adds 0.07: fourteen give 0.98, still below 1, and the fifteenth gives 1.05, which
    // is not cut back to 1. The bound of 50 ends the loop should the scale stop growing.
    while (play->scale < 1 && frames < 50) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_NEAR(play->scale, 1.05f, 1e-6);
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{play->scale, play->scale, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{play->scale, play->scale, 0}));
    // The lines take the scale as their opacity, so it too ends above 1.
    EXPECT_EQ(left->color, (Color{1, 1, 1, play->scale}));
    EXPECT_EQ(right->color, (Color{1, 1, 1, play->scale}));

    // The same call folds the buttons once they are unfolded, with the same step of 0.07 and no
    // snap: 1.05 becomes 0.98.
    play->onPlayClick();
    frame();
    EXPECT_NEAR(play->scale, 0.98f, 1e-6);
    EXPECT_EQ(left->color.a, play->scale);
    // Fifteen steps bring 1.05 to about 0, where rounding may leave a trace above it and call for
    // one more. Seventeen folding frames in all leave room for that, so the scale is checked as
    // zero or less, while the buttons must be at exactly zero.
    world.runFrames(16, uitest::kFrame);
    EXPECT_LE(play->scale, 0);
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{0, 0, 0}));
}

TEST_F(PlayButton, PlayCloseFoldsAtOnce) {
    play->onPlayClick();
    // Stops partway through the unfolding, at a scale of about 0.56.
    world.runFrames(8, uitest::kFrame);
    play->playClose();
    // No frame has run since playClose, so the call itself must reset the scale, the flag, the
    // lines and the buttons.
    EXPECT_EQ(play->scale, 0);
    EXPECT_FALSE(play->start);
    EXPECT_EQ(left->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(right->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(story->object().localScale(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(survival->object().localScale(), (eng::Vec3{0, 0, 0}));
}

}  // namespace
