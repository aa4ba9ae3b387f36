// --size: the headless screen and the window both take it; without it the window keeps its own
// default size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

TEST(SizeOption, GivesTheSizeAndSaysItWasGiven) {
    std::string error;
    auto o = parseOptions({"--windowed", "--size", "720x1560"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->sizeGiven);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1560);

    auto plain = parseOptions({"--windowed"}, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_FALSE(plain->sizeGiven);
}

TEST(SizeOption, RefusesWhatIsNoSize) {
    for (const char* bad : {"720", "720x", "x1560", "8x1560", "720x9000", "720 x 1560", "-720x1560"}) {
        std::string error;
        EXPECT_FALSE(parseOptions({"--size", bad}, &error)) << bad;
        EXPECT_NE(error.find("--size"), std::string::npos) << bad;
    }
}
