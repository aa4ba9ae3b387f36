/*
 * Turns the JSON text of the sayings into a table whose shape and content have been checked.
 * Everything is read into a local table first and moved to the caller's only after the last check.
 */
#include "progress/sayings.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "progress/config_json.h"

namespace clockhop {

namespace {

bool blank(const std::string& s) {
    // An empty string counts as blank too, since all_of holds over no characters.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

bool loadQuoteTable(const std::string& text, QuoteTable& out, std::string* error) {
    config::Reader r("sayings", error);
    // With exceptions off, text that is not JSON gives a discarded value instead of a throw, so
    // the object check must come next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    if (!doc.contains("defaultQuote")) return r.fail("\"defaultQuote\" is missing");
    if (!doc.contains("sayings")) return r.fail("\"sayings\" is missing");
    QuoteTable t;
    if (!r.text(doc, "defaultQuote", t.defaultQuote) || !r.texts(doc, "sayings", t.sayings)) return false;
    if (blank(t.defaultQuote)) return r.fail("\"defaultQuote\" must not be empty");
    if (t.sayings.size() != QuoteTable::kSayings)
        return r.fail("\"sayings\" needs " + std::to_string(QuoteTable::kSayings) +
                      " entries, one for each of the days 2 to 30, not " + std::to_string(t.sayings.size()));
    for (std::size_t i = 0; i < t.sayings.size(); ++i)
        if (blank(t.sayings[i])) return r.fail("saying " + std::to_string(i + 1) + " is empty");
    out = std::move(t);
    return true;
}

}  // namespace clockhop
