// The replay file: what it keeps, what a reader refuses, and the recorder's order of inputs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "replay_format/replay.h"

namespace {

using nlohmann::json;

// A good replay with values close to the limits, which the other tests copy and change. Keep it
// valid: if it were not, the refusal cases could fail for a reason other than their own.
replay::Replay sample() {
    replay::Replay r;
    r.board = replay::Board::campaign(12);
    // Larger than a signed 32-bit number can hold, so it shows that the seed is kept as unsigned.
    r.seed = 4000000000u;
    r.frameTime = 1.0f / 60.0f;
    r.upgrades = {1, 2, 3, 4, 0};
    // Frames count from 0, so 900 frames end with frame 899, and the last tap sits right on it.
    r.frames = 900;
    r.taps = {30, 31, 200, 899};
    // The second pause starts one frame after the first resumes, at 161 after 160. Starting on the
    // resume frame itself is refused, as the overlap case below shows.
    r.pauses = {{100, 160}, {161, 170}};
    return r;
}

TEST(ReplayFormat, TextRoundTripKeepsEveryField) {
    const replay::Replay r = sample();
    std::string error;
    auto back = replay::parse(replay::toText(r), &error);
    ASSERT_TRUE(back) << error;
    // The sample does not set this field; the expected value is the running game's own.
    EXPECT_EQ(back->game, replay::gameVersion());
    EXPECT_EQ(back->board, r.board);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->frameTime, r.frameTime);  // the float itself, not a rounding of it
    EXPECT_EQ(back->upgrades, r.upgrades);
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->taps, r.taps);
    EXPECT_EQ(back->pauses, r.pauses);
    // Writing the replay that was read gives the same text again, so nothing changes however often
    // a file is read and saved.
    EXPECT_EQ(replay::toText(*back), replay::toText(r));
}

TEST(ReplayFormat, BoardNames) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"survival", true},   {"level-1", true},   {"level-150", true}, {"level-0", false},
                 {"level-151", false}, {"level-01", false}, {"level-+1", false}, {"level-", false},
                 {"level-1x", false},  {"Survival", false}, {"", false},         {"level-9999999999", false}};
    // Levels run from 1 to 150 and have one spelling each, so a leading zero, a plus sign or
    // trailing letters are refused. The ten-digit number checks that a value too large for an int
    // is refused as well.
    for (const Case& c : cases) {
        auto b = replay::Board::parse(c.name);
        EXPECT_EQ(bool(b), c.valid) << c.name;
        if (b) {
            // A name that was accepted must come back letter for letter.
            EXPECT_EQ(b->name(), c.name);
        }
    }
}

// Each case changes one thing of a good replay; the reader must refuse it and say why.
TEST(ReplayFormat, ReaderRefusesWithAReason) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* reason;  // a part of the message
    } cases[] = {
        {"not an object", [](json& j) { j = json::array(); }, "JSON object"},
        {"unknown field", [](json& j) { j["score"] = 5; }, "unknown field \"score\""},
        {"other format", [](json& j) { j["format"] = "other"; }, "\"format\""},
        {"later version", [](json& j) { j["version"] = 2; }, "format version 2"},
        {"version as text", [](json& j) { j["version"] = "1"; }, "\"version\""},
        {"no game", [](json& j) { j.erase("game"); }, "\"game\""},
        {"unknown board", [](json& j) { j["board"] = "level-151"; }, "no board \"level-151\""},
        {"board as number", [](json& j) { j["board"] = 3; }, "\"board\""},
        {"negative seed", [](json& j) { j["seed"] = -1; }, "\"seed\""},
        {"seed past 32 bits", [](json& j) { j["seed"] = 4294967296LL; }, "\"seed\""},
        {"fractional seed", [](json& j) { j["seed"] = 1.5; }, "\"seed\""},
        {"whole seed written as a fraction", [](json& j) { j["seed"] = 3.0; }, "\"seed\""},
        {"frame time zero", [](json& j) { j["frameTime"] = 0; }, "\"frameTime\""},
        {"frame time as text", [](json& j) { j["frameTime"] = "0.016"; }, "\"frameTime\""},
        {"upgrade too high", [](json& j) { j["upgrades"]["shots"] = 5; }, "\"upgrades/shots\""},
        {"upgrade missing", [](json& j) { j["upgrades"].erase("handSpeed"); }, "\"upgrades/handSpeed\" is missing"},
        {"unknown upgrade", [](json& j) { j["upgrades"]["lives"] = 1; }, "unknown field \"upgrades/lives\""},
        {"no frames", [](json& j) { j["frames"] = 0; }, "\"frames\""},
        {"too many frames", [](json& j) { j["frames"] = replay::kMaxFrames + 1; }, "\"frames\""},
        {"taps out of order",
         [](json& j) {
             // Two taps on the same frame count as out of order. The message points at the second
             // one, index 1, because that is the one not after its neighbour.
             j["taps"] = {5, 5};
         },
         "\"taps/1\" (5) is not after"},
        {"tap past the end", [](json& j) { j["taps"] = {900}; }, "\"taps/0\""},
        {"tap as text", [](json& j) { j["taps"] = {"3"}; }, "\"taps/0\""},
        {"taps not an array", [](json& j) { j["taps"] = 3; }, "\"taps\""},
        {"too many taps",
         [](json& j) {
             // The run is made longer so that 20001 taps fit inside it, in order. That leaves
             // their number as the only fault.
             j["frames"] = 30000;
             j["taps"] = json::array();
             for (int i = 0; i < 20001; ++i) j["taps"].push_back(i);
         },
         "at most 20000"},
        {"pause resumes first",
         [](json& j) {
             // A resume must come later than its pause, so a pause of no length is refused too.
             j["pauses"] = {{10, 10}};
         },
         "\"pauses/0\""},
        {"pauses overlap",
         [](json& j) {
             // The second pause begins at 20, where the first one resumes, and that already counts
             // as an overlap.
             j["pauses"] = {{10, 20}, {20, 30}};
         },
         "\"pauses/1\""},
        {"pause not a pair", [](json& j) { j["pauses"] = {{10}}; }, "\"pauses/0\""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh good replay, so one change cannot carry over into the
        // next.
        json j = replay::toJson(sample());
        c.change(j);
        std::string error;
        EXPECT_FALSE(replay::fromJson(j, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // The text reader says the same.
        std::string fromText;
        EXPECT_FALSE(replay::parse(j.dump(), &fromText)) << c.what;
        // Both ways in must give the same full message, so a rule belongs where both go through
        // it.
        EXPECT_EQ(fromText, error) << c.what;
    }
}

TEST(ReplayFormat, TextReaderBoundsSizeAndNestingBeforeParsing) {
    std::string error;
    EXPECT_FALSE(replay::parse("{\"format\": ", &error));
    EXPECT_EQ(error, "the replay is not JSON");
    // One byte over the limit and nothing but spaces. The message must be about the size, which
    // shows that the length is looked at before the text is parsed.
    EXPECT_FALSE(replay::parse(std::string(replay::kMaxFileBytes + 1, ' '), &error));
    EXPECT_NE(error.find("at most"), std::string::npos) << error;
    // The brackets match up, so the text is proper JSON and its depth is the one objection.
    // Checking it first spares the parser from going 100000 levels down.
    EXPECT_FALSE(replay::parse(std::string(100000, '[') + std::string(100000, ']'), &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    // Brackets inside strings are not nesting.
    EXPECT_FALSE(replay::nestedDeeperThan("{\"a\": \"[[[[[[[[\\\"[[[[\"}", 2));
    // Three levels are deeper than the limit of 2.
    EXPECT_TRUE(replay::nestedDeeperThan("[[[]]]", 2));
}

TEST(ReplayFormat, FileRoundTripAndClearErrors) {
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("replay_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "run.json").string();
    std::string error;
    ASSERT_TRUE(replay::writeFile(path, sample(), &error)) << error;
    auto back = replay::readFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->taps, sample().taps);

    EXPECT_FALSE(replay::readFile((dir / "missing.json").string(), &error));
    EXPECT_NE(error.find("cannot read the replay"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A folder exists and can be found, so it needs a message of its own, apart from the one for a
    // missing file.
    EXPECT_FALSE(replay::readFile(dir.string(), &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    {
        // The block around the stream closes it, so all the bytes are in the file before readFile
        // looks at its size.
        std::ofstream big(dir / "big.json");
        big << std::string(replay::kMaxFileBytes + 10, ' ');
    }
    EXPECT_FALSE(replay::readFile((dir / "big.json").string(), &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // The folders on the way do not exist and writeFile does not make them; it reports the
    // failure.
    EXPECT_FALSE(replay::writeFile((dir / "no" / "such" / "folder.json").string(), sample(), &error));
    EXPECT_NE(error.find("cannot write the replay"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ReplayRecorder, KeepsInputsInOrderAndRefusesTheRest) {
    // The recorder takes its setup from the sample but starts with no taps, so the first tap at 10
    // is not measured against the sample's 899.
    replay::Recorder rec(sample());
    EXPECT_TRUE(rec.replay().taps.empty());  // the setup's inputs are not the run's
    std::string error;
    EXPECT_TRUE(rec.tap(10));
    EXPECT_FALSE(rec.tap(10, &error));
    EXPECT_NE(error.find("not after"), std::string::npos);
    // There is no pause to resume from yet.
    EXPECT_FALSE(rec.resume(11, &error));
    EXPECT_TRUE(rec.pause(12));
    EXPECT_FALSE(rec.pause(13, &error));
    EXPECT_TRUE(rec.tap(13));  // a tap while paused is an input like any other
    // The pause began at 12, so a resume at 12 would give it no length. The refusal leaves the run
    // paused, and the finish after it is turned down for that reason.
    EXPECT_FALSE(rec.resume(12, &error));
    EXPECT_FALSE(rec.finish(20, &error));
    EXPECT_NE(error.find("paused"), std::string::npos);
    // The message is about the run not having ended, not about the missing folder, so that is
    // checked before the path is tried.
    EXPECT_FALSE(rec.write("/nonexistent/x.json", &error));
    EXPECT_NE(error.find("not ended"), std::string::npos);
    EXPECT_TRUE(rec.resume(14));
    // With 14 frames the last one is frame 13, so a resume at 14 would lie outside the run. With
    // 15 frames it falls on the last one, and the finish is accepted.
    EXPECT_FALSE(rec.finish(14, &error));  // the resume lies on its last frame's end
    EXPECT_TRUE(rec.finish(15, &error)) << error;
    // Once the run is finished, further inputs are refused.
    EXPECT_FALSE(rec.tap(16, &error));
    // The refused calls left no trace: the second tap at 10 and the failed pause and resumes are
    // not in the lists.
    EXPECT_EQ(rec.replay().taps, (std::vector<int>{10, 13}));
    EXPECT_EQ(rec.replay().pauses, (std::vector<replay::Pause>{{12, 14}}));
    EXPECT_EQ(rec.replay().frames, 15);
    // What it finished reads back as it is.
    EXPECT_TRUE(replay::parse(replay::toText(rec.replay()), &error)) << error;
}

}  // namespace
