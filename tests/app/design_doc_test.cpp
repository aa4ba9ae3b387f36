// DESIGN.md's table of scenario commands says what the runner knows, row for row.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/resources/text_assets.h"

using namespace clockhop;

namespace {

std::string escaped(std::string s) {
    for (std::size_t at = 0; (at = s.find('|', at)) != std::string::npos; at += 2) s.insert(at, "\\");
    return s;
}

TEST(DesignDoc, ListsEveryScenarioCommandAsTheRunnerHasIt) {
    auto doc = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/DESIGN.md");
    ASSERT_TRUE(doc);
    std::vector<std::string> want;
    for (const ScriptCommand& c : scriptCommands()) {
        std::string head = std::string(c.name) + (*c.args ? " " : "") + c.args;
        want.push_back("| `" + escaped(head) + "` | " + escaped(c.effect) + " |");
    }
    // The rows of the table under the script's heading, up to the first line that is not a row.
    std::istringstream in(doc->substr(doc->find("## Automation: the scenario script")));
    std::vector<std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| `", 0) == 0) {
            inTable = true;
            rows.push_back(line);
        } else if (inTable) {
            break;
        }
    }
    EXPECT_EQ(rows, want);
}

}  // namespace
