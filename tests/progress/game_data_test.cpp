/*
 * Checks the names of the level record keys and the reading of the game's configuration and tips
 * from JSON text. The loaders fill an object the caller already has, so the tests set values in it
 * beforehand and look at what is left of them afterwards. A good text replaces just the members it
 * names, while a refused one must leave the object as it was and say which member was wrong. The
 * shipped files are read from the source folder, so they are checked as well.
 */
#include <gtest/gtest.h>

#include "engine/resources/text_assets.h"
#include "progress/game_data.h"
#include "progress/keys.h"

using namespace clockhop;

TEST(Keys, LevelRecordKeysAreBuiltWithoutPadding) {
    // The level number is written without leading zeros, so level 7 gives "l7hs" and level 150
    // gives "l150hs".
    EXPECT_EQ(keys::levelHighScore(7), "l7hs");
    EXPECT_EQ(keys::levelStars(10), "l10s");
    EXPECT_EQ(keys::levelStars(150), "l150s");
    EXPECT_EQ(keys::levelHighScore(150), "l150hs");
}

TEST(GameData, MembersLeftOutKeepWhatTheAssetHadAndTheRestAreRead) {
    // A new install starts from the asset's values: level 1 unlocked, sound on. A configuration
    // naming only some members changes those and leaves the others as they were.
    GameManagerData d;
    // Differs from what a new object holds and is not named in the text, so it shows that the
    // loader keeps the caller's values rather than starting from defaults.
    d.timeLevel = {10, 11};
    std::string err;
    ASSERT_TRUE(loadGameManagerData(R"({"highScore": 12, "Clock": [1, 0.5, 0, 1], "winClip": "fanfare"})", d, &err))
        << err;
    EXPECT_EQ(d.highScore, 12);
    EXPECT_EQ(d.Clock, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(d.winClip, "fanfare");
    EXPECT_EQ(d.levelUnlock, 1);
    EXPECT_EQ(d.currentLevel, 1);
    EXPECT_TRUE(d.sound);
    EXPECT_EQ(d.timeLevel, (std::vector<int>{10, 11}));
    EXPECT_TRUE(d.gameoverClip.empty());
}

TEST(GameData, TheShippedConfigurationLoads) {
    auto text = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/game.json");
    ASSERT_TRUE(text);
    GameManagerData d;
    std::string err;
    ASSERT_TRUE(loadGameManagerData(*text, d, &err)) << err;
    EXPECT_EQ(d.pointClip, "shot");
    EXPECT_EQ(d.gameoverClip, "gameover");
    EXPECT_GT(d.Clock.a, 0.0f);  // the active hand must be visible
    EXPECT_EQ(d.levelUnlock, 1);

    auto tips = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/tips.json");
    ASSERT_TRUE(tips);
    TipData t;
    ASSERT_TRUE(loadTipData(*tips, t, &err)) << err;
    EXPECT_FALSE(t.winTip.empty());
}

TEST(GameData, BadMembersAreNamedAndLeaveTheAssetAlone) {
    struct Bad {
        const char* text;
        const char* mentions;
    };
    const Bad cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "expected a JSON object"},
        {R"({"levelUnlock": 1.5})", "\"levelUnlock\""},
        {R"({"levelUnlock": 0})", "at least 1"},
        {R"({"Clock": [1, 0, 0]})", "\"Clock\""},
        {R"({"Clock": [1, 0, 0, 2]})", "\"Clock\""},
        {R"({"sound": 1})", "\"sound\""},
        {R"({"timeLevel": [10, "x"]})", "\"timeLevel\""},
        {R"({"winClip": 3})", "\"winClip\""},
    };
    for (const auto& c : cases) {
        GameManagerData d;
        // A marker value that none of the bad texts mentions. If a failed load reset the object,
        // the 77 would be gone.
        d.highScore = 77;
        std::string err;
        EXPECT_FALSE(loadGameManagerData(c.text, d, &err)) << c.text;
        // Only a part of the message is compared, usually the quoted member name, so the wording
        // around it may change.
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
        EXPECT_EQ(d.highScore, 77) << c.text;
    }
}
