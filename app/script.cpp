#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/game.h"
#include "engine/physics/physics.h"
#include "engine/resources/text_assets.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "platform/headless/headless_host.h"
#include "screens/pause.h"
#include "screens/ui_control.h"

namespace {

eng::SceneObject* findAny(eng::SceneObject& from, const std::string& name) {
    for (auto& c : from.children()) {
        if (c->name() == name) return c.get();
        if (auto* d = findAny(*c, name)) return d;
    }
    return nullptr;
}

int countActive(const eng::SceneObject& from, const std::string& name) {
    int n = 0;
    for (auto& c : from.children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->name() == name) ++n;
        n += countActive(*c, name);
    }
    return n;
}

bool parseInt(const std::string& s, int& out) {
    try {
        std::size_t used = 0;
        long v = std::stol(s, &used);
        if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

// Distance along a ray (unit dir) to a circle, or -1 when it misses.
float rayCircle(eng::Vec2 from, eng::Vec2 dir, eng::Vec2 centre, float radius) {
    eng::Vec2 oc = centre - from;
    float along = oc.dot(dir);
    if (along < 0) return -1;
    float d2 = oc.dot(oc) - along * along;
    if (d2 > radius * radius) return -1;
    return along - std::sqrt(radius * radius - d2);
}

class Runner {
public:
    Runner(Game& g, eng::HeadlessHost& h, std::ostream& out) : game_(g), host_(h), out_(out) {}

    int run(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string cmd;
            if (!(words >> cmd)) continue;
            std::string rest;
            std::getline(words, rest);
            while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
            std::string problem = execute(cmd, rest);
            if (!problem.empty()) {
                std::cerr << name << ":" << number << ": " << problem << "\n";
                return 1;
            }
        }
        return 0;
    }

private:
    void frame() {
        if (pressNext_) {
            pressNext_ = false;
            game_.world.input().pointerDown(centre());
            host_.step();
            game_.world.input().pointerUp(centre());
        }
        host_.step();
        if (autoplay_ != Bot::Off && !pressNext_) {
            Aim aim = aimNow(game_);
            if ((autoplay_ == Bot::Hit && aim == Aim::Clock) || (autoplay_ == Bot::Miss && aim == Aim::Away))
                pressNext_ = true;
        }
    }

    eng::Vec2 centre() const { return at(0.5f, 0.5f); }
    eng::Vec2 at(float x, float y) const {
        const auto& cam = game_.world.camera();
        return {x * float(cam.pixelWidth), y * float(cam.pixelHeight)};
    }

    void tap(eng::Vec2 px) {
        game_.world.input().pointerDown(px);
        frame();
        game_.world.input().pointerUp(px);
        frame();
    }

    std::string execute(const std::string& cmd, const std::string& rest) {
        std::istringstream args(rest);
        auto& store = game_.world.settings();
        if (cmd == "wait") {
            int n = 0;
            if (!parseInt(rest, n) || n < 0) return "wait needs a number of frames";
            for (int i = 0; i < n; ++i) frame();
            return {};
        }
        if (cmd == "wait-seconds") {
            double s = 0;
            if (!(args >> s) || s < 0) return "wait-seconds needs a number of seconds";
            double until = game_.world.time().unscaledTime + s;
            while (game_.world.time().unscaledTime + 1e-9 < until) frame();
            return {};
        }
        if (cmd == "tap") {
            if (rest.empty()) {
                tap(centre());
                return {};
            }
            float x = 0, y = 0;
            if (!(args >> x >> y) || x < 0 || x > 1 || y < 0 || y > 1) return "tap takes X Y between 0 and 1";
            tap(at(x, y));
            return {};
        }
        if (cmd == "click") {
            eng::SceneObject* o = game_.world.find(rest);
            if (!o) return "no active object named \"" + rest + "\"";
            auto* b = o->getComponent<eng::UiButton>();
            if (!b) return "\"" + rest + "\" is not a button";
            if (!b->clickable()) return "\"" + rest + "\" cannot be clicked now";
            b->click();
            frame();
            return {};
        }
        if (cmd == "key") {
            if (rest != "back") return "key knows only: back";
            game_.world.input().keyDown(eng::Key::Back);
            frame();
            game_.world.input().keyUp(eng::Key::Back);
            frame();
            return {};
        }
        if (cmd == "store") {
            std::string op, key;
            args >> op >> key;
            if (key.empty()) return "store needs set KEY INT or get KEY";
            if (op == "set") {
                std::string v;
                args >> v;
                int n = 0;
                if (!parseInt(v, n)) return "store set needs a whole number";
                store.setInt(key, n);
                return {};
            }
            if (op == "get") {
                out_ << key << " = " << store.getInt(key, 0) << "\n";
                return {};
            }
            return "store needs set or get";
        }
        if (cmd == "expect-text") {
            std::string objName;
            args >> objName;
            std::string want;
            std::getline(args, want);
            if (!want.empty() && want.front() == ' ') want.erase(want.begin());
            eng::SceneObject* o = game_.world.find(objName);
            if (!o) return "no active object named \"" + objName + "\"";
            auto* t = o->getComponent<eng::UiText>();
            if (!t) return "\"" + objName + "\" has no text";
            if (t->text != want) return "\"" + objName + "\" shows \"" + t->text + "\", not \"" + want + "\"";
            return {};
        }
        if (cmd == "expect-active") {
            // The name may hold spaces ("Scroll View"); the value is the last word.
            auto cut = rest.find_last_of(' ');
            std::string objName = cut == std::string::npos ? rest : rest.substr(0, cut);
            std::string value = cut == std::string::npos ? "" : rest.substr(cut + 1);
            if (value != "true" && value != "false") return "expect-active needs NAME true|false";
            eng::SceneObject* o = findAny(game_.world.root(), objName);
            if (!o) return "no object named \"" + objName + "\"";
            bool want = value == "true";
            if (o->activeInHierarchy() != want)
                return "\"" + objName + "\" is " + (o->activeInHierarchy() ? "active" : "inactive");
            return {};
        }
        if (cmd == "expect-store") {
            std::string key, v;
            args >> key >> v;
            int want = 0;
            if (key.empty() || !parseInt(v, want)) return "expect-store needs KEY INT";
            int have = store.getInt(key, 0);
            if (have != want) return key + " is " + std::to_string(have) + ", not " + std::to_string(want);
            return {};
        }
        if (cmd == "autoplay") {
            // "miss" taps only when the shot would leave the screen: for losing on purpose.
            if (rest != "on" && rest != "off" && rest != "miss") return "autoplay needs on, off or miss";
            autoplay_ = rest == "on" ? Bot::Hit : rest == "miss" ? Bot::Miss : Bot::Off;
            return {};
        }
        if (cmd == "level") {
            // Opens a level as its button on the level-select page would, from wherever play stands.
            int n = 0;
            if (!parseInt(rest, n) || n < 1 || n > 150) return "level needs a number from 1 to 150";
            if (!game_.scene.ui) return "there is no screen controller";
            // The screen controller takes the unlocked level as current on its first frame.
            if (game_.world.time().frameCount == 0) frame();
            game_.scene.ui->ShowHome(false);
            game_.config.gameData.currenLevel = n;
            UiControl::restartVariables();
            UiControl::menu = 3;
            UiControl::t = true;
            for (int i = 0; i < 120 && UiControl::t; ++i) frame();
            if (game_.scene.play.control->Level != n || !game_.scene.play.control->object().activeSelf())
                return "level " + std::to_string(n) + " did not start";
            return {};
        }
        if (cmd == "expect-count") {
            // The name may hold spaces; the count is the last word.
            auto cut = rest.find_last_of(' ');
            int want = 0;
            if (cut == std::string::npos || !parseInt(rest.substr(cut + 1), want))
                return "expect-count needs NAME COUNT";
            std::string objName = rest.substr(0, cut);
            int have = countActive(game_.world.root(), objName);
            if (have != want)
                return std::to_string(have) + " active objects are named \"" + objName + "\", not " +
                       std::to_string(want);
            return {};
        }
        if (cmd == "expect-modifiers") {
            // Every clock waiting to be reached carries exactly this many fading or pulsing modifiers.
            int want = 0;
            if (!parseInt(rest, want) || want < 0) return "expect-modifiers needs a count";
            int index = 0;
            for (auto& c : game_.scene.play.control->object().children()) {
                auto* cc = c->getComponent<ClockControl>();
                if (!c->activeSelf() || !cc || cc->clockData.isActive) {
                    ++index;
                    continue;
                }
                std::vector<eng::Component*> mods;
                for (auto& comp : c->components())
                    if (dynamic_cast<bubbleDisappear*>(comp.get()) || dynamic_cast<bubbleScaleUpDown*>(comp.get()))
                        mods.push_back(comp.get());
                if (int(mods.size()) != want)
                    return "clock " + std::to_string(index) + " carries " + std::to_string(mods.size()) +
                           " modifiers, not " + std::to_string(want);
                ++index;
            }
            return {};
        }
        if (cmd == "dump") {
            out_ << dumpState(game_) << "\n";
            return {};
        }
        if (cmd == "screenshot") {
            if (rest.empty()) return "screenshot needs a file";
            std::string error;
            if (!host_.screenshot(rest, &error)) return "screenshot failed: " + error;
            return {};
        }
        return "unknown command \"" + cmd + "\"";
    }

    Game& game_;
    eng::HeadlessHost& host_;
    std::ostream& out_;
    enum class Bot { Off, Hit, Miss };
    Bot autoplay_ = Bot::Off;
    bool pressNext_ = false;
};

// ---- what stands in the shot's way ----

struct Segment {
    eng::Vec2 a, b;
};

float cross(eng::Vec2 u, eng::Vec2 v) { return u.x * v.y - u.y * v.x; }

float pointSegment(eng::Vec2 p, Segment s) {
    eng::Vec2 d = s.b - s.a;
    float len2 = d.x * d.x + d.y * d.y;
    float t = len2 > 0 ? std::clamp(((p.x - s.a.x) * d.x + (p.y - s.a.y) * d.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (s.a + d * t)).length();
}

float segmentSegment(Segment s, Segment o) {
    eng::Vec2 r = s.b - s.a, q = o.b - o.a;
    float den = cross(r, q);
    if (den != 0) {
        float t = cross(o.a - s.a, q) / den, u = cross(o.a - s.a, r) / den;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return 0;
    }
    return std::min({pointSegment(s.a, o), pointSegment(s.b, o), pointSegment(o.a, s), pointSegment(o.b, s)});
}

// The shot's path comes within `clearance` of a convex outline (world corners).
bool pathMeetsOutline(Segment path, const std::vector<eng::Vec2>& corners, float clearance) {
    for (std::size_t i = 0; i < corners.size(); ++i)
        if (segmentSegment(path, {corners[i], corners[(i + 1) % corners.size()]}) < clearance) return true;
    return false;
}

// The outline of a trigger area in world units; a circle comes back as its centre
// with its radius.
std::vector<eng::Vec2> outlineOf(const eng::TriggerArea& area, float* circleRadius) {
    eng::Affine2 m = area.object().worldMatrix();
    *circleRadius = -1;
    if (auto* c = dynamic_cast<const eng::CircleTrigger*>(&area)) {
        eng::Vec2 s = area.object().lossyScale();
        *circleRadius = c->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return {m.apply(c->offset)};
    }
    std::vector<eng::Vec2> local;
    if (auto* b = dynamic_cast<const eng::BoxTrigger*>(&area)) {
        eng::Affine2 box = eng::Affine2::trs(b->offset, b->angle, {1, 1});
        for (eng::Vec2 k : {eng::Vec2{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
            local.push_back(box.apply({k.x * b->size.x, k.y * b->size.y}));
    } else if (auto* p = dynamic_cast<const eng::PolygonTrigger*>(&area)) {
        for (eng::Vec2 k : p->points) local.push_back(k + area.offset);
    }
    for (eng::Vec2& k : local) k = m.apply(k);
    return local;
}

template <class T>
T* inAncestors(eng::SceneObject* o) {
    for (; o; o = o->parent())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
}

// A beam counts while it is on, fading, or due to come on within a second:
// the shot may still be on its way then.
bool beamCounts(eng::SceneObject& beam) {
    auto* l = inAncestors<laser>(beam.parent());
    if (!l || l->laserSprite != &beam) return beam.activeInHierarchy();
    return beam.activeSelf() || l->t || l->timer > laser::kPhase - 1.0f;
}

// Anything named "obstacle" that the shot would touch before `length`.
bool obstacleInTheWay(eng::SceneObject& from, Segment path, float clearance) {
    if (from.name() == "obstacle" && (from.activeInHierarchy() || beamCounts(from))) {
        auto* turning = inAncestors<propellerRotation>(&from);
        for (const auto& c : from.components()) {
            auto* area = dynamic_cast<const eng::TriggerArea*>(c.get());
            if (!area || !area->enabled()) continue;
            float radius = 0;
            std::vector<eng::Vec2> outline = outlineOf(*area, &radius);
            if (turning) {
                // A turning part may be anywhere on its circle by the time the shot is there.
                eng::Vec2 hub = turning->object().position().xy();
                float reach = 0;
                for (eng::Vec2 k : outline) reach = std::max(reach, (k - hub).length() + std::max(radius, 0.0f));
                if (pointSegment(hub, path) < reach + clearance) return true;
            } else if (radius >= 0) {
                if (pointSegment(outline[0], path) < radius + clearance) return true;
            } else if (pathMeetsOutline(path, outline, clearance)) {
                return true;
            }
        }
    }
    for (const auto& ch : from.children())
        if ((ch->activeSelf() || ch->name() == "obstacle") && obstacleInTheWay(*ch, path, clearance)) return true;
    return false;
}

}  // namespace

Aim aimNow(Game& game) {
    LevelControl* control = game.scene.play.control;
    Pont* point = game.scene.play.point;
    if (!control || !point || !control->object().activeInHierarchy()) return Aim::NotReady;
    if (point->object().activeSelf() || pause::p || game.world.time().timeScale == 0) return Aim::NotReady;
    if (game.scene.ui && (!game.scene.ui->uiData.Shoot || !game.scene.ui->uiData.Shoot->activeInHierarchy()))
        return Aim::NotReady;
    ClockControl* from = point->currenClock;
    if (!from || !from->hand()) return Aim::NotReady;
    eng::Vec2 origin = from->object().position().xy();
    eng::Vec2 dir = from->hand()->up();
    const auto& cam = game.world.camera();
    float halfH = cam.orthographicSize, halfW = cam.halfWidth();
    // How far the shot flies before it leaves the screen.
    float exit = 1e9f;
    if (dir.x != 0) exit = std::min(exit, ((dir.x > 0 ? halfW : -halfW) - origin.x) / dir.x);
    if (dir.y != 0) exit = std::min(exit, ((dir.y > 0 ? halfH : -halfH) - origin.y) / dir.y);
    float pointRadius = 0.5f * point->object().lossyScale().x;
    float best = -1;
    bool grazes = false;
    for (auto& child : control->object().children()) {
        if (!child->activeSelf() || child.get() == &from->object()) continue;
        auto* cc = child->getComponent<ClockControl>();
        if (!cc || cc->clockData.isActive) continue;
        float radius = 10.0f * std::fabs(child->lossyScale().x) + pointRadius;
        float d = rayCircle(origin, dir, child->position().xy(), radius * 0.9f);
        float nearMiss = rayCircle(origin, dir, child->position().xy(), radius * 1.6f);
        if (d >= 0 && d < exit && (best < 0 || d < best)) best = d;
        if (nearMiss >= 0 && nearMiss < exit) grazes = true;
    }
    // A shot that meets an obstacle first is lost, whatever lies behind it.
    float reach = best >= 0 ? best : std::min(exit, 1e4f);
    if (obstacleInTheWay(game.world.root(), {origin, origin + dir * reach}, pointRadius + 0.15f)) return Aim::Away;
    if (best >= 0) return Aim::Clock;
    return grazes ? Aim::Unsure : Aim::Away;
}

int runScriptText(Game& game, eng::HeadlessHost& host, const std::string& text, const std::string& name,
                  std::ostream& out) {
    Runner r(game, host, out);
    return r.run(text, name);
}

int runScript(Game& game, eng::HeadlessHost& host, const std::string& path) {
    auto text = eng::readTextFile(path);
    if (!text) {
        std::cerr << "clockhop: cannot read the script " << path << "\n";
        return 2;
    }
    return runScriptText(game, host, *text, path, std::cout);
}
