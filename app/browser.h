#pragma once
// The game in a browser page (the web build's page only).
#include <string>

#include "app/options.h"

// Starts the game in the page's canvas, its data in `resources` and its progress
// in `saveDir` (kept in the browser's storage), and returns while the page goes
// on calling its frames. Non-zero when it cannot start.
int runInBrowser(const Options& o, const std::string& resources, const std::string& saveDir);
