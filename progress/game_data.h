#pragma once
// The shared configuration assets: GameManagerData (colours, time limits,
// clips and the run-time copies of progress) and TipData.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace clockhop {

using AudioClip = std::string;  // a sound by name; empty = none

class GameManagerData {
public:
    int levelUnlock = 1;
    int currentLevel = 1;
    int highScore = 0;
    eng::Color Clock{0, 0, 0, 0};
    eng::Color ActiveClock{0, 0, 0, 0};
    float Alpha = 0;
    eng::Color colorUiLock{0, 0, 0, 0};
    eng::Color colorUiUnlock{0, 0, 0, 0};
    eng::Color colorUiActive{0, 0, 0, 0};
    std::vector<eng::Color> BackGround;
    std::vector<int> timeLevel;
    bool sound = true;
    AudioClip pointClip;
    AudioClip clockClip;
    AudioClip winClip;
    AudioClip gameoverClip;
};

class TipData {
public:
    std::vector<std::string> winTip;
    std::vector<std::string> gameOverTip;
};

// Fills the asset from its JSON text. Members that are absent keep their
// defaults; a member of the wrong kind is an error that names it.
bool loadGameManagerData(const std::string& text, GameManagerData& out, std::string* error);
bool loadTipData(const std::string& text, TipData& out, std::string* error);

}  // namespace clockhop
