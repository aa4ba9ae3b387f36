/*
 * Asks SDL for the folder, frees SDL's string and drops trailing slashes except a lone one.
 */
#include "app/player_folder.h"

#include <SDL.h>

std::string playerFolder(std::string* why) {
    std::string dir;
    if (char* pref = SDL_GetPrefPath("", "Clockhop")) {
        dir = pref;
        SDL_free(pref);
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() && why) *why = SDL_GetError();
    return dir;
}
