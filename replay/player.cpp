/*
 * Drives a whole headless game frame by frame and reports how its board ended. A Run builds the
 * game and its host, start() opens the board, step() feeds input to one frame, and the outcome and
 * score are read from the live game state. play() sits on top: it turns a replay's ordered tap and
 * pause lists into flags for each frame, stops when the run is over or the frames are used up, and
 * then collects the result.
 */
#include "replay/player.h"

#include <algorithm>

#include "engine/core/wall_clock.h"
#include "engine/store/sqlite_settings.h"
#include "gameplay/level_control.h"
#include "platform/headless/headless_host.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "scene/game.h"
#include "screens/ui_control.h"

using namespace clockhop;

namespace replay {

namespace {

// The wall clock of every replayed run: nothing in play may depend on the day it is verified.
constexpr const char* kReplayDay = "2026-01-01T12:00:00";
// Frames the board's start may take at most (the fade to play) before the run counts as not started.
constexpr int kStartFrames = 600;

}  // namespace

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Won:
            return "won";
        case Outcome::Lost:
            return "lost";
        case Outcome::Unfinished:
            break;
    }
    return "unfinished";
}

Run::Run(const Replay& setup, std::string resourceDir) : setup_(setup), resourceDir_(std::move(resourceDir)) {
    // Inputs reach a run only through step(), so the lists copied in with the setup are dropped.
    setup_.taps.clear();
    setup_.pauses.clear();
}

Run::~Run() {
    // The host hands the world its services: it goes before the game.
    host_.reset();
    game_.reset();
}

bool Run::start(std::string* error) {
    game_ = std::make_unique<Game>();
    eng::HeadlessOptions ho;
    ho.dt = setup_.frameTime;
    host_ = std::make_unique<eng::HeadlessHost>(game_->world, ho);
    auto store = eng::SqliteSettings::openInMemory();
    // The upgrade levels go in before build(), because the store is handed over with the setup
    // there.
    store->setInt(keys::nb, setup_.upgrades.shots);
    store->setInt(keys::time, setup_.upgrades.time);
    store->setInt(keys::shotSpeed, setup_.upgrades.shotSpeed);
    store->setInt(keys::bubbleScale, setup_.upgrades.bubbleSize);
    store->setInt(keys::arrowSpeed, setup_.upgrades.handSpeed);
    GameSetup gs{resourceDir_, "", setup_.seed, true, std::move(store), nullptr, eng::parseIso(kReplayDay)};
    if (!game_->build(std::move(gs), error)) return false;
    // The board draws from the replay's seed, as the run it recorded drew from it; this run is
    // not recorded again, kept or reported.
    game_->tape.nextSeed = setup_.seed;
    game_->tape.ends = nullptr;
    UiControl* ui = game_->scene.ui;
    if (!ui || !game_->scene.play.control) {
        if (error) *error = "the scene has no screen controller or level controller";
        return false;
    }
    if (setup_.board.survival)
        ui->SurvivalButton();
    else
        ui->flow.startLevel(setup_.board.level);
    // Set last: until then step() does nothing, over() is false, and score() and hash() give 0 and
    // an empty string.
    ready_ = true;
    return true;
}

void Run::step(bool tap, bool pauseKey) {
    if (!ready_) return;
    eng::Input& in = game_->world.input();
    const auto& cam = game_->world.camera();
    // A replay's taps hold frame numbers and no position, so each one lands in the middle of the
    // screen.
    const eng::Vec2 centre{0.5f * float(cam.pixelWidth), 0.5f * float(cam.pixelHeight)};
    if (tap) in.pointerDown(centre);
    if (pauseKey) in.keyDown(eng::Key::P);
    host_->step();
    if (tap) in.pointerUp(centre);
    if (pauseKey) in.keyUp(eng::Key::P);
    ++frame_;
    if (!started_) {
        LevelControl* control = game_->scene.play.control;
        // Being active is not enough: the controller must also show the survival flag or the level
        // asked for. Once set, started_ stays set, which lets over() read a later inactive
        // controller as the end.
        started_ = control->object().activeSelf() &&
                   (setup_.board.survival ? control->survival : control->Level == setup_.board.level);
    }
}

// Without started_, a controller that is not active yet would pass for a finished run.
bool Run::over() const { return ready_ && started_ && !game_->scene.play.control->object().activeSelf(); }

// Survival has no win, so its end counts as lost. A run on level 7 is won when the current level
// reads 8 afterwards.
Outcome Run::outcome() const {
    if (!over()) return Outcome::Unfinished;
    if (setup_.board.survival) return Outcome::Lost;
    // A won level has moved the current level on to the next.
    return game_->config.gameData.currentLevel == setup_.board.level + 1 ? Outcome::Won : Outcome::Lost;
}

int Run::score() const {
    if (!ready_) return 0;
    const LevelControl* control = game_->scene.play.control;
    if (setup_.board.survival) return control->score;
    if (outcome() != Outcome::Won) return 0;
    // The cast drops the fraction: 12.5 seconds left give 2500.
    return int(control->state.timeLeft * 200.0f);
}

std::string Run::hash() { return ready_ ? stateHash(*game_) : std::string(); }

Result play(const Replay& r, const std::string& resourceDir) {
    Result out;
    if (r.game != gameVersion()) {
        out.error = "the replay was recorded by version " + r.game + " of the game; this is version " + gameVersion();
        return out;
    }
    Run run(r, resourceDir);
    if (!run.start(&out.error)) return out;
    // Each cursor waits for its own entry's frame, so the lists must be in ascending order; an
    // entry already passed would hold back all those behind it.
    std::size_t tap = 0, pause = 0;
    bool resumeNext = false;  // the pause key's next press plays on
    for (int f = 0; f < r.frames && !run.over(); ++f) {
        const bool tapNow = tap < r.taps.size() && r.taps[tap] == f;
        if (tapNow) ++tap;
        bool keyNow = false;
        if (pause < r.pauses.size()) {
            // One key both pauses and resumes. For the pair 120, 180 it is pressed on frame 120
            // and again on frame 180, and only then does the cursor move to the next pair.
            const Pause& p = r.pauses[pause];
            if (!resumeNext && p.at == f) {
                keyNow = true;
                resumeNext = true;
            } else if (resumeNext && p.until == f) {
                keyNow = true;
                resumeNext = false;
                ++pause;
            }
        }
        run.step(tapNow, keyNow);
        // A board that never comes into play is given up here instead of running through all the
        // replay's frames.
        if (!run.started() && run.frame() >= kStartFrames) break;
    }
    if (!run.started()) {
        // The controller can be used unchecked because start() fails without one.
        const std::string why = run.game().scene.play.control->layoutError;
        out.error = "the board " + r.board.name() + " did not start" + (why.empty() ? "" : ": " + why);
        return out;
    }
    // A replay whose frames run out first is still ok; its outcome is then unfinished.
    out.ok = true;
    out.outcome = run.outcome();
    out.score = run.score();
    out.frames = run.frame();
    out.hash = run.hash();
    return out;
}

}  // namespace replay
