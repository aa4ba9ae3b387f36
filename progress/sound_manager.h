#pragma once
// Plays one of the configuration's clips through one audio source, when the
// configuration's sound flag allows it.
#include "engine/core/scene.h"
#include "progress/game_data.h"

namespace eng {
class SoundSource;
}

namespace clockhop {

class SoundManager : public eng::Component {
public:
    GameManagerData* gameData = nullptr;
    eng::SoundSource* audioSound = nullptr;
    void PlayAudio(const AudioClip& clip);
    bool wantsFrames() const override { return false; }
};

}  // namespace clockhop
