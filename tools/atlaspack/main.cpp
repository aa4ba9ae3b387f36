// atlaspack MANIFEST PICTURE_DIR OUT_DIR: packs every sprite the manifest lists into atlas pages.
#include <cstdio>
#include <string>

#include "tools/atlaspack/atlaspack.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: atlaspack MANIFEST PICTURE_DIR OUT_DIR\n");
        return 2;
    }
    std::string error;
    if (!atlaspack::packManifest(argv[1], argv[2], argv[3], atlaspack::Options{}, &error)) {
        std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
