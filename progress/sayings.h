#pragma once
// The sayings of the day, as data/config/sayings.json holds them.
#include <cstddef>
#include <string>
#include <vector>

namespace clockhop {

// The sayings of data/config/sayings.json: saying k (1 to 29) belongs to day k + 1.
struct QuoteTable {
    static constexpr std::size_t kSayings = 29;
    std::string defaultQuote;          // what the window shows on other days
    std::vector<std::string> sayings;  // exactly kSayings, none empty
};

// Reads the table from its JSON text. A missing or empty default text, a list
// of any other length or an empty saying is an error that names the fault;
// `out` is left as it was.
bool loadQuoteTable(const std::string& text, QuoteTable& out, std::string* error);

}  // namespace clockhop
