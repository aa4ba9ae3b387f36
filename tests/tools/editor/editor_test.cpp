// The editor's round trip on the real scene: load a level, change it, save
// through the export and see it as the game's loader gives it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/resources/text_assets.h"
#include "gameplay/layout.h"
#include "gameplay/level_control.h"
#include "tests/common/scene_fixture.h"
#include "tools/editor/level_editor.h"

using namespace clockhop;

namespace {

class EditorTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        dataDir =
            (std::filesystem::temp_directory_path() / ("clockhop-editor-" + std::to_string(std::random_device{}())))
                .string();
        game->texts.addFolder(dataDir + "/Resources");  // found before the shipped layouts
        build();
        editor = std::make_unique<LevelEditor>(*game, dataDir);
    }
    void TearDown() override {
        editor.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        SceneFixture::TearDown();
    }
    eng::SceneObject* clock(std::size_t i) { return game->scene.play.control->object().child(i); }

    std::string dataDir;
    std::unique_ptr<LevelEditor> editor;
};

}  // namespace

TEST_F(EditorTest, MovedClockComesBackWhereTheGameWillPutIt) {
    ASSERT_TRUE(editor->load(1)) << editor->error();
    int before = editor->clockCount();
    eng::Vec2 first = clock(0)->position().xy();
    ASSERT_EQ(editor->pick(first), clock(0));
    editor->moveTo({1.234f, -2.5f});
    eng::Vec3 scale = clock(0)->localScale();
    ASSERT_TRUE(editor->save()) << editor->error();

    EXPECT_TRUE(std::filesystem::exists(dataDir + "/Resources/1.json"));
    EXPECT_EQ(editor->clockCount(), before);
    // Positions keep their hundredths, cut toward zero.
    EXPECT_NEAR(clock(0)->position().x, 1.23f, 1e-4f);
    EXPECT_NEAR(clock(0)->position().y, -2.5f, 1e-4f);
    // The export writes the scale in hundredths and the loader reads five-hundredths:
    // the editor shows the smaller clock the game will load.
    auto enc = LevelData::SetVectorToIn2(scale);
    DataObject loaded(0, 0, 0, 0, enc[0], enc[1], enc[2], enc[3]);
    EXPECT_NEAR(clock(0)->localScale().x, loaded.scale.x, 1e-5f);
    EXPECT_LT(clock(0)->localScale().x, scale.x);

    // A second load of the level, as the game would do it, reads the saved file.
    ASSERT_TRUE(editor->load(1));
    EXPECT_NEAR(clock(0)->position().x, 1.23f, 1e-4f);
}

TEST_F(EditorTest, AddedAndRemovedClocksAreWhatIsSaved) {
    ASSERT_TRUE(editor->load(1));
    int before = editor->clockCount();
    ASSERT_NE(editor->add({0, 3}), nullptr);
    editor->resize(10.0f);  // held to the campaign's largest size
    EXPECT_NEAR(editor->selected()->localScale().x, 0.08f, 1e-5f);
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(editor->clockCount(), before + 1);
    EXPECT_EQ(game->scene.play.control->CountClock, before + 1);

    ASSERT_NE(editor->pick(clock(0)->position().xy()), nullptr);
    editor->remove();
    EXPECT_EQ(editor->pick({100, 100}), nullptr);  // nothing there
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(editor->clockCount(), before);
    // The added clock, written last, is still there; the removed one is gone.
    bool atTop = false;
    for (int i = 0; i < editor->clockCount(); ++i)
        atTop = atTop || std::fabs(clock(std::size_t(i))->position().y - 3) < 1e-3f;
    EXPECT_TRUE(atTop);
}

TEST_F(EditorTest, ShowsTheHazardsOfTheLevelBeingEdited) {
    struct Case {
        int level;
        std::size_t copies;
        eng::Vec2 first;  // where the first copy stands
    };
    for (const Case& c : std::vector<Case>{{36, 1, {0, 0}}, {61, 2, {4.5f, 1}}, {87, 4, {3, 0}}, {1, 0, {}}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_TRUE(editor->load(c.level)) << editor->error();
        frames(1);  // the copies of the level edited before go at the end of the frame
        ASSERT_EQ(editor->hazards().size(), c.copies);
        if (c.copies == 0) {
            EXPECT_EQ(find("obstacle"), nullptr);
            continue;
        }
        EXPECT_TRUE(editor->hazards()[0]->activeInHierarchy());
        EXPECT_NEAR(editor->hazards()[0]->position().x, c.first.x, 1e-4f);
        EXPECT_NEAR(editor->hazards()[0]->position().y, c.first.y, 1e-4f);
    }
}

// A layout with a clock far beyond the campaign's sizes is refused with a
// message, as the level checker refuses it; one within them opens.
TEST_F(EditorTest, SizesBeyondTheCampaignsAreRefused) {
    struct Case {
        const char* scale;  // the "s" of the one clock beside an ordinary one
        bool opens;
    };
    const Case cases[] = {
        {"[1,0,1,0]", false}, {"[5,0,5,0]", false},   {"[-1,0,-1,0]", false}, {"[-5,0,-5,0]", false},
        {"[0,0,0,0]", false}, {"[0,45,0,45]", false}, {"[0,40,0,40]", true},  {"[0,20,0,20]", true},
    };
    std::filesystem::create_directories(dataDir + "/Resources");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        {
            std::ofstream out(dataDir + "/Resources/21.json");
            out << R"([{"p":[0,0,0,0],"s":[0,30,0,30]},{"p":[2,0,0,0],"s":)" << c.scale << "}]";
        }
        EXPECT_EQ(editor->load(21), c.opens) << editor->error();
        if (c.opens) continue;
        EXPECT_NE(editor->error().find("level 21: clock 1 has scale"), std::string::npos) << editor->error();
        EXPECT_NE(editor->error().find("outside the campaign's sizes (0.035 to 0.08)"), std::string::npos)
            << editor->error();
    }
}
