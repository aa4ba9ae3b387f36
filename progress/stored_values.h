#pragma once
// The range of every key of the settings store, checked when the saved
// progress is read from its file: a value no play can write (stars above 3,
// an upgrade level of 9, points spent below zero or beyond all ever earned)
// is brought to the nearest value that can be written, a number stored as
// text goes back to the key's default, and every other value is kept.
#include <string>

#include "engine/core/settings.h"

namespace clockhop {

namespace progress {

// Corrects what is out of range in `store` (writing the corrected values) and
// returns one sentence for the player naming them; empty when all were sound.
std::string checkStoredValues(eng::SettingsStore& store);

}  // namespace progress

}  // namespace clockhop
