#include "tools/editor/level_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "gameplay/clock.h"
#include "gameplay/hazards.h"
#include "gameplay/level_control.h"
#include "scene/game.h"

using namespace clockhop;

namespace {

constexpr float kMinScale = 0.035f, kMaxScale = 0.08f;

LevelControl& control(Game& g) { return *g.scene.play.control; }

// "0.035 to 0.08", as the level checker words its rule.
std::string sizes() {
    char text[32];
    std::snprintf(text, sizeof text, "%g to %g", double(kMinScale), double(kMaxScale));
    return text;
}

}  // namespace

LevelEditor::LevelEditor(Game& game, std::string dataFolder) : game_(game), dataFolder_(std::move(dataFolder)) {}

bool LevelEditor::load(int level) {
    if (!loadLayout(level)) return false;
    // A clock larger than the campaign's largest, or of no or negative size, is
    // refused as the level checker refuses it: a clock many times the screen is
    // nothing to edit. Smaller ones open: every size the editor saves comes
    // back as a fifth of its fraction, below the campaign's smallest.
    LevelControl& c = control(game_);
    for (int i = 0; i < c.CountClockConst && std::size_t(i) < c.object().childCount(); ++i) {
        eng::Vec3 s = c.object().child(std::size_t(i))->localScale();
        for (float v : {s.x, s.y}) {
            if (std::isfinite(v) && v > 0 && v <= kMaxScale + 1e-4f) continue;
            error_ = "level " + std::to_string(level) + ": clock " + std::to_string(i) + " has scale " +
                     std::to_string(v) + ", outside the campaign's sizes (" + sizes() + ")";
            return false;
        }
    }
    return true;
}

bool LevelEditor::loadLayout(int level) {
    LevelControl& c = control(game_);
    level_ = level;
    c.object().setActive(true);
    c.Level = level;
    c.dataFolder = dataFolder_;
    selected_ = nullptr;
    if (!c.GetData()) {
        error_ = c.layoutError;
        return false;
    }

    // Still hands make the layout easier to judge.
    for (std::size_t i = 0; i < c.object().childCount(); ++i)
        if (auto* cc = c.object().child(i)->getComponent<ClockControl>()) cc->_speed = 0;
    showHazards();
    return true;
}

void LevelEditor::showHazards() {
    for (eng::SceneObject* o : hazards_) game_.world.destroy(o);
    hazards_.clear();
    // As the level's hazard step places them: the clocks are laid out round these.
    for (const hazards::Step& s : hazards::rowFor(level_)) {
        if (s.kind != hazards::Step::Kind::Place) continue;
        eng::SceneObject* copy = game_.world.instantiate(s.asset);
        if (!copy) continue;
        if (s.scale) copy->setLocalScale({s.scale->x, s.scale->y, 0});
        if (s.position) copy->setPosition({s.position->x, s.position->y, 0});
        if (s.rotation) copy->setLocalEuler({0, 0, *s.rotation});
        if (s.named) copy->setName("obstacle");
        hazards_.push_back(copy);
    }
}

eng::SceneObject* LevelEditor::pick(eng::Vec2 world) {
    selected_ = nullptr;
    LevelControl& c = control(game_);
    float best = 1e9f;
    for (std::size_t i = 0; i < c.object().childCount(); ++i) {
        eng::SceneObject* o = c.object().child(i);
        if (!o->activeSelf()) continue;
        float d = (o->position().xy() - world).length();
        if (d <= 10.0f * std::fabs(o->localScale().x) && d < best) {
            best = d;
            selected_ = o;
        }
    }
    return selected_;
}

void LevelEditor::moveTo(eng::Vec2 world) {
    if (selected_) selected_->setPosition({world.x, world.y, 0});
}

void LevelEditor::resize(float factor) {
    if (!selected_) return;
    float s = std::clamp(selected_->localScale().x * factor, kMinScale, kMaxScale);
    selected_->setLocalScale({s, s, 0});
}

eng::SceneObject* LevelEditor::add(eng::Vec2 world) {
    LevelControl& c = control(game_);
    // The active clocks stay the first children (the export writes children
    // 0 to m - 1): the first inactive child is used, else a new one at the end.
    std::size_t next = std::size_t(clockCount());
    if (next >= c.object().childCount()) c.instantiateObject(1);
    if (next >= c.object().childCount()) return nullptr;
    eng::SceneObject* o = c.object().child(next);
    o->setActive(true);
    o->setPosition({world.x, world.y, 0});
    float s = (kMinScale + kMaxScale) / 2;
    o->setLocalScale({s, s, 0});
    if (auto* cc = o->getComponent<ClockControl>()) cc->Restart();
    selected_ = o;
    return o;
}

void LevelEditor::remove() {
    if (!selected_) return;
    // Out of the container at once, so that the clocks after it move up.
    selected_->setParent(nullptr, true);
    game_.world.destroy(selected_);
    selected_ = nullptr;
}

int LevelEditor::clockCount() const {
    int n = 0;
    LevelControl& c = control(game_);
    for (std::size_t i = 0; i < c.object().childCount(); ++i) n += c.object().child(i)->activeSelf() ? 1 : 0;
    return n;
}

std::string LevelEditor::savedPath() const { return dataFolder_ + "/Resources/" + std::to_string(level_) + ".json"; }

bool LevelEditor::save() {
    LevelControl& c = control(game_);
    c.dataFolder = dataFolder_;
    c.Level = level_;
    if (!c.createData()) {
        error_ = "could not write " + savedPath();
        return false;
    }
    // What the game will load from it, through its own loader (the fifth of the
    // fraction may well be below the campaign's sizes: that is what it will load).
    return loadLayout(level_);
}
