#include "app/script.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/resources/text_assets.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "scene/game.h"
#include "scene/layout_rules.h"
#include "scene/level_bot.h"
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

// "NAME VALUE" where the name may hold spaces ("Scroll View"): the value is the last word.
bool splitLastWord(const std::string& rest, std::string& name, std::string& value) {
    auto cut = rest.find_last_of(' ');
    if (cut == std::string::npos) return false;
    name = rest.substr(0, cut);
    value = rest.substr(cut + 1);
    return !name.empty() && !value.empty();
}

class Runner;
using Handler = std::string (Runner::*)(const std::string& rest);

struct Command {
    ScriptCommand info;
    Handler run;
};

class Runner {
public:
    Runner(Game& g, eng::HeadlessHost& h, std::ostream& out) : game_(g), host_(h), out_(out) {}

    static const std::vector<Command>& commands();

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
    std::string execute(const std::string& cmd, const std::string& rest) {
        for (const Command& c : commands())
            if (cmd == c.info.name) return (this->*c.run)(rest);
        return "unknown command \"" + cmd + "\"";
    }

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

    // ---- the commands ----

    std::string wait(const std::string& rest) {
        int n = 0;
        if (!parseInt(rest, n) || n < 0) return "wait needs a number of frames";
        for (int i = 0; i < n; ++i) frame();
        return {};
    }

    std::string waitSeconds(const std::string& rest) {
        std::istringstream args(rest);
        double s = 0;
        if (!(args >> s) || s < 0) return "wait-seconds needs a number of seconds";
        double until = game_.world.time().unscaledTime + s;
        while (game_.world.time().unscaledTime + 1e-9 < until) frame();
        return {};
    }

    std::string tapCommand(const std::string& rest) {
        if (rest.empty()) {
            tap(centre());
            return {};
        }
        std::istringstream args(rest);
        float x = 0, y = 0;
        if (!(args >> x >> y) || x < 0 || x > 1 || y < 0 || y > 1) return "tap takes X Y between 0 and 1";
        tap(at(x, y));
        return {};
    }

    std::string click(const std::string& rest) {
        eng::SceneObject* o = game_.world.find(rest);
        if (!o) return "no active object named \"" + rest + "\"";
        auto* b = o->getComponent<eng::UiButton>();
        if (!b) return "\"" + rest + "\" is not a button";
        if (!b->clickable()) return "\"" + rest + "\" cannot be clicked now";
        b->click();
        frame();
        return {};
    }

    std::string key(const std::string& rest) {
        if (rest != "back") return "key knows only: back";
        game_.world.input().keyDown(eng::Key::Back);
        frame();
        game_.world.input().keyUp(eng::Key::Back);
        frame();
        return {};
    }

    std::string storeCommand(const std::string& rest) {
        std::istringstream args(rest);
        auto& store = game_.world.settings();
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

    std::string expectText(const std::string& rest) {
        std::istringstream args(rest);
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

    std::string expectActive(const std::string& rest) {
        std::string objName, value;
        if (!splitLastWord(rest, objName, value) || (value != "true" && value != "false"))
            return "expect-active needs NAME true|false";
        eng::SceneObject* o = findAny(game_.world.root(), objName);
        if (!o) return "no object named \"" + objName + "\"";
        bool want = value == "true";
        if (o->activeInHierarchy() != want)
            return "\"" + objName + "\" is " + (o->activeInHierarchy() ? "active" : "inactive");
        return {};
    }

    std::string expectStore(const std::string& rest) {
        std::istringstream args(rest);
        std::string key, v;
        args >> key >> v;
        int want = 0;
        if (key.empty() || !parseInt(v, want)) return "expect-store needs KEY INT";
        int have = game_.world.settings().getInt(key, 0);
        if (have != want) return key + " is " + std::to_string(have) + ", not " + std::to_string(want);
        return {};
    }

    std::string expectVolume(const std::string& rest) {
        std::string objName, value;
        if (!splitLastWord(rest, objName, value)) return "expect-volume needs NAME VOLUME";
        float want = 0;
        try {
            std::size_t used = 0;
            want = std::stof(value, &used);
            if (used != value.size()) return "expect-volume needs a volume from 0 to 1";
        } catch (...) {
            return "expect-volume needs a volume from 0 to 1";
        }
        eng::SceneObject* o = findAny(game_.world.root(), objName);
        if (!o) return "no object named \"" + objName + "\"";
        auto* source = o->getComponent<eng::SoundSource>();
        if (!source) return "\"" + objName + "\" has no sound source";
        if (std::fabs(source->volume() - want) > 1e-4f)
            return "\"" + objName + "\" plays at volume " + std::to_string(source->volume()) + ", not " + value;
        return {};
    }

    std::string autoplay(const std::string& rest) {
        if (rest != "on" && rest != "off" && rest != "miss") return "autoplay needs on, off or miss";
        autoplay_ = rest == "on" ? Bot::Hit : rest == "miss" ? Bot::Miss : Bot::Off;
        return {};
    }

    std::string level(const std::string& rest) {
        int n = 0;
        if (!parseInt(rest, n) || n < 1 || n > 150) return "level needs a number from 1 to 150";
        if (!game_.scene.ui) return "there is no screen controller";
        game_.scene.ui->flow.startLevel(n);
        for (int i = 0; i < 120 && game_.scene.ui->flow.t(); ++i) frame();
        if (game_.scene.play.control->Level != n || !game_.scene.play.control->object().activeSelf())
            return "level " + std::to_string(n) + " did not start";
        return {};
    }

    std::string expectCount(const std::string& rest) {
        std::string objName, count;
        int want = 0;
        if (!splitLastWord(rest, objName, count) || !parseInt(count, want)) return "expect-count needs NAME COUNT";
        int have = countActive(game_.world.root(), objName);
        if (have != want)
            return std::to_string(have) + " active objects are named \"" + objName + "\", not " + std::to_string(want);
        return {};
    }

    std::string expectModifiers(const std::string& rest) {
        int want = 0;
        if (!parseInt(rest, want) || want < 0) return "expect-modifiers needs a count";
        int index = 0;
        for (auto& c : game_.scene.play.control->object().children()) {
            auto* cc = c->getComponent<ClockControl>();
            if (!c->activeSelf() || !cc || cc->clockData.isActive) {
                ++index;
                continue;
            }
            int mods = 0;
            for (auto& comp : c->components())
                if (dynamic_cast<bubbleDisappear*>(comp.get()) || dynamic_cast<bubbleScaleUpDown*>(comp.get())) ++mods;
            if (mods != want)
                return "clock " + std::to_string(index) + " carries " + std::to_string(mods) + " modifiers, not " +
                       std::to_string(want);
            ++index;
        }
        return {};
    }

    std::string expectLayout(const std::string& rest) {
        if (!rest.empty()) return "expect-layout takes no argument";
        std::vector<std::string> faults =
            eng::uiLayoutFaults(game_.ui->canvases(), scene::layoutRules(eng::uiOutputSize(game_.world)));
        if (faults.empty()) return {};
        std::string all = std::to_string(faults.size()) + " layout faults:";
        for (const std::string& f : faults) all += "\n  " + f;
        return all;
    }

    std::string dump(const std::string&) {
        out_ << dumpState(game_) << "\n";
        return {};
    }

    std::string expectDump(const std::string& rest) {
        std::string pointer, want;
        if (!splitLastWord(rest, pointer, want) || pointer.front() != '/') return "expect-dump needs /POINTER VALUE";
        nlohmann::json doc = nlohmann::json::parse(dumpState(game_), nullptr, false);
        nlohmann::json::json_pointer at;
        try {
            at = nlohmann::json::json_pointer(pointer);
        } catch (const nlohmann::json::exception&) {
            return "\"" + pointer + "\" is not a JSON pointer";
        }
        if (doc.is_discarded() || !doc.contains(at)) return "the dump has nothing at " + pointer;
        const nlohmann::json& have = doc[at];
        if (have.is_number()) {
            try {
                std::size_t used = 0;
                double w = std::stod(want, &used);
                if (used == want.size() && std::fabs(have.get<double>() - w) <= 1e-4) return {};
            } catch (const std::exception&) {
            }
        } else if ((have.is_string() ? have.get<std::string>() : have.dump()) == want) {
            return {};
        }
        return pointer + " is " + have.dump() + ", not " + want;
    }

    std::string hash(const std::string&) {
        out_ << "hash " << stateHash(game_) << "\n";
        return {};
    }

    std::string expectHash(const std::string& rest) {
        std::string have = stateHash(game_);
        if (have != rest) return "the state's hash is " + have + ", not " + rest + "; the state is " + dumpState(game_);
        return {};
    }

    std::string clock(const std::string& rest) {
        if (!rest.empty() && rest.front() == '+') {
            int hours = 0;
            if (!parseInt(rest.substr(1), hours) || hours < 0) return "clock +H needs a whole number of hours";
            eng::LocalTime now = game_.world.wallClock().now();
            game_.setClock(eng::fromSeconds(eng::toSeconds(now) + 3600LL * hours));
            return {};
        }
        auto t = eng::parseIso(rest);
        if (!t) return "clock needs YYYY-MM-DDTHH:MM:SS or +HOURS";
        game_.setClock(*t);
        return {};
    }

    std::string service(const std::string& rest) {
        if (rest != "answer" && rest != "fail" && rest != "unreachable")
            return "service needs answer, fail or unreachable";
        if (!game_.localService) return "the game's own service is not the one answering";
        game_.localService->setMode(rest == "answer" ? services::ServiceMode::Answering
                                    : rest == "fail" ? services::ServiceMode::Failing
                                                     : services::ServiceMode::Unreachable);
        return {};
    }

    std::string screenshot(const std::string& rest) {
        if (rest.empty()) return "screenshot needs a file";
        std::string error;
        if (!host_.screenshot(rest, &error)) return "screenshot failed: " + error;
        return {};
    }

    Game& game_;
    eng::HeadlessHost& host_;
    std::ostream& out_;
    enum class Bot { Off, Hit, Miss };
    Bot autoplay_ = Bot::Off;
    bool pressNext_ = false;
};

const std::vector<Command>& Runner::commands() {
    static const std::vector<Command> table = {
        {{"wait", "N", "run N frames"}, &Runner::wait},
        {{"wait-seconds", "S", "run S seconds of frames"}, &Runner::waitSeconds},
        {{"tap", "[X Y]", "pointer press and release at the screen centre, or at X, Y in 0..1 of the screen"},
         &Runner::tapCommand},
        {{"click", "NAME", "press and release on the active, clickable object NAME (an error if it is not)"},
         &Runner::click},
        {{"key", "back", "the back key pressed and released"}, &Runner::key},
        {{"store", "set KEY INT | get KEY", "write / print a settings value"}, &Runner::storeCommand},
        {{"expect-text", "NAME TEXT", "check the text of the active UI text NAME"}, &Runner::expectText},
        {{"expect-active", "NAME true|false", "check an object's activity (NAME may hold spaces)"},
         &Runner::expectActive},
        {{"expect-store", "KEY INT", "check a settings value"}, &Runner::expectStore},
        {{"expect-count", "NAME N", "check how many active objects are named NAME"}, &Runner::expectCount},
        {{"expect-volume", "NAME VOLUME", "check the volume of the sound source on the object NAME"},
         &Runner::expectVolume},
        {{"expect-modifiers", "N",
          "check that every clock waiting to be reached carries N fading or pulsing modifiers"},
         &Runner::expectModifiers},
        {{"autoplay", "on|miss|off",
          "the level bot taps whenever firing now reaches a clock (miss: whenever it would be lost)"},
         &Runner::autoplay},
        {{"level", "N", "start level N as its level button does, and wait until it plays"}, &Runner::level},
        {{"dump", "",
          "print one JSON object of the state: screen code, time left, shots, score, each clock (child index, "
          "active, isActive, position, scale, speed, fade, pulse), the obstacles, the point, texts of named "
          "objects"},
         &Runner::dump},
        {{"expect-dump", "/POINTER VALUE",
          "check one value of what dump prints, found by its JSON pointer (/clocks/0/scale/0); numbers agree to "
          "0.0001"},
         &Runner::expectDump},
        {{"hash", "", "print a hash of the state of play that dump prints (all of it but the texts)"}, &Runner::hash},
        {{"expect-hash", "HEX", "check the hash of the state (the golden runs keep one)"}, &Runner::expectHash},
        {{"clock", "YYYY-MM-DDTHH:MM:SS | +H",
          "the wall clock stands at that local time, or moves on H hours (the day check at start-up has already "
          "run: give --now for that)"},
         &Runner::clock},
        {{"service", "answer|fail|unreachable",
          "the game's own service answers from now on, answers every report with failure, or cannot be reached"},
         &Runner::service},
        {{"expect-layout", "",
          "check that every UI element on show lies on the screen and covers no sibling it may not"},
         &Runner::expectLayout},
        {{"screenshot", "FILE", "draw the frame into a PNG (software renderer)"}, &Runner::screenshot},
    };
    return table;
}

}  // namespace

std::vector<ScriptCommand> scriptCommands() {
    std::vector<ScriptCommand> out;
    for (const Command& c : Runner::commands()) out.push_back(c.info);
    return out;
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
