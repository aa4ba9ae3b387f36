#include "progress/sound_manager.h"

#include "engine/audio/sound_source.h"

namespace clockhop {

void SoundManager::PlayAudio(const AudioClip& clip) {
    if (!gameData || !gameData->sound || !audioSound) return;
    // Starting a new clip cuts off the one playing.
    audioSound->setClip(clip);
    audioSound->setPlayPosition(0);
    audioSound->play();
}

}  // namespace clockhop
