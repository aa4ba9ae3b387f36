/*
 * Applies the stored sound and music settings to named sound sources and flips them on a press. In
 * each switch setUp() reads the store and applies it without writing, while onOff() writes the
 * opposite value and applies that. Both reach the sources through source(), so a missing object
 * costs only its own volume change.
 */
#include "screens/home/audio_switches.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"

namespace clockhop {

namespace audio_switches {

eng::SoundSource* NamedSources::source(const std::string& objectName) {
    // An unknown name leaves an empty entry here, so the search is repeated on each call until the
    // object turns up.
    eng::ObjectRef& kept = found_[objectName];
    if (!kept) kept = world().find(objectName);
    eng::SoundSource* src = kept ? kept.get()->getComponent<eng::SoundSource>() : nullptr;
    // The insert succeeds only once per name. Since started is tested first, a quiet early miss is
    // not recorded and cannot use up the one warning.
    if (!src && started && reported_.insert(objectName).second)
        world().log().warn("no scene object \"" + objectName + "\" with a sound source: the " + object().name() +
                           " switch leaves it out");
    return src;
}

void NamedSources::setVolume(const std::string& objectName, float volume) {
    if (eng::SoundSource* src = source(objectName)) src->setVolume(volume);
}

void NamedSources::playClick() {
    if (eng::SoundSource* click = source(kClickObject)) click->play();
}

void NamedSources::setMark(eng::SceneObject* mark, bool active) {
    if (mark) mark->setActive(active);
}

}  // namespace audio_switches

using audio_switches::kMusicKey;
using audio_switches::kSoundKey;

void SoundSwitch::onStart() {
    // Must come before setUp(), so that names still missing in this pass are reported.
    started = true;
    setUp();
}

void SoundSwitch::setUp() {
    if (world().settings().getInt(kSoundKey) != 0) {
        setMark(sprite, true);
        off();
    } else {
        setMark(sprite, false);
        on();
    }
}

void SoundSwitch::onOff() {
    // Comes before the change: when effects are being turned off, the click starts at its current
    // volume, and off() reaches that same source only afterwards.
    playClick();
    if (world().settings().getInt(kSoundKey) != 0) {
        world().settings().setInt(kSoundKey, 0);
        setMark(sprite, false);
        on();
    } else {
        world().settings().setInt(kSoundKey, 1);
        setMark(sprite, true);
        off();
    }
}

void SoundSwitch::on() {
    for (const auto& effect : audio_switches::kEffectSources) setVolume(effect.object, effect.on);
}

void SoundSwitch::off() {
    for (const auto& effect : audio_switches::kEffectSources) setVolume(effect.object, 0);
}

void MusicSwitch::onStart() {
    started = true;
    setUp();
}

void MusicSwitch::setUp() {
    if (world().settings().getInt(kMusicKey) != 0) {
        setMark(sprite, true);
        setVolume(audio_switches::kMusicObject, 0);
    } else {
        setMark(sprite, false);
        setVolume(audio_switches::kMusicObject, audio_switches::kMusicOn);
    }
}

void MusicSwitch::onOff() {
    playClick();
    if (world().settings().getInt(kMusicKey) != 0) {
        world().settings().setInt(kMusicKey, 0);
        setVolume(audio_switches::kMusicObject, audio_switches::kMusicOn);
        setMark(sprite, false);
    } else {
        world().settings().setInt(kMusicKey, 1);
        setVolume(audio_switches::kMusicObject, 0);
        setMark(sprite, true);
    }
}

}  // namespace clockhop
