// Opens a settings store as the game does and prints what the crash loop checks:
//   recovered 0|1
//   message <text>      (one line each, when the open had something to say)
//   KEY = VALUE         (for each key asked for)
// Exit status 0, or 2 on a wrong command line.
#include <cstdio>
#include <string>

#include "engine/store/sqlite_settings.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: crashloop_read FILE [KEY...]\n");
        return 2;
    }
    auto store = eng::SqliteSettings::open(argv[1]);
    std::printf("recovered %d\n", store->recovered() ? 1 : 0);
    for (const auto& m : store->messages()) std::printf("message %s\n", m.c_str());
    for (int i = 2; i < argc; ++i) std::printf("%s = %d\n", argv[i], store->getInt(argv[i], 0));
    return 0;
}
