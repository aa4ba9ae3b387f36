// libFuzzer entry: any bytes given to the layout loader are either a layout or
// a clear error, never a crash, and a good layout survives export and reload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gameplay/layout.h"

namespace clockhop {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto clocks = parseLayout(1, text, &error);
    if (!clocks) {
        if (error.empty()) std::abort();  // a rejection must say why
        return 0;
    }
    std::vector<LevelData> recs;
    for (const auto& c : *clocks) recs.emplace_back(c.position, c.scale);
    auto again = parseLayout(1, layoutToText(recs), &error);
    if (!again || again->size() != clocks->size()) std::abort();
    return 0;
}

}  // namespace clockhop
