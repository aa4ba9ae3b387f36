/*
 * Checks the break's settings read from JSON, then runs the rewarded video as a state machine
 * driven by onFrame. The calls initialize, show and skip only note a request with the current
 * frame number; a later frame acts on it, so no listener is called from inside them. The phase
 * goes from Idle through Loading to Ready, then Showing and back to Loading, or from Idle to
 * Unavailable when the settings switch breaks off. The world's time scale is shared with the game,
 * so both ways out of a break, endBreak and onDisable, must restore it.
 */
#include "services/video_break.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace clockhop {

// ---- settings ---------------------------------------------------------------------------------

bool loadVideoBreakSettings(const std::string& text, VideoBreakSettings& out, std::string* error) {
    auto fail = [error](const std::string& msg) {
        if (error) *error = "video_break.json: " + msg;
        return false;
    };
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("the text is not valid JSON");
    if (!doc.is_object()) return fail("expected a JSON object");

    // One set checks both directions, unknown members and missing ones. The reads below rely on
    // it: doc is const, and looking up an absent key in it would be undefined.
    const std::set<std::string> known = {"placement", "lengthSeconds", "skipAfterSeconds", "available"};
    for (const auto& [key, value] : doc.items())
        if (!known.count(key)) return fail("unknown member \"" + key + "\"");
    for (const auto& key : known)
        if (!doc.contains(key)) return fail("\"" + key + "\" is missing");

    VideoBreakSettings s;
    if (!doc["placement"].is_string()) return fail("\"placement\" must be text");
    s.placement = doc["placement"].get<std::string>();
    if (s.placement.empty()) return fail("\"placement\" must not be empty");

    // The range is tested on the double, before narrowing to float. Both ends pass, so a length of
    // 0 needs its own check further down.
    auto seconds = [&](const char* key, float& v) {
        const auto& j = doc[key];
        if (!j.is_number()) return fail(std::string("\"") + key + "\" must be a number of seconds");
        double d = j.get<double>();
        if (!std::isfinite(d) || d < 0 || d > 600)
            return fail(std::string("\"") + key + "\" must be from 0 to 600 seconds");
        v = float(d);
        return true;
    };
    if (!seconds("lengthSeconds", s.lengthSeconds) || !seconds("skipAfterSeconds", s.skipAfterSeconds)) return false;
    if (s.lengthSeconds <= 0) return fail("\"lengthSeconds\" must be more than 0");
    // Equal values pass: with both at 5 the break finishes on the very frame the skip control
    // would have appeared.
    if (s.skipAfterSeconds > s.lengthSeconds)
        return fail("\"skipAfterSeconds\" must not be more than \"lengthSeconds\"");

    if (!doc["available"].is_boolean()) return fail("\"available\" must be true or false");
    s.available = doc["available"].get<bool>();

    out = std::move(s);
    return true;
}

// ---- the service ------------------------------------------------------------------------------

template <class Fn>
void LocalVideoBreak::tell(Fn fn) {
    // Callbacks may change listeners_, so the loop walks a copy. The lookup in the live list
    // passes over a listener that an earlier callback removed; one added meanwhile first hears a
    // later message.
    const std::vector<RewardedVideoListener*> now = listeners_;
    for (auto* l : now)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

void LocalVideoBreak::addListener(RewardedVideoListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LocalVideoBreak::removeListener(RewardedVideoListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// After an empty game id the phase is still Idle and the request is cleared, so a second call with
// a proper id is accepted.
void LocalVideoBreak::initialize(const std::string& gameId) {
    if (initRequested_ || phase_ != Phase::Idle) return;  // once is enough
    gameId_ = gameId;
    initRequested_ = true;
    initFrame_ = world().time().frameCount;
}

// Also true for Unavailable: it tells that initialisation was answered, not that a video can be
// shown.
bool LocalVideoBreak::isInitialized() const { return phase_ != Phase::Idle; }

bool LocalVideoBreak::isReady(const std::string& placement) const {
    return phase_ == Phase::Ready && placement == settings.placement;
}

// Each call adds its own entry, because each is owed its own answer.
void LocalVideoBreak::show() { showRequests_.push_back(world().time().frameCount); }

void LocalVideoBreak::skip() {
    if (!canSkip() || skipRequested_) return;
    skipRequested_ = true;
    skipFrame_ = world().time().frameCount;
}

float LocalVideoBreak::secondsLeft() const {
    return showing() ? std::max(0.0f, settings.lengthSeconds - elapsed_) : 0.0f;
}

// The order matters: a running break advances first, then show requests are answered, and only
// then does loading move on. With initialize() called in frame 10, the phase is Loading in frame
// 11 and Ready in frame 12.
void LocalVideoBreak::onFrame(float /*dt*/) {
    const std::uint64_t frame = world().time().frameCount;

    if (showing()) advanceBreak(frame);
    for (; abortedBreaks_ > 0; --abortedBreaks_) failShow("the video break was cut short");

    // Show requests of earlier frames, in the order they came, answered as the
    // service stood before this frame's changes: a show asked for while the
    // break was still loading fails even if it becomes ready now.
    std::vector<std::uint64_t> due;
    std::vector<std::uint64_t> waiting;
    // A request made during this frame waits for the next. The list is replaced before any
    // callback runs, so a show() called by a listener lands in the new list and is kept.
    for (std::uint64_t f : showRequests_) (f < frame ? due : waiting).push_back(f);
    showRequests_ = std::move(waiting);
    // The phase is read afresh for each request: of two due while Ready, the first begins the
    // break and the second fails as already showing.
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (phase_ == Phase::Ready)
            beginBreak(frame);
        else if (phase_ == Phase::Showing)
            failShow("a video break is already showing");
        else if (phase_ == Phase::Unavailable)
            failShow("video breaks are switched off");
        else if (phase_ == Phase::Idle)
            failShow("the video break is not initialised");
        else
            failShow("the video break is not ready yet");
    }

    if (initRequested_ && frame > initFrame_) {
        initRequested_ = false;
        if (gameId_.empty()) {
            tell([](RewardedVideoListener& l) { l.videoError("the video break needs a game id"); });
        } else if (!settings.available) {
            phase_ = Phase::Unavailable;
            phaseFrame_ = frame;
            tell([](RewardedVideoListener& l) { l.videoError("video breaks are switched off"); });
        } else {
            phase_ = Phase::Loading;
            phaseFrame_ = frame;
        }
    } else if (phase_ == Phase::Loading && frame > phaseFrame_) {
        // Set before the listeners are told, so that isReady() already answers true inside
        // videoReady.
        phase_ = Phase::Ready;
        phaseFrame_ = frame;
        const std::string placement = settings.placement;
        tell([&](RewardedVideoListener& l) { l.videoReady(placement); });
    }
}

void LocalVideoBreak::beginBreak(std::uint64_t frame) {
    phase_ = Phase::Showing;
    phaseFrame_ = frame;
    breakFrame_ = frame;
    elapsed_ = 0;
    skipRequested_ = false;
    // Game time stands still while the break shows.
    savedTimeScale_ = world().time().timeScale;
    world().time().timeScale = 0;
    if (view) {
        view->breakBegan(settings.lengthSeconds);
        view->breakProgress(0, settings.lengthSeconds, canSkip());
    }
    const std::string placement = settings.placement;
    tell([&](RewardedVideoListener& l) { l.videoStarted(placement); });
}

void LocalVideoBreak::advanceBreak(std::uint64_t frame) {
    // The break keeps real time: game time is stopped.
    if (frame > breakFrame_) elapsed_ += world().time().unscaledDeltaTime;
    // A pending skip is looked at before the length, so it wins when both fall on the same frame
    // and the break ends without the reward.
    if (skipRequested_ && frame > skipFrame_) {
        endBreak(frame, VideoResult::Skipped);
        return;
    }
    if (elapsed_ >= settings.lengthSeconds) {
        endBreak(frame, VideoResult::Finished);
        return;
    }
    if (view) view->breakProgress(elapsed_, secondsLeft(), canSkip());
}

void LocalVideoBreak::endBreak(std::uint64_t frame, VideoResult result) {
    // Time comes back before anyone hears the result, so that what the listener
    // does with the time scale stands.
    world().time().timeScale = savedTimeScale_;
    skipRequested_ = false;
    phase_ = Phase::Loading;  // the next break is ready on a later frame
    // Stamping this frame keeps the loading step at the end of the same onFrame from making the
    // service Ready at once.
    phaseFrame_ = frame;
    if (view) view->breakEnded();
    const std::string placement = settings.placement;
    tell([&](RewardedVideoListener& l) { l.videoFinished(placement, result); });
}

// Leaves the phase alone, so a refused request does not disturb a running break. The error comes
// first, then the Failed result that closes the request.
void LocalVideoBreak::failShow(const std::string& message) {
    const std::string placement = settings.placement;
    tell([&](RewardedVideoListener& l) { l.videoError(message); });
    tell([&](RewardedVideoListener& l) { l.videoFinished(placement, VideoResult::Failed); });
}

void LocalVideoBreak::onDisable() {
    if (!showing()) return;
    // No frames come while the service is away: end the break now and let the
    // game run again; the listener hears of it on the next frame the service gets.
    world().time().timeScale = savedTimeScale_;
    skipRequested_ = false;
    phase_ = Phase::Loading;
    phaseFrame_ = world().time().frameCount;
    if (view) view->breakEnded();
    // Only counted here; onFrame turns the count into a Failed result for listeners that already
    // heard videoStarted.
    ++abortedBreaks_;
}

}  // namespace clockhop
