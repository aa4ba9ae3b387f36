/*
 * Turns the JSON files of the config folder into one Config. loadConfig walks a table that pairs
 * each file name with a reader, and the readers fill one working copy in turn, so a later reader
 * can use what an earlier one stored. The caller's Config is replaced only after the last file has
 * passed.
 */
#include "scene/config.h"

#include <nlohmann/json.hpp>

#include "engine/resources/text_assets.h"
#include "progress/config_json.h"

namespace clockhop {

namespace scene {

namespace {

using nlohmann::json;

bool readScene(const std::string& text, Config& c, std::string* error) {
    config::Reader r("scene.json", error);
    // Malformed text gives a discarded value here instead of an exception; that is no object, so
    // the next check ends the read.
    json doc = json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    // The chain stops at the first field that fails, so the fields after it stay unread.
    return r.number(doc, "clockSpeed", c.clockSpeed) && r.vec2(doc, "randomSpeed", c.randomSpeed) &&
           r.vec3(doc, "scaleBegin", c.scaleBegin) && r.number(doc, "quickShot", c.quickShot) &&
           r.number(doc, "longShot", c.longShot) && r.number(doc, "deltaCenter", c.deltaCenter);
}

bool readLevels(const std::string& text, Config& c, std::string* error) {
    config::Reader r("levels.json", error);
    json doc = json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    if (!r.integers(doc, "timeInLevels", c.timeInLevels) || !r.integers(doc, "levelsThreshold", c.levelsThreshold))
        return false;
    if (c.timeInLevels.size() != 150)
        return r.fail("\"timeInLevels\" needs 150 entries, one per level, not " +
                      std::to_string(c.timeInLevels.size()));
    if (c.levelsThreshold.size() != 450)
        return r.fail("\"levelsThreshold\" needs 450 entries, three per level, not " +
                      std::to_string(c.levelsThreshold.size()));
    // Zero and negative limits fail the whole file; 1 is the smallest that passes.
    for (int t : c.timeInLevels)
        if (t < 1) return r.fail("every time limit must be at least one second");
    return true;
}

bool readServices(const std::string& text, Config& c, std::string* error) {
    config::Reader r("services.json", error);
    json doc = json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    return r.text(doc, "leaderboardTotalScore", c.leaderboardTotalScore) &&
           r.text(doc, "leaderboardSurvival", c.leaderboardSurvival) &&
           r.texts(doc, "achievements", c.achievementIds) && r.text(doc, "adsGameId", c.adsGameId) &&
           r.text(doc, "storePackage", c.storePackage);
}

}  // namespace

bool loadConfig(const std::string& dataDir, Config& out, std::string* error) {
    // Starting from the caller's values is what lets an absent file keep its defaults, and a
    // failure halfway leaves out as it was.
    Config c = out;
    const std::string dir = dataDir + "/config/";
    struct File {
        const char* name;
        // A plain function pointer, so a lambda in the table can capture nothing; what a reader
        // needs has to reach it through the Config.
        bool (*read)(const std::string&, Config&, std::string*);
    };
    const File files[] = {
        {"game.json",
         [](const std::string& t, Config& k, std::string* e) { return loadGameManagerData(t, k.gameData, e); }},
        {"tips.json", [](const std::string& t, Config& k, std::string* e) { return loadTipData(t, k.tips, e); }},
        {"scene.json", readScene},
        {"levels.json", readLevels},
        {"services.json", readServices},
        {"records.json",
         [](const std::string& t, Config& k, std::string* e) {
             // These ids were stored by readServices, so services.json must stay above
             // records.json in the table; the other way round, the ids from before the load would
             // be used.
             services::RecordIds ids{k.achievementIds, {k.leaderboardTotalScore, k.leaderboardSurvival}};
             return services::loadRecordsConfig(t, ids, k.records, e);
         }},
        {"sayings.json",
         [](const std::string& t, Config& k, std::string* e) { return loadQuoteTable(t, k.quotes, e); }},
        {"video_break.json",
         [](const std::string& t, Config& k, std::string* e) { return loadVideoBreakSettings(t, k.videoBreak, e); }},
    };
    for (const auto& f : files) {
        auto text = eng::readTextFile(dir + f.name);
        if (!text) continue;
        if (!f.read(*text, c, error)) return false;
    }
    out = std::move(c);
    return true;
}

}  // namespace scene

}  // namespace clockhop
