// Every picture the scene draws is one the build makes: a misspelt sprite name
// would draw nothing and only warn at run time.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/sprite_view.h"
#include "engine/ui/ui_image.h"
#include "tests/common/scene_fixture.h"

using namespace clockhop;

using testing_support::SceneFixture;

namespace {

void collect(const eng::SceneObject& o, std::set<std::string>& names) {
    for (auto& c : o.components()) {
        if (auto* img = dynamic_cast<const eng::UiImage*>(c.get()); img && !img->sprite.empty())
            names.insert(img->sprite);
        if (auto* s = dynamic_cast<const eng::SpriteView*>(c.get()); s && !s->sprite.empty()) names.insert(s->sprite);
    }
    for (auto& ch : o.children()) collect(*ch, names);
}

TEST_F(SceneFixture, EverySpriteTheSceneAndItsTemplatesDrawIsBuilt) {
    build();
    // The templates too: clocks, the trail and the hazards, each made once.
    for (const char* t : {"clock", "Engine", "obstacle1", "obstacle2", "propeller"}) {
        ASSERT_TRUE(game->world.hasTemplate(t)) << t;
        game->world.instantiate(t);
    }
    std::set<std::string> used;
    collect(game->world.root(), used);
    ASSERT_GT(used.size(), 40u);

    std::ifstream in(std::string(CLOCKHOP_SOURCE_DIR) + "/assets/art/sprites.json");
    nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(manifest.is_object() && manifest.contains("sprites"));
    for (const std::string& name : used) EXPECT_TRUE(manifest["sprites"].contains(name)) << name;
}

}  // namespace
