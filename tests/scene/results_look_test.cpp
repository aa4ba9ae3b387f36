// The level-complete window's star slots: an unlit star leaves a dark, hollow slot with no glow
// around it; a lit one covers its slot and its ring flashes outward once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/ui_image.h"
#include "screens/results/results.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

namespace {

class StarSlots : public testing_support::SceneFixture {
protected:
    // Level tiles have stars of the same names: look inside the window.
    float alphaOf(const std::string& name) {
        return find("levelCompleteWindow")->findChild(name)->getComponent<eng::UiImage>()->color.a;
    }
};

TEST_F(StarSlots, UnlitSlotsStayDarkAndOnlyLitRingsFlash) {
    build();
    auto* stars = find("levelCompleteBackdrop")->getComponent<LevelCompleteStars>();
    stars->levelsThreshold.assign(450, 100000);
    stars->levelsThreshold[0] = 100;  // level 1: one star for any score, never two
    control().state.level = 1;
    control().state.timeLeft = 5;
    ui().WinGame();
    float brightestRing1 = 0;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        brightestRing1 = std::max(brightestRing1, alphaOf("ring1"));
        // The empty slots never glow: neither their star nor their ring shows.
        EXPECT_EQ(alphaOf("star2"), 0) << "frame " << i;
        EXPECT_EQ(alphaOf("ring2"), 0) << "frame " << i;
        EXPECT_EQ(alphaOf("ring3"), 0) << "frame " << i;
    }
    EXPECT_GT(alphaOf("star1"), 0.9f);
    EXPECT_GT(brightestRing1, 0.3f);  // the lit star's ring flashed
    for (const char* slot : {"starSlot1", "starSlot2", "starSlot3"}) EXPECT_EQ(alphaOf(slot), 1) << slot;
}

}  // namespace
