// The table of sayings as data/config/sayings.json holds it.
#include "progress/sayings.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/text_assets.h"

using namespace clockhop;

namespace {

TEST(QuoteTable, TheShippedSayingsLoad) {
    auto text = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/sayings.json");
    ASSERT_TRUE(text);
    QuoteTable t;
    std::string error;
    ASSERT_TRUE(loadQuoteTable(*text, t, &error)) << error;
    // One saying for each of the days 2 to 30, which makes 29.
    EXPECT_EQ(t.sayings.size(), 29u);
    EXPECT_FALSE(t.defaultQuote.empty());
}

TEST(QuoteTable, FaultsAreNamedAndLeaveTheTableAlone) {
    // Makes n entries "s1", "s2" and so on, with the one at index at replaced by odd. The default
    // of -1 matches no index, so nothing is replaced.
    auto list = [](int n, const std::string& odd = "", int at = -1) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < n; ++i) a.push_back(i == at ? odd : "s" + std::to_string(i + 1));
        return a;
    };
    // A null argument leaves the member out altogether, which is how the cases for missing members
    // are made.
    auto doc = [](const nlohmann::json& def, const nlohmann::json& sayings) {
        nlohmann::json d = nlohmann::json::object();
        if (!def.is_null()) d["defaultQuote"] = def;
        if (!sayings.is_null()) d["sayings"] = sayings;
        return d.dump();
    };
    struct Case {
        std::string text, message;
    };
    // The list lengths 28 and 30 lie just on either side of the right one. The message about an
    // empty saying counts from 1, so the empty text at index 4 is named as saying 5.
    const Case cases[] = {
        {"{ not json", "sayings: the text is not valid JSON"},
        {"[]", "sayings: expected a JSON object"},
        {doc(nullptr, list(29)), "sayings: \"defaultQuote\" is missing"},
        {doc("hello", nullptr), "sayings: \"sayings\" is missing"},
        {doc("  ", list(29)), "sayings: \"defaultQuote\" must not be empty"},
        {doc(7, list(29)), "sayings: \"defaultQuote\" must be text"},
        {doc("hello", list(28)), "sayings: \"sayings\" needs 29 entries, one for each of the days 2 to 30, not 28"},
        {doc("hello", list(30)), "sayings: \"sayings\" needs 29 entries, one for each of the days 2 to 30, not 30"},
        {doc("hello", list(29, "", 4)), "sayings: saying 5 is empty"},
        {doc("hello", nlohmann::json::array({1, 2})), "sayings: \"sayings\" must hold only texts"},
        {doc("hello", "one"), "sayings: \"sayings\" must be a list of texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuoteTable t;
        // A marker the loader must not touch. An empty list of sayings at the end also shows that
        // nothing was half filled in before the fault was found.
        t.defaultQuote = "kept";
        std::string error;
        EXPECT_FALSE(loadQuoteTable(c.text, t, &error));
        // The whole message is compared here, so changing its wording in the loader means changing
        // it in these cases too.
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(t.defaultQuote, "kept");
        EXPECT_TRUE(t.sayings.empty());
    }
}

}  // namespace
