#pragma once
// The sound-effects switch and the music switch. Each is remembered in the settings store ("sound"
// and "music": 0 on, anything else off) and works by the volume of named sound sources in the
// scene, never by stopping them: the music runs on at volume 0 while it is off.
#include <array>
#include <map>
#include <set>
#include <string>

#include "engine/core/scene.h"

namespace eng {
class SoundSource;
}

namespace clockhop {

namespace audio_switches {

// The same keys as the settings catalogue's "sound" and "music" (that catalogue sits a layer up).
inline constexpr const char* kSoundKey = "sound";
inline constexpr const char* kMusicKey = "music";

// The click every button plays; both switches play it first when pressed.
inline constexpr const char* kClickObject = "buttonClick";

struct EffectVolume {
    const char* object;  // the scene object whose sound source it is
    float on;            // its volume while effects are on; 0 while they are off
};

// The effect sources, in the order they are set.
inline constexpr std::array<EffectVolume, 8> kEffectSources = {{
    {"Canvas", 1.0f},
    {"buttonClick", 1.0f},
    {"upgrade", 0.5f},
    {"level", 0.7f},
    {"gameover", 1.0f},
    {"starSound", 0.45f},
    {"starSound1", 0.45f},
    {"starSound2", 0.45f},
}};

inline constexpr const char* kMusicObject = "Cool Struttin";
inline constexpr float kMusicOn = 0.3f;

// What both switches share: the sound sources they set, found by scene-object name. A source
// found once is kept, so it is still set while its object is hidden later. One that cannot be
// found is skipped, with one line in the world's log the first time it is missed from the
// switch's first frame on. (A switch enabled while the scene is still being put together, before
// the objects it sets exist, misses them quietly and finds them at its first frame.)
class NamedSources : public eng::Component {
public:
    bool wantsFrames() const override { return false; }

protected:
    eng::SoundSource* source(const std::string& objectName);
    void setVolume(const std::string& objectName, float volume);
    // Plays the click at its current volume: silent while effects are off.
    void playClick();
    void setMark(eng::SceneObject* mark, bool active);
    // Set by each switch's first-frame hook; until then a missing object goes unreported.
    bool started = false;

private:
    std::map<std::string, eng::ObjectRef> found_;
    std::set<std::string> reported_;
};

}  // namespace audio_switches

// The sound-effects switch.
class SoundSwitch : public audio_switches::NamedSources {
public:
    eng::SceneObject* sprite = nullptr;  // the off mark over the switch, shown while effects are off

    // Toggles, bound to the switch in the scene: the click first, then the stored state.
    void onOff();
    // Every effect source to its volume in the table / to 0, in the table's order.
    void on();
    void off();

    // The stored state is applied each time the switch is enabled and again at its first frame.
    void onEnable() override { setUp(); }
    void onStart() override;

private:
    void setUp();
};

// The music switch.
class MusicSwitch : public audio_switches::NamedSources {
public:
    eng::SceneObject* sprite = nullptr;  // the off mark over the switch, shown while music is off

    void onOff();

    void onEnable() override { setUp(); }
    void onStart() override;

private:
    void setUp();
};

}  // namespace clockhop
