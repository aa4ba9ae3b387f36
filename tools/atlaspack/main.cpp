// atlaspack MANIFEST PICTURE_DIR OUT_DIR [NAME]: packs every sprite the manifest lists into atlas
// pages, OUT_DIR/NAME.json and OUT_DIR/NAME_<n>.argb (NAME is "atlas" unless given).
#include <cstdio>
#include <string>

#include "tools/atlaspack/atlaspack.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: atlaspack MANIFEST PICTURE_DIR OUT_DIR [NAME]\n");
        return 2;
    }
    atlaspack::Options options;
    if (argc == 5) options.name = argv[4];
    std::string error;
    if (!atlaspack::packManifest(argv[1], argv[2], argv[3], options, &error)) {
        std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
