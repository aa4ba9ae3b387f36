#pragma once
// The command line of the clockhop program.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    int level = 0;      // --level N: play (or, headless, load) level N
    int frames = 0;     // --frames F: headless frames to run
    unsigned seed = 0;  // --seed S
    bool seedGiven = false;
    float dt = 1.0f / 60.0f;          // --dt S: headless frame time
    int width = 1920, height = 1080;  // --size WxH: the headless screen, or the window's size
    bool sizeGiven = false;           // the window opens at its own size unless --size is given
    std::string script;               // --script FILE
    std::string replay;               // --replay FILE: a run played again from its replay
    std::string save;                 // --save DIR: where the settings database lives
    std::string screenshot;           // --screenshot FILE
    std::string now;                  // --now YYYY-MM-DDTHH:MM:SS: the wall clock stands there
    std::string server;               // --server URL|off: the shared boards' server, kept for later starts
    std::string name;                 // --name NAME: the player's name on the shared boards, kept
    // --check-levels or --edit-level: the tool program of its own (clockhop-levelcheck or
    // clockhop-editor) that the whole command line is handed to; the rest is left to it.
    std::string tool;
    std::string toolOption;  // the option that named it
};

// Parses argv; on a bad command line returns nullopt and sets error to one
// line that names the option and the value it did not take.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
std::string usage();
// "clockhop 0.1.0", from the project's version.
std::string versionText();
