#pragma once
// The level editor in a window: drag a clock to move it; Up/Down or +/- to resize the
// selected clock; A adds a clock under the pointer, Delete or Backspace removes
// the selected one; S saves and reloads. 0 when the window closed normally.
#include <string>

int runLevelEditor(int level, const std::string& dataFolder, const std::string& resourceDir);
