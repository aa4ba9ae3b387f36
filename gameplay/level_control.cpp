#include "gameplay/level_control.h"

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/resources/text_assets.h"
#include "gameplay/clock.h"
#include "gameplay/layout.h"

void LevelControl::onCreate() {
    _transform = &object();
    // The survival spawn picker lives on the same scene object.
    spawmPoint = nullptr;
}

bool LevelControl::GetData() {
    layoutError.clear();
    auto* assets = world().service<eng::TextAssets>();
    std::string name = std::to_string(Level);
    std::optional<std::string> text = assets ? assets->load(name) : std::nullopt;
    if (!text) {
        layoutError = "level " + name + ": no layout was found";
        world().log().warn(layoutError);
        return false;
    }
    // The whole layout is checked before any clock moves.
    auto clocks = parseLayout(Level, *text, &layoutError);
    if (!clocks) {
        world().log().warn(layoutError);
        return false;
    }
    int n = int(clocks->size());
    CountClock = CountClockConst = n;
    int c = int(_transform->childCount());
    if (c < n) {
        InstantiteObject(n - c);
    } else if (n < c) {
        DeActiveSceneObject(n);
    }
    float bonus = float(world().settings().getInt(keys::bubbleScale, 0)) / 400.0f;
    for (int i = 0; i < n; ++i) {
        const DataObject& d = (*clocks)[i];
        eng::SceneObject* child = _transform->child(i);
        child->setActive(true);
        child->setPosition(d.position);
        // The size upgrade grows both axes; the depth scale of a campaign clock is 0.
        child->setLocalScale({bonus + d.scale.x, bonus + d.scale.y, 0});
        if (auto* cc = child->getComponent<ClockControl>()) cc->Restart();
    }
    return true;
}

void LevelControl::InstantiteObject(int countObject) {
    for (int i = 0; i < countObject; ++i) {
        eng::SceneObject* o = world().instantiate(clock, _transform->position(), _transform->rotation());
        if (!o) return;
        o->setParent(_transform, true);
    }
}

void LevelControl::DeActiveSceneObject(int startChild) {
    for (std::size_t i = std::size_t(std::max(0, startChild)); i < _transform->childCount(); ++i) {
        eng::SceneObject* ch = _transform->child(i);
        if (ch->activeSelf()) ch->setActive(false);
    }
}

bool LevelControl::CreatData() {
    std::vector<ClockControl*> found;
    _transform->getComponentsInChildren<ClockControl>(found);
    std::vector<LevelData> records;
    for (std::size_t i = 0; i < found.size() && i < _transform->childCount(); ++i)
        records.emplace_back(*_transform->child(i));
    std::string text = layoutToText(records);

    std::filesystem::path dir = std::filesystem::path(dataFolder) / "Resources";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path target = dir / (std::to_string(Level) + ".json");
    std::filesystem::path tmp = target;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            world().log().warn("could not write " + tmp.string());
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        world().log().warn("could not replace " + target.string() + ": " + ec.message());
        return false;
    }
    return true;
}
