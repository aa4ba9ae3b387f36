/*
 * Parses each JSON asset into a local object and moves it to the caller only when every member has
 * passed, so a failed load leaves the output untouched.
 */
#include "progress/game_data.h"

#include <nlohmann/json.hpp>

#include "progress/config_json.h"

namespace clockhop {

using nlohmann::json;

bool loadGameManagerData(const std::string& text, GameManagerData& out, std::string* error) {
    config::Reader r("game settings", error);
    // No callback and no exceptions: bad text comes back as a discarded value, which object()
    // reports.
    json doc = json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    // Starts from the caller's values, so absent members keep what they had, even in an asset
    // loaded before.
    GameManagerData d = out;
    // Stops at the first bad member. Levels count from 1, so 0 is refused there, while a high
    // score of 0 passes.
    bool ok = r.integer(doc, "levelUnlock", d.levelUnlock, 1) && r.integer(doc, "currenLevel", d.currentLevel, 1) &&
              r.integer(doc, "highScore", d.highScore, 0) && r.color(doc, "Clock", d.Clock) &&
              r.color(doc, "ActiveClock", d.ActiveClock) && r.number(doc, "Alpha", d.Alpha) &&
              r.color(doc, "colorUiLock", d.colorUiLock) && r.color(doc, "colorUiUnlock", d.colorUiUnlock) &&
              r.color(doc, "colorUiActive", d.colorUiActive) && r.colors(doc, "BackGround", d.BackGround) &&
              r.integers(doc, "timeLevel", d.timeLevel) && r.boolean(doc, "sound", d.sound) &&
              r.text(doc, "pointClip", d.pointClip) && r.text(doc, "clockClip", d.clockClip) &&
              r.text(doc, "winClip", d.winClip) && r.text(doc, "gameoverClup", d.gameoverClip);
    if (!ok) return false;
    out = std::move(d);
    return true;
}

bool loadTipData(const std::string& text, TipData& out, std::string* error) {
    config::Reader r("tips", error);
    json doc = json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    // Starts empty, unlike the loader above: a list absent from the text comes out empty even if
    // the caller's had tips.
    TipData d;
    if (!r.texts(doc, "winTip", d.winTip) || !r.texts(doc, "gameOverTip", d.gameOverTip)) return false;
    out = std::move(d);
    return true;
}

}  // namespace clockhop
