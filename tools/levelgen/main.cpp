// clockhop-levelgen: drafts layouts for levels FROM..TO into a folder.
//   clockhop-levelgen OUT_DIR [FROM [TO [SEED]]]
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/levelgen/levelgen.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: clockhop-levelgen OUT_DIR [FROM [TO [SEED]]]\n");
        return 2;
    }
    std::string dir = argv[1];
    int from = argc > 2 ? std::stoi(argv[2]) : 1;
    int to = argc > 3 ? std::stoi(argv[3]) : 150;
    unsigned seed = argc > 4 ? unsigned(std::stoul(argv[4])) : 1;
    int bad = 0;
    for (int level = from; level <= to; ++level) {
        auto clocks = levelgen::draft(level, seed);
        auto faults = levelcheck::layoutFaults(level, clocks, hazards::hazardFootprints(level));
        for (const auto& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
        if (!faults.empty()) ++bad;
        std::ofstream(dir + "/" + std::to_string(level) + ".json") << levelgen::toText(clocks);
        std::printf("level %3d: %2zu clocks (wanted %d)\n", level, clocks.size(), levelgen::targetFor(level).clocks);
    }
    return bad == 0 ? 0 : 1;
}
