// clockhop-levelgen: drafts layouts for levels FROM..TO into a folder.
//   clockhop-levelgen OUT_DIR [FROM [TO [SEED]]]
// Where the seed's draft breaks a rule, the next few seeds are tried in turn.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/levelgen/levelgen.h"

using namespace clockhop;

namespace {

// Hazard footprints are worked out once and shared by both checks. The lists are joined, so an
// empty result means both passed.
std::vector<std::string> faultsOf(int level, const std::vector<levelcheck::Clock>& clocks) {
    auto hz = hazards::hazardFootprints(level);
    auto faults = levelcheck::layoutFaults(level, clocks, hz);
    for (auto& f : levelcheck::fieldFaults(level, clocks, hz)) faults.push_back(std::move(f));
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clockhop-levelgen OUT_DIR [FROM [TO [SEED]]]\n");
        return 2;
    }
    // The count includes the starting seed: with SEED 1 the tries are 1, then 2 to 12 while faults
    // remain.
    constexpr unsigned kSeedsToTry = 12;
    std::string dir = argv[1];
    int from = argc > 2 ? std::stoi(argv[2]) : 1;
    int to = argc > 3 ? std::stoi(argv[3]) : 150;
    unsigned seed = argc > 4 ? unsigned(std::stoul(argv[4])) : 1;
    int bad = 0;
    for (int level = from; level <= to; ++level) {
        unsigned used = seed;
        auto clocks = levelgen::draft(level, used);
        auto faults = faultsOf(level, clocks);
        for (unsigned s = seed + 1; !faults.empty() && s < seed + kSeedsToTry; ++s) {
            auto again = levelgen::draft(level, s);
            auto againFaults = faultsOf(level, again);
            // Only strictly fewer faults win, so the earlier seed is kept on a tie. The three
            // change together because the faults and seed printed below must describe the layout
            // written.
            if (againFaults.size() < faults.size()) clocks = again, faults = againFaults, used = s;
        }
        for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
        if (!faults.empty()) ++bad;
        // The best draft is written even when faults remain; stderr and the exit status tell the
        // caller.
        std::ofstream(dir + "/" + std::to_string(level) + ".json") << levelgen::toText(clocks);
        std::printf("level %3d: %2zu clocks (wanted %d), seed %u\n", level, clocks.size(),
                    levelgen::targetFor(level).clocks, used);
        std::fflush(stdout);
    }
    // One faulty level makes the whole run return 1; wrong usage returns 2.
    return bad == 0 ? 0 : 1;
}
