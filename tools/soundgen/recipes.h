#pragma once
// The sounds Clockhop plays, each made from the building blocks of dsp.h: the
// effects (effects.cpp) and the music loop (music.cpp).
#include "tools/soundgen/dsp.h"

namespace soundgen {

// A shot leaving its clock.
Audio makeShot();
// The shot reaching a clock.
Audio makeHit();
// Level won.
Audio makeWin();
// Out of shots.
Audio makeGameOver();
// A button press.
Audio makeClick();
// One star lit (0, 1 or 2); each star sits higher.
Audio makeStar(int star);
// Turning a page of levels.
Audio makePage();
// Something bought.
Audio makeUpgrade();
// A clock's bubble bursting.
Audio makeBurst();
// The night loop: stereo, 32 bars, joining its own start without a seam.
Audio makeMusic();

}  // namespace soundgen
