/*
 * Plays a text script against the game, one command to a line, and stops at the first that fails.
 * The text goes to a Runner, which looks up a line's first word in a table and calls the handler
 * found there with the rest of the line. A handler returns an empty string on success, or a
 * message that run() prints with the script's name and line number. Handlers that let time pass do
 * so through frame(), which steps the ScriptFrames and presses for the autoplay bot. The bot's
 * mode, a press that is due and the stopped flag last from one command to the next.
 */
#include "app/script.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/resources/text_assets.h"
#include "engine/store/sqlite_settings.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "gameplay/clock.h"
#include "gameplay/hazard_behaviours.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "progress/game_data.h"
#include "replay_format/replay.h"
#include "scene/game.h"
#include "scene/layout_rules.h"
#include "scene/level_bot.h"
#include "scene/readability.h"
#include "screens/level_select/level_select.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace {

// Depth first, a child before its own children, and the first match wins. Inactive objects are
// found too, which the checks of activity rely on; the starting object itself is not tested.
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
        // Nothing below an inactive object can be active in the hierarchy, so its whole branch is
        // left out.
        if (!c->activeInHierarchy()) continue;
        if (c->name() == name) ++n;
        n += countActive(*c, name);
    }
    return n;
}

// Accepts only a whole word that fits 32 bits, and leaves out untouched on failure. An empty word
// or one too large for long makes stol throw, which ends as false.
bool parseInt(const std::string& s, int& out) {
    try {
        std::size_t used = 0;
        long v = std::stol(s, &used);
        // used is how many characters stol took: for "3s" it is 1 of 2, so the word is refused.
        // The range test matters where long is 64 bits wide, as int(v) would otherwise change the
        // value.
        if (used != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    } catch (...) {
        return false;
    }
}

// "NAME VALUE" where the name may hold spaces ("Scroll View"): the value is the last word.
bool splitLastWord(const std::string& rest, std::string& name, std::string& value) {
    // "Scroll View true" splits into "Scroll View" and "true". A single word has no space to cut
    // at and fails.
    auto cut = rest.find_last_of(' ');
    if (cut == std::string::npos) return false;
    name = rest.substr(0, cut);
    value = rest.substr(cut + 1);
    return !name.empty() && !value.empty();
}

class Runner;
using Handler = std::string (Runner::*)(const std::string& rest);

// One row of the command table: what a listing shows of the command, and the Runner method that
// execute() calls for it.
struct Command {
    ScriptCommand info;
    Handler run;
};

// A number that is all of the word and finite ("3", "0.5"; not "3s", "nan" or "inf").
bool parseNumber(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        // Unlike parseInt, this writes out before the word is judged: "3s" leaves 3 there and
        // returns false, so out counts only after true.
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Lets a headless host stand in as the source of frames. It keeps a reference, so the host must
// outlive it. Its step() always returns true, so a script run this way is never cut short by a
// closed window.
class HeadlessFrames final : public ScriptFrames {
public:
    explicit HeadlessFrames(eng::HeadlessHost& host) : host_(host) {}
    bool step() override {
        host_.step();
        return true;
    }
    bool screenshot(const std::string& path, std::string* error) override { return host_.screenshot(path, error); }

private:
    eng::HeadlessHost& host_;
};

// Plays one script. It holds references to the game, the frames and the output stream, so all
// three must outlive it.
class Runner {
public:
    Runner(Game& g, ScriptFrames& h, std::ostream& out) : game_(g), host_(h), out_(out) {}

    static const std::vector<Command>& commands();

    // Returns 0 when the text runs to its end and 1 at the first problem; the lines after that one
    // are not played.
    int run(const std::string& text, const std::string& name) {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before blank and comment lines are skipped, so the number in a message
            // matches the line in the file.
            ++number;
            // A # starts a comment wherever it stands in the line, so no argument can contain one.
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::string cmd;
            if (!(words >> cmd)) continue;
            std::string rest;
            // The rest is taken as one piece, so spaces inside a name or text survive. Only the
            // spaces around it go, and the carriage return that a file with Windows line ends
            // leaves there.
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
    // Takes the first row whose name equals the word exactly, so names in the table have to
    // differ.
    std::string execute(const std::string& cmd, const std::string& rest) {
        for (const Command& c : commands())
            if (cmd == c.info.name) {
                std::string problem = (this->*c.run)(rest);
                // Handlers that play frames just leave their loops once stopped_ is set and may
                // return success. Turning that into a problem here keeps a script that was cut
                // short from counting as passed; a handler's own message goes first.
                if (problem.empty() && stopped_) return "the window was closed before the script ended";
                return problem;
            }
        return "unknown command \"" + cmd + "\"";
    }

    // One frame of the script. Once the frames cannot go on, none are played.
    void frame() {
        if (stopped_) return;
        // A press decided after the last step is carried out now. It takes a step of its own with
        // the pointer down, and the normal step follows after the release, so this call plays two
        // steps: "wait 3" with one press due in it plays four.
        if (pressNext_) {
            pressNext_ = false;
            game_.world.input().pointerDown(centre());
            stopped_ = !host_.step();
            // The release comes before the stopped test, so the pointer is not left down when the
            // window closes during the press.
            game_.world.input().pointerUp(centre());
            if (stopped_) return;
        }
        stopped_ = !host_.step();
        // The bot judges the state that the step has just left behind, and its press waits for the
        // next call of frame().
        if (autoplay_ != Bot::Off && !pressNext_) {
            if (autoplay_ == Bot::Perfect) {
                // perfectWouldFire alone decides for this mode; aimNow is not asked.
                pressNext_ = perfectWouldFire(game_);
                return;
            }
            Aim aim = aimNow(game_);
            // Hit presses on Aim::Clock and Miss on Aim::Away. On any other pairing of mode and
            // aim there is no press, and the question is asked again after the next step.
            if ((autoplay_ == Bot::Hit && aim == Aim::Clock) || (autoplay_ == Bot::Miss && aim == Aim::Away))
                pressNext_ = true;
        }
    }

    eng::Vec2 centre() const { return at(0.5f, 0.5f); }
    // Turns fractions of the output into pixels: 0.25, 0.5 on an output of 800 by 600 is 200, 300.
    // The size is read at each call, so a resized output is followed.
    eng::Vec2 at(float x, float y) const {
        eng::Vec2 out = game_.world.camera().outputSize();
        return {x * out.x, y * out.y};
    }

    // Press and release each get a frame, so the game sees the pointer down for one and up in the
    // next.
    void tap(eng::Vec2 px) {
        game_.world.input().pointerDown(px);
        frame();
        game_.world.input().pointerUp(px);
        frame();
    }

    // ---- the commands ----

    std::string wait(const std::string& rest) {
        int n = 0;
        // 0 is allowed and plays nothing.
        if (!parseInt(rest, n) || n < 0) return "wait needs a number of frames";
        // n counts calls of frame(), which may take an extra step when the bot presses.
        for (int i = 0; i < n && !stopped_; ++i) frame();
        return {};
    }

    std::string waitSeconds(const std::string& rest) {
        double s = 0;
        if (!parseNumber(rest, s) || s < 0) return "wait-seconds needs a number of seconds";
        // The end is set from the game's own time at this moment, and frames are played until it
        // is reached. The small allowance in the loop stops a sum that rounding left just short of
        // the end from costing one more frame.
        double until = game_.world.time().unscaledTime + s;
        while (!stopped_ && game_.world.time().unscaledTime + 1e-9 < until) frame();
        return {};
    }

    std::string waitOnline(const std::string& rest) {
        if (!rest.empty()) return "wait-online takes nothing after it";
        // Null when the game was set up without an online service; the script then fails here and
        // does not wait in vain.
        services::OnlineGameService* online = game_.onlineService.get();
        if (!online) return "the game has no online service (give --server URL)";
        // Real time: the server answers at its own pace, whatever the frames do.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Tested before the first frame, so a service that is already settled costs no frames.
        while (!stopped_ && !online->settled()) {
            if (std::chrono::steady_clock::now() > until)
                return "the online service still had requests on their way after 30 s";
            // Frames must go on during the wait, as the loop ends only when settled() changes, the
            // time runs out or the window closes.
            frame();
            // Gives the processor up between frames, so the loop does not spin while an answer is
            // on its way.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    std::string tapCommand(const std::string& rest) {
        if (rest.empty()) {
            tap(centre());
            return {};
        }
        std::istringstream args(rest);
        float x = 0, y = 0;
        // The ends 0 and 1 are allowed. A missing or unreadable number fails the first test,
        // before the ranges are looked at.
        if (!(args >> x >> y) || x < 0 || x > 1 || y < 0 || y > 1) return "tap takes X Y between 0 and 1";
        tap(at(x, y));
        return {};
    }

    std::string click(const std::string& rest) {
        // The rest of the line is the name, spaces included. Each way the click could go wrong has
        // its own message, so a script cannot pass over a button that would not react.
        eng::SceneObject* o = game_.world.find(rest);
        if (!o) return "no active object named \"" + rest + "\"";
        auto* b = o->getComponent<eng::UiButton>();
        if (!b) return "\"" + rest + "\" is not a button";
        if (!b->clickable()) return "\"" + rest + "\" cannot be clicked now";
        // Calls the button directly, not through the pointer, so where it lies on the screen plays
        // no part. The frame after it lets the game act on the click before the next command
        // looks.
        b->click();
        frame();
        return {};
    }

    std::string key(const std::string& rest) {
        // The words a script may use for keys; they must match exactly, in lower case. A new entry
        // also belongs in the message below and in the command table.
        static const std::pair<const char*, eng::Key> names[] = {
            {"back", eng::Key::Back}, {"enter", eng::Key::Enter}, {"space", eng::Key::Space}, {"p", eng::Key::P},
            {"left", eng::Key::Left}, {"right", eng::Key::Right}, {"up", eng::Key::Up},       {"down", eng::Key::Down},
        };
        for (const auto& [name, k] : names) {
            if (rest != name) continue;
            // Down and up are a frame apart, so the key is held for one frame and seen released in
            // the next.
            game_.world.input().keyDown(k);
            frame();
            game_.world.input().keyUp(k);
            frame();
            return {};
        }
        return "key knows only: back, enter, space, p, left, right, up, down";
    }

    std::string pad(const std::string& rest) {
        // Buttons and stick pushes are kept apart because a button has a press and a release,
        // while the stick is set to a position.
        static const std::pair<const char*, eng::PadButton> buttons[] = {
            {"a", eng::PadButton::A},         {"b", eng::PadButton::B},       {"start", eng::PadButton::Start},
            {"up", eng::PadButton::Up},       {"down", eng::PadButton::Down}, {"left", eng::PadButton::Left},
            {"right", eng::PadButton::Right},
        };
        // Full pushes along one axis; y grows downwards, so stick-up is -1.
        static const std::pair<const char*, eng::Vec2> pushes[] = {
            {"stick-left", {-1, 0}}, {"stick-right", {1, 0}}, {"stick-up", {0, -1}}, {"stick-down", {0, 1}}};
        eng::Input& in = game_.world.input();
        for (const auto& [name, b] : buttons) {
            if (rest != name) continue;
            in.padDown(b);
            frame();
            in.padUp(b);
            frame();
            return {};
        }
        for (const auto& [name, v] : pushes) {
            if (rest != name) continue;
            in.padStick(v);
            frame();
            // The empty vector puts the stick back; without it the push would still be set when
            // the next command runs.
            in.padStick({});
            frame();
            return {};
        }
        return "pad knows only: a, b, start, up, down, left, right, stick-left, stick-right, stick-up, stick-down";
    }

    std::string expectFocus(const std::string& rest) {
        if (rest.empty()) return "expect-focus needs NAME or none";
        eng::UiFocus* focus = game_.focus.get();
        // No focus object, a mark that is not shown and no focused button all count as "none".
        eng::UiButton* b = focus && focus->shown() ? focus->focused() : nullptr;
        const std::string have = b ? b->object().name() : "none";
        // Quotes go around a button's name only, which tells a button from the answer that there
        // is no focus.
        if (have != rest) return "the focus is on " + (b ? "\"" + have + "\"" : have) + ", not " + rest;
        return {};
    }

    std::string storeCommand(const std::string& rest) {
        std::istringstream args(rest);
        auto& store = game_.world.settings();
        std::string op, key;
        args >> op >> key;
        // The key is read last, so an empty one covers a bare "store" as well as "store get"
        // without a key.
        if (key.empty()) return "store needs set KEY INT or get KEY";
        if (op == "set") {
            std::string v;
            args >> v;
            int n = 0;
            // A missing value arrives as an empty word, which parseInt refuses.
            if (!parseInt(v, n)) return "store set needs a whole number";
            store.setInt(key, n);
            return {};
        }
        if (op == "get") {
            // What the file holds: a change the disk refused is not reported as kept.
            auto* saved = dynamic_cast<eng::SqliteSettings*>(&store);
            if (saved) saved->commitFrame();  // the writes of this frame so far
            // Only SqliteSettings can tell what is stored apart from what is set; any other store
            // is asked through getInt. 0 is the default given for a key without a value.
            out_ << key << " = " << (saved ? saved->storedInt(key, 0) : store.getInt(key, 0)) << "\n";
            return {};
        }
        return "store needs set or get";
    }

    std::string expectText(const std::string& rest) {
        std::istringstream args(rest);
        std::string objName;
        // The name is the first word here, so unlike in expect-active it cannot hold spaces.
        // "expect-text title HIGH SCORE: 3" looks on "title" for "HIGH SCORE: 3".
        args >> objName;
        std::string want;
        std::getline(args, want);
        // Drops just the one space that parts name and text. Without any text, want stays empty
        // and the check is that the object shows nothing.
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
        // findAny is used because world.find would miss an inactive object, and "false" could then
        // never be confirmed. With several objects of one name, the first in depth-first order is
        // judged.
        eng::SceneObject* o = findAny(game_.world.root(), objName);
        if (!o) return "no object named \"" + objName + "\"";
        bool want = value == "true";
        // An object that is itself switched on under a switched-off parent counts as inactive.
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
        // Asks the settings as the game does, without the commit that "store get" makes first. As
        // the default is 0, expecting 0 also passes for a key that has no value.
        int have = game_.world.settings().getInt(key, 0);
        if (have != want) return key + " is " + std::to_string(have) + ", not " + std::to_string(want);
        return {};
    }

    std::string expectVolume(const std::string& rest) {
        std::string objName, value;
        if (!splitLastWord(rest, objName, value)) return "expect-volume needs NAME VOLUME";
        double parsed = 0;
        if (!parseNumber(value, parsed)) return "expect-volume needs a volume from 0 to 1";
        auto want = float(parsed);
        eng::SceneObject* o = findAny(game_.world.root(), objName);
        if (!o) return "no object named \"" + objName + "\"";
        auto* source = o->getComponent<eng::SoundSource>();
        if (!source) return "\"" + objName + "\" has no sound source";
        // The volume is a float, so an exact comparison could fail on rounding alone: for 0.3, a
        // volume of 0.30005 passes and 0.3002 does not.
        if (std::fabs(source->volume() - want) > 1e-4f)
            return "\"" + objName + "\" plays at volume " + std::to_string(source->volume()) + ", not " + value;
        return {};
    }

    std::string autoplay(const std::string& rest) {
        // Only picks the mode; frame() does the aiming and pressing, so nothing happens until a
        // later command plays frames.
        if (rest == "on")
            autoplay_ = Bot::Hit;
        else if (rest == "perfect")
            autoplay_ = Bot::Perfect;
        else if (rest == "miss")
            autoplay_ = Bot::Miss;
        else if (rest == "off")
            autoplay_ = Bot::Off;
        else
            return "autoplay needs on, perfect, miss or off";
        return {};
    }

    std::string level(const std::string& rest) {
        int n = 0;
        if (!parseInt(rest, n) || n < 1 || n > 150) return "level needs a number from 1 to 150";
        if (!game_.scene.ui) return "there is no screen controller";
        // Goes through the screen controller's flow, so the screens change along with the level.
        game_.scene.ui->flow.startLevel(n);
        // The limit of 120 frames keeps a start that never finishes from hanging the script; the
        // check below then decides whether it worked.
        for (int i = 0; i < 120 && game_.scene.ui->flow.t() && !stopped_; ++i) frame();
        // Both tests are needed: the number alone could be left from an earlier run of the same
        // level, and an active control could be playing another one.
        if (game_.scene.play.control->Level != n || !game_.scene.play.control->object().activeSelf())
            return "level " + std::to_string(n) + " did not start";
        return {};
    }

    std::string expectLevel(const std::string& rest) {
        std::istringstream args(rest);
        std::string n, stars, best, look, extra;
        int level = 0, wantStars = 0, wantBest = 0;
        // Exactly four words are wanted; a fifth makes the read into extra succeed, and the line
        // is refused.
        if (!(args >> n >> stars >> best >> look) || (args >> extra) || !parseInt(n, level) ||
            !parseInt(stars, wantStars) || !parseInt(best, wantBest) ||
            (look != "locked" && look != "open" && look != "current"))
            return "expect-level needs N STARS BEST locked|open|current";
        std::vector<LevelUi*> buttons;
        game_.world.root().getComponentsInChildren<LevelUi>(buttons, true);
        LevelUi* lu = nullptr;
        // The loop does not stop at a match, so if two buttons carry the number the last one is
        // used.
        for (LevelUi* b : buttons)
            if (b->level == level) lu = b;
        if (!lu) return "there is no button of level " + n;
        // Lit stars are the ones the records coloured white.
        int lit = 0;
        // A star object or image that is missing counts as unlit and is no error of its own. The
        // colour, alpha included, must be equal exactly.
        for (const char* name : {"star1", "star2", "star3"})
            if (eng::SceneObject* star = lu->object().findChild(name))
                if (auto* img = star->getComponent<eng::UiImage>(); img && img->color == eng::Color{1, 1, 1, 0.92f})
                    ++lit;
        // Stays empty when there is no score text, and then cannot equal the wanted line, so the
        // check fails.
        std::string line;
        if (eng::SceneObject* score = lu->object().findChild("scoreText"))
            if (auto* t = score->getComponent<eng::UiText>()) line = t->text;
        // "?" is none of the three words a script can ask for, so a button whose parts do not
        // agree on one look fails whichever was wanted.
        std::string haveLook = "?";
        const GameManagerData* data = lu->uiData.data;
        const eng::UiButton* bt = lu->uiData.button;
        const eng::UiImage* face = lu->uiData.levelImage;
        if (data && bt && face) {
            // The level's text counts as faded when its alpha equals data->Alpha. A button without
            // that text counts as not faded, so it can look open or current but never locked.
            const bool faded = lu->uiData.textLevel && lu->uiData.textLevel->color.a == data->Alpha;
            if (!bt->interactable && face->color == data->colorUiLock && faded)
                haveLook = "locked";
            else if (bt->interactable && face->color == data->colorUiUnlock && !faded)
                haveLook = "open";
            else if (bt->interactable && face->color == data->colorUiActive && !faded)
                haveLook = "current";
        }
        // The whole text is compared, so a best score of 42 needs exactly "HIGH SCORE: 42".
        const std::string wantLine = "HIGH SCORE: " + std::to_string(wantBest);
        // The three findings are compared together, and the message gives all of them, seen and
        // wanted, even if just one differs.
        if (lit != wantStars || line != wantLine || haveLook != look)
            return "level " + n + " shows " + std::to_string(lit) + " stars, \"" + line + "\" and the " + haveLook +
                   " look, not " + stars + " stars, \"" + wantLine + "\" and the " + look + " look";
        return {};
    }

    std::string expectCount(const std::string& rest) {
        std::string objName, count;
        int want = 0;
        if (!splitLastWord(rest, objName, count) || !parseInt(count, want)) return "expect-count needs NAME COUNT";
        // Counts through the whole tree below the root, so "expect-count Scroll View 2" needs two
        // active objects of that name wherever they hang.
        int have = countActive(game_.world.root(), objName);
        if (have != want)
            return std::to_string(have) + " active objects are named \"" + objName + "\", not " + std::to_string(want);
        return {};
    }

    std::string expectModifiers(const std::string& rest) {
        int want = 0;
        if (!parseInt(rest, want) || want < 0) return "expect-modifiers needs a count";
        // Goes up for each child, skipped ones included, so the number in the message is the
        // child's place under the control and not a count of clocks.
        int index = 0;
        for (auto& c : game_.scene.play.control->object().children()) {
            auto* cc = c->getComponent<ClockControl>();
            // Inactive children, children that are not clocks and clocks with isActive set are
            // passed over. If no clock is left, the check passes.
            if (!c->activeSelf() || !cc || cc->clockData.isActive) {
                ++index;
                continue;
            }
            int mods = 0;
            for (auto& comp : c->components())
                if (dynamic_cast<BubbleFade*>(comp.get()) || dynamic_cast<BubblePulse*>(comp.get())) ++mods;
            if (mods != want)
                return "clock " + std::to_string(index) + " carries " + std::to_string(mods) + " modifiers, not " +
                       std::to_string(want);
            ++index;
        }
        return {};
    }

    std::string expectLayout(const std::string& rest) {
        if (!rest.empty()) return "expect-layout takes no argument";
        // The rules are made from the present output size, so the same screen can pass at one size
        // and fail at another.
        std::vector<std::string> faults =
            eng::uiLayoutFaults(game_.ui->canvases(), scene::layoutRules(eng::uiOutputSize(game_.world)));
        if (faults.empty()) return {};
        std::string all = std::to_string(faults.size()) + " layout faults:";
        // Lists all faults, each on its own indented line, so one run of the script shows
        // everything that is wrong.
        for (const std::string& f : faults) all += "\n  " + f;
        return all;
    }

    std::string expectReadable(const std::string& rest) {
        if (!rest.empty()) return "expect-readable takes no argument";
        // Works as expect-layout does, over the same canvases, but with the rules for size and
        // contrast.
        eng::Vec2 screen = eng::uiOutputSize(game_.world);
        std::vector<std::string> faults =
            scene::readabilityFaults(game_.ui->canvases(), scene::readabilityRules(screen));
        if (faults.empty()) return {};
        std::string all = std::to_string(faults.size()) + " faults of size or contrast:";
        for (const std::string& f : faults) all += "\n  " + f;
        return all;
    }

    std::string dump(const std::string&) {
        out_ << dumpState(game_) << "\n";
        return {};
    }

    std::string expectDump(const std::string& rest) {
        std::string pointer, want;
        // splitLastWord lets no empty pointer through, so front() has a character to read. The
        // value is the last word and cannot hold spaces.
        if (!splitLastWord(rest, pointer, want) || pointer.front() != '/') return "expect-dump needs /POINTER VALUE";
        // With exceptions turned off, text that does not parse gives a discarded value, which is
        // tested below before it is used.
        nlohmann::json doc = nlohmann::json::parse(dumpState(game_), nullptr, false);
        nlohmann::json::json_pointer at;
        try {
            // The constructor throws on a malformed pointer, such as one with a ~ that is not
            // followed by 0 or 1.
            at = nlohmann::json::json_pointer(pointer);
        } catch (const nlohmann::json::exception&) {
            return "\"" + pointer + "\" is not a JSON pointer";
        }
        // This has to come before doc[at], which on a document that is not const would add a
        // missing member instead of reporting it.
        if (doc.is_discarded() || !doc.contains(at)) return "the dump has nothing at " + pointer;
        const nlohmann::json& have = doc[at];
        // Numbers are compared by value: 0.50004 passes for 0.5. Strings are compared without
        // their quotes, and anything else by its JSON text, such as true or null.
        if (have.is_number()) {
            try {
                std::size_t used = 0;
                double w = std::stod(want, &used);
                // The wanted word must be a number to its last character. If it is not, or stod
                // throws, control falls through to the mismatch message.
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
        // A hash does not show what changed, so the message adds the full state to compare with.
        if (have != rest) return "the state's hash is " + have + ", not " + rest + "; the state is " + dumpState(game_);
        return {};
    }

    std::string clock(const std::string& rest) {
        if (!rest.empty() && rest.front() == '+') {
            int hours = 0;
            // The + is cut off first; a second sign as in "+-3" gives a negative number and is
            // refused.
            if (!parseInt(rest.substr(1), hours) || hours < 0) return "clock +H needs a whole number of hours";
            eng::LocalTime now = game_.world.wallClock().now();
            // Counted in seconds, so days carry over: 23:00 and +26 is 01:00 two days later. The
            // LL keeps the product in 64 bits, as hours times 3600 can go past 32.
            game_.setClock(eng::fromSeconds(eng::toSeconds(now) + 3600LL * hours));
            return {};
        }
        auto t = eng::parseIso(rest);
        // An empty result means the text could not be read as a time, and the clock is left as it
        // was.
        if (!t) return "clock needs YYYY-MM-DDTHH:MM:SS or +HOURS";
        game_.setClock(*t);
        return {};
    }

    std::string service(const std::string& rest) {
        // Checked before anything is changed, so the choice below can take its last branch for
        // "unreachable" alone.
        if (rest != "answer" && rest != "fail" && rest != "unreachable")
            return "service needs answer, fail or unreachable";
        // Null when the game does not use its local service, which leaves nothing to set a mode
        // on.
        if (!game_.localService) return "the game's own service is not the one answering";
        game_.localService->setMode(rest == "answer" ? services::ServiceMode::Answering
                                    : rest == "fail" ? services::ServiceMode::Failing
                                                     : services::ServiceMode::Unreachable);
        return {};
    }

    std::string saveReplay(const std::string& rest) {
        if (rest.empty()) return "save-replay needs a file";
        const auto& run = game_.tape.lastRun();
        // There is a replay only after a recorded run has ended. When the tape knows why a run was
        // not recorded, its reason is added in brackets.
        if (!run) {
            const std::string& why = game_.tape.notRecorded();
            return "no run has been recorded to its end yet" + (why.empty() ? std::string() : " (" + why + ")");
        }
        std::string error;
        if (!replay::writeFile(rest, *run, &error)) return error;
        return {};
    }

    std::string screenshot(const std::string& rest) {
        if (rest.empty()) return "screenshot needs a file";
        std::string error;
        if (!host_.screenshot(rest, &error)) return "screenshot failed: " + error;
        return {};
    }

    Game& game_;
    ScriptFrames& host_;
    std::ostream& out_;
    // Who presses in frame(): nobody, or a bot that aims to hit, plays as the perfect player, or
    // misses on purpose.
    enum class Bot { Off, Hit, Perfect, Miss };
    Bot autoplay_ = Bot::Off;
    // Set after one step and used up at the start of the next frame(), so it can outlast the
    // command that set it.
    bool pressNext_ = false;
    bool stopped_ = false;  // the frames cannot go on
};

// Built once, at the first call, and used both to find a handler and to list the commands, so a
// new command needs one row here. As a member of Runner it can name the private handlers.
const std::vector<Command>& Runner::commands() {
    static const std::vector<Command> table = {
        {{"wait", "N", "run N frames"}, &Runner::wait},
        {{"wait-seconds", "S", "run S seconds of frames"}, &Runner::waitSeconds},
        {{"wait-online", "",
          "run frames, for up to 30 s of real time, until the online service has sent and read what it can (its "
          "queue sent, the boards read, or the server away until its next try)"},
         &Runner::waitOnline},
        {{"tap", "[X Y]", "pointer press and release at the screen centre, or at X, Y in 0..1 of the screen"},
         &Runner::tapCommand},
        {{"click", "NAME", "press and release on the active, clickable object NAME (an error if it is not)"},
         &Runner::click},
        {{"key", "back|enter|space|p|left|right|up|down",
          "a key pressed and released (back: Escape or the phone's back key)"},
         &Runner::key},
        {{"pad", "a|b|start|up|down|left|right|stick-left|stick-right|stick-up|stick-down",
          "a game controller's button (d-pad: up, down, left, right) pressed and released, or its left stick pushed "
          "and let go"},
         &Runner::pad},
        {{"store", "set KEY INT | get KEY", "write / print a settings value"}, &Runner::storeCommand},
        {{"expect-text", "NAME TEXT", "check the text of the active UI text NAME"}, &Runner::expectText},
        {{"expect-active", "NAME true|false", "check an object's activity (NAME may hold spaces)"},
         &Runner::expectActive},
        {{"expect-store", "KEY INT", "check a settings value"}, &Runner::expectStore},
        {{"expect-count", "NAME N", "check how many active objects are named NAME"}, &Runner::expectCount},
        {{"expect-volume", "NAME VOLUME", "check the volume of the sound source on the object NAME"},
         &Runner::expectVolume},
        {{"expect-focus", "NAME|none", "check the button whose focus mark shows (none: no mark shows)"},
         &Runner::expectFocus},
        {{"expect-level", "N STARS BEST locked|open|current",
          "check level N's button on the level select: its lit stars, its best score and its look"},
         &Runner::expectLevel},
        {{"expect-modifiers", "N",
          "check that every clock waiting to be reached carries N fading or pulsing modifiers"},
         &Runner::expectModifiers},
        {{"autoplay", "on|perfect|miss|off",
          "the level bot taps whenever firing now reaches a clock (perfect: as the level checker's perfect "
          "player, only when the clock is still there when the shot arrives; miss: whenever it would be lost)"},
         &Runner::autoplay},
        {{"level", "N", "start level N as its level button does, and wait until it plays"}, &Runner::level},
        {{"dump", "",
          "print one JSON object of the state: screen code, time left, shots, score, each clock (child index, "
          "active, isActive, position, scale, speed, fade, pulse, and on screen its centre and radius in pixels), "
          "the obstacles, the point, texts of named objects, and each named UI element's rectangle on screen in "
          "pixels (left, top, width, height)"},
         &Runner::dump},
        {{"expect-dump", "/POINTER VALUE",
          "check one value of what dump prints, found by its JSON pointer (/clocks/0/scale/0); numbers agree to "
          "0.0001"},
         &Runner::expectDump},
        {{"hash", "",
          "print a hash of the state of play that dump prints (all of it but the texts and what is on screen)"},
         &Runner::hash},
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
        {{"expect-readable", "",
          "check that every button on show has a touch area of 48 dp on both sides, every text 14 dp (captions 12) "
          "and a contrast of 4.5:1 against what is behind it; the short side of the screen is 400 dp at a phone's "
          "shape (one side 16:9 of the other or longer), 600 dp at a squarer one"},
         &Runner::expectReadable},
        {{"screenshot", "FILE", "draw the frame into a PNG (software renderer)"}, &Runner::screenshot},
        {{"save-replay", "FILE",
          "write the replay of the last run recorded to its end (a level or survival game asked for from its "
          "button or `level N`) to FILE"},
         &Runner::saveReplay},
    };
    return table;
}

}  // namespace

// Copies out the descriptions without the handlers, in the order of the table.
std::vector<ScriptCommand> scriptCommands() {
    std::vector<ScriptCommand> out;
    for (const Command& c : Runner::commands()) out.push_back(c.info);
    return out;
}

int runScriptText(Game& game, ScriptFrames& frames, const std::string& text, const std::string& name,
                  std::ostream& out) {
    // A new Runner for each script, so autoplay starts off and no press is left over. What the
    // script does to the game stays.
    Runner r(game, frames, out);
    return r.run(text, name);
}

int runScriptText(Game& game, eng::HeadlessHost& host, const std::string& text, const std::string& name,
                  std::ostream& out) {
    // The adapter lives on the stack until the script has ended, which is as long as the Runner
    // needs it.
    HeadlessFrames frames(host);
    return runScriptText(game, frames, text, name, out);
}

// Returns the bytes of the file unchanged, or nothing with the reason in *error. An empty file is
// a valid script with no commands, not a failure.
std::optional<std::string> readScript(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = "cannot read the script " + path + ": " + why;
        return std::nullopt;
    };
    std::error_code ec;
    // On Linux fopen can open a folder for reading and only the read fails, so this is asked first
    // for a clearer message. With ec it does not throw, and a missing file goes on to fopen, whose
    // errno names the cause.
    if (std::filesystem::is_directory(path, ec)) return fail("it is a folder");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and it must be asked before fclose ends the stream.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return fail("it cannot be read to the end");
    return text;
}

// Returns 2 when the script cannot be read, which sets it apart from 1 for a command that failed
// and 0 for a script played to its end.
int runScript(Game& game, eng::HeadlessHost& host, const std::string& path) {
    std::string error;
    auto text = readScript(path, &error);
    if (!text) {
        std::cerr << "clockhop: " << error << "\n";
        return 2;
    }
    return runScriptText(game, host, *text, path, std::cout);
}
