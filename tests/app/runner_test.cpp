// The headless level runner: it prints each clock where its layout puts it, at
// its size, and the same seed gives the same dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/text_assets.h"
#include "gameplay/layout.h"

using namespace clockhop;

namespace {

// Returns standard output alone and drops the errors. If the program cannot be started the result
// is empty, which the JSON check in the test below then reports.
std::string run(const std::string& args) {
    std::string cmd = std::string(CLOCKHOP_EXE) + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(HeadlessRunner, PrintsTheDecodedLayoutAndRepeatsWithTheSameSeed) {
    for (int level : {1, 2, 60}) {
        std::string args = "--headless --level " + std::to_string(level) + " --frames 30 --seed 11";
        std::string first = run(args);
        EXPECT_EQ(first, run(args)) << "level " << level;
        // A neighbouring seed must change the dump; otherwise a runner that ignored the seed would
        // pass the line above.
        EXPECT_NE(first, run("--headless --level " + std::to_string(level) + " --frames 30 --seed 12"));

        auto text =
            eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/levels/" + std::to_string(level) + ".json");
        ASSERT_TRUE(text);
        auto layout = parseLayout(level, *text, nullptr);
        ASSERT_TRUE(layout);
        // Bad JSON comes back as a discarded value, not an exception, so the failure can print
        // what the runner wrote.
        auto dump = nlohmann::json::parse(first, nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << first;
        const auto& clocks = dump["clocks"];
        // The dump may hold more clocks than the layout. Only the first ones are compared, and
        // they must stand in layout order.
        ASSERT_GE(clocks.size(), layout->size());
        for (std::size_t i = 0; i < layout->size(); ++i) {
            const auto& c = clocks[i];
            const DataObject& d = (*layout)[i];
            EXPECT_TRUE(c["active"].get<bool>());
            EXPECT_FLOAT_EQ(c["position"][0].get<float>(), d.position.x) << level << ":" << i;
            EXPECT_FLOAT_EQ(c["position"][1].get<float>(), d.position.y) << level << ":" << i;
            EXPECT_FLOAT_EQ(c["scale"][0].get<float>(), d.scale.x) << level << ":" << i;
            EXPECT_FLOAT_EQ(c["scale"][2].get<float>(), 0.0f) << level << ":" << i;
            // The speed may have either sign; only its size has to lie from 40 to 80.
            float speed = std::abs(c["speed"].get<float>());
            EXPECT_GE(speed, 40.0f);
            EXPECT_LE(speed, 80.0f);
        }
    }
}

TEST(HeadlessRunner, RefusesABadCommandLineWithAMessage) {
    // Joins standard error to the pipe, since the message wanted here is what run() throws away.
    std::string cmd = std::string(CLOCKHOP_EXE) + " --level 151 --headless 2>&1";
    std::string out;
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[1024];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        status = pclose(p);
    }
    // This is the raw status from pclose, enough to tell failure from success. Were the program
    // never started, the -1 would pass, but the search for the message would still fail.
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("1 to 150"), std::string::npos) << out;
}

}  // namespace
