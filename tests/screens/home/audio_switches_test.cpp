// The sound and music switches in a small world: the eight effect sources, the music on
// "Cool Struttin", both switches with their off marks, and a sound backend that records.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "screens/home/audio_switches.h"

using namespace clockhop;

namespace {

using audio_switches::kEffectSources;

constexpr float kDt = 1.0f / 60.0f;
// What the scene gives every source before a switch has touched it.
constexpr float kSceneVolume = 0.8f;

struct Options {
    std::vector<std::string> leaveOut;  // effect objects the scene does not have
    bool switchesFirst = false;         // the switches before the sources in the hierarchy
};

// One game: its own world on a given settings store.
struct Game {
    eng::World w;
    eng::RecordingAudio audio;
    std::map<std::string, eng::SoundSource*> effects;
    eng::SoundSource* musicSource = nullptr;
    SoundSwitch* soundSwitch = nullptr;
    MusicSwitch* musicSwitch = nullptr;
    eng::SceneObject* soundMark = nullptr;
    eng::SceneObject* musicMark = nullptr;

    explicit Game(eng::SettingsStore& store, const Options& options = {}) {
        w.setSettings(&store);
        w.setService<eng::AudioBackend>(&audio);
        w.beginBuild();
        if (options.switchesFirst) addSwitches();
        for (const auto& e : kEffectSources) {
            if (std::find(options.leaveOut.begin(), options.leaveOut.end(), e.object) != options.leaveOut.end())
                continue;
            effects[e.object] = w.createObject(e.object)->addComponent<eng::SoundSource>("click", kSceneVolume);
        }
        musicSource = w.createObject("Cool Struttin")->addComponent<eng::SoundSource>("music", kSceneVolume, true);
        musicSource->playOnEnable = true;
        if (!options.switchesFirst) addSwitches();
        w.endBuild();
    }
    ~Game() { w.setService<eng::AudioBackend>(nullptr); }

    void addSwitches() {
        eng::SceneObject* options = w.createObject("options");
        eng::SceneObject* soundButton = w.createObject("soundButton", options);
        soundMark = w.createObject("soundOff", soundButton);
        soundSwitch = soundButton->addComponent<SoundSwitch>();
        soundSwitch->sprite = soundMark;
        eng::SceneObject* musicButton = w.createObject("musicButton", options);
        musicMark = w.createObject("musicOff", musicButton);
        musicSwitch = musicButton->addComponent<MusicSwitch>();
        musicSwitch->sprite = musicMark;
    }

    // The volume the backend holds for a source's channel, which is what is heard.
    float heard(const eng::SoundSource* s) const { return audio.channelVolume(s->channel()); }

    // The volume changes the backend saw, as (source name, volume), in order.
    std::vector<std::pair<std::string, float>> changes() const {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& change : audio.volumeChanges())
            for (const auto& [name, src] : effects)
                if (src->channel() == change.channel) out.emplace_back(name, change.volume);
        return out;
    }
    int warningsAbout(const std::string& name) {
        int n = 0;
        for (const auto& line : w.log().lines())
            if (line.find("\"" + name + "\"") != std::string::npos) ++n;
        return n;
    }
};

std::vector<std::pair<std::string, float>> table(bool on) {
    std::vector<std::pair<std::string, float>> out;
    out.reserve(kEffectSources.size());
    for (const auto& e : kEffectSources) out.emplace_back(e.object, on ? e.on : 0.0f);
    return out;
}

}  // namespace

TEST(SoundSwitch, ANewInstallStartsWithEffectsOnAtTheTablesVolumes) {
    eng::MemorySettings store;
    Game g(store);
    g.w.step(kDt);
    EXPECT_FALSE(g.soundMark->activeSelf());
    for (const auto& e : kEffectSources) EXPECT_FLOAT_EQ(g.heard(g.effects.at(e.object)), e.on) << e.object;
    EXPECT_FALSE(store.hasKey("sound"));  // showing the switch stores nothing
}

TEST(SoundSwitch, TurningOffClicksFirstThenSilencesAllEightInOrder) {
    eng::MemorySettings store;
    Game g(store);
    g.w.step(kDt);
    g.audio.clearRecord();

    g.soundSwitch->onOff();

    // The click was started while its volume was still on, so it is heard.
    ASSERT_EQ(g.audio.plays().size(), 1u);
    EXPECT_EQ(g.audio.plays()[0].channel, g.effects.at("buttonClick")->channel());
    EXPECT_FLOAT_EQ(g.audio.plays()[0].volume, 1.0f);
    EXPECT_EQ(g.changes(), table(false));
    EXPECT_EQ(store.getInt("sound"), 1);
    EXPECT_TRUE(g.soundMark->activeSelf());
    // Volume, not stopping: the click that was started is still running, only unheard.
    EXPECT_EQ(g.audio.stopCount(), 0);
}

TEST(SoundSwitch, TurningOnFromOffClicksSilentlyThenRestoresTheVolumes) {
    eng::MemorySettings store;
    store.setInt("sound", 1);
    Game g(store);
    g.w.step(kDt);
    EXPECT_TRUE(g.soundMark->activeSelf());
    for (const auto& [name, src] : g.effects) EXPECT_FLOAT_EQ(g.heard(src), 0.0f) << name;
    g.audio.clearRecord();

    g.soundSwitch->onOff();

    ASSERT_EQ(g.audio.plays().size(), 1u);
    EXPECT_EQ(g.audio.plays()[0].channel, g.effects.at("buttonClick")->channel());
    EXPECT_FLOAT_EQ(g.audio.plays()[0].volume, 0.0f);
    EXPECT_EQ(g.changes(), table(true));
    EXPECT_EQ(store.getInt("sound"), 0);
    EXPECT_FALSE(g.soundMark->activeSelf());
}

// Off is anything but 0: a stored 7 shows as off, and the next press turns the switch on and
// stores 0, as it would from 1.
TEST(Switches, AnyStoredValueButZeroIsOffAndTheNextPressStoresZero) {
    struct Case {
        const char* key;
        int stored;
    };
    for (const Case& c : {Case{"sound", 7}, Case{"sound", -1}, Case{"music", 7}, Case{"music", 1}}) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        eng::MemorySettings store;
        store.setInt(c.key, c.stored);
        Game g(store);
        g.w.step(kDt);
        const bool isSound = std::string(c.key) == "sound";
        eng::SoundSource* watched = isSound ? g.effects.at("level") : g.musicSource;
        const float on = isSound ? 0.7f : 0.3f;
        eng::SceneObject* mark = isSound ? g.soundMark : g.musicMark;
        EXPECT_TRUE(mark->activeSelf());
        EXPECT_FLOAT_EQ(g.heard(watched), 0.0f);

        if (isSound)
            g.soundSwitch->onOff();
        else
            g.musicSwitch->onOff();
        EXPECT_EQ(store.getInt(c.key), 0);
        EXPECT_FALSE(mark->activeSelf());
        EXPECT_FLOAT_EQ(g.heard(watched), on);
    }
}

TEST(MusicSwitch, OffKeepsTheLoopRunningSilentlyAndOnBringsItBackWithoutRestarting) {
    eng::MemorySettings store;
    Game g(store);
    g.w.step(kDt);
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.3f);
    ASSERT_TRUE(g.musicSource->isPlaying());
    g.audio.clearRecord();

    g.musicSwitch->onOff();
    EXPECT_EQ(store.getInt("music"), 1);
    EXPECT_TRUE(g.musicMark->activeSelf());
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.0f);
    EXPECT_TRUE(g.musicSource->isPlaying());

    g.musicSwitch->onOff();
    EXPECT_EQ(store.getInt("music"), 0);
    EXPECT_FALSE(g.musicMark->activeSelf());
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.3f);
    // Two clicks, and the loop was never started again nor stopped.
    ASSERT_EQ(g.audio.plays().size(), 2u);
    for (const auto& p : g.audio.plays()) EXPECT_EQ(p.channel, g.effects.at("buttonClick")->channel());
    EXPECT_EQ(g.audio.stopCount(), 0);
    // The music switch leaves the effects alone.
    EXPECT_FLOAT_EQ(g.heard(g.effects.at("upgrade")), 0.5f);
}

// The stored state reaches a new game on the same store as soon as the music switch is first
// enabled: the loop that starts with the scene is silent from then, and the mark is shown.
TEST(MusicSwitch, OffSurvivesARestart) {
    eng::MemorySettings store;
    {
        Game first(store);
        first.w.step(kDt);
        first.musicSwitch->onOff();
        ASSERT_EQ(store.getInt("music"), 1);
    }
    Game again(store);
    EXPECT_TRUE(again.musicSource->isPlaying());
    EXPECT_FLOAT_EQ(again.heard(again.musicSource), 0.0f);
    EXPECT_TRUE(again.musicMark->activeSelf());
    again.w.step(kDt);
    EXPECT_FLOAT_EQ(again.heard(again.musicSource), 0.0f);
}

// Before the sources in the hierarchy, a switch still sets them before the music starts.
TEST(Switches, SourcesLaterInTheSceneAreSetBeforeTheFirstFrame) {
    eng::MemorySettings store;
    store.setInt("sound", 1);
    store.setInt("music", 1);
    Game g(store, {.switchesFirst = true});
    ASSERT_TRUE(g.musicSource->isPlaying());
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.0f);
    // The effects are not playing yet; their next play starts at this volume.
    for (const auto& [name, src] : g.effects) EXPECT_FLOAT_EQ(src->volume(), 0.0f) << name;
    EXPECT_TRUE(g.w.log().lines().empty());
}

// A switch enabled before the objects it sets exist (a scene put together without a build)
// finds them at its first frame, and says nothing of having missed them.
TEST(Switches, SourcesMadeAfterTheSwitchAreSetAtItsFirstFrame) {
    eng::MemorySettings store;
    store.setInt("music", 1);
    eng::World w;
    w.setSettings(&store);
    auto* musicSwitch = w.createObject("musicButton")->addComponent<MusicSwitch>();
    auto* loop = w.createObject("Cool Struttin")->addComponent<eng::SoundSource>("music", kSceneVolume, true);
    EXPECT_FLOAT_EQ(loop->volume(), kSceneVolume);
    w.step(kDt);
    EXPECT_FLOAT_EQ(loop->volume(), 0.0f);
    EXPECT_TRUE(w.log().lines().empty());
    // From then on a missing object is reported: here the click.
    musicSwitch->onOff();
    ASSERT_EQ(w.log().lines().size(), 1u);
    EXPECT_NE(w.log().lines()[0].find("\"buttonClick\""), std::string::npos) << w.log().lines()[0];
}

TEST(Switches, ShowingASwitchAgainAppliesWhatIsStoredNow) {
    eng::MemorySettings store;
    Game g(store);
    g.w.step(kDt);
    eng::SceneObject* options = g.w.find("options");
    options->setActive(false);
    store.setInt("sound", 1);
    store.setInt("music", 1);
    EXPECT_FLOAT_EQ(g.heard(g.effects.at("gameover")), 1.0f);
    options->setActive(true);
    EXPECT_FLOAT_EQ(g.heard(g.effects.at("gameover")), 0.0f);
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.0f);
    EXPECT_TRUE(g.soundMark->activeSelf());
    EXPECT_TRUE(g.musicMark->activeSelf());
}

// A source found once is kept: hiding its object later does not keep it from being set.
TEST(Switches, ASourceHiddenAfterItWasFoundIsStillSet) {
    eng::MemorySettings store;
    Game g(store);
    g.w.step(kDt);
    g.w.find("starSound1")->setActive(false);
    g.soundSwitch->onOff();
    EXPECT_FLOAT_EQ(g.effects.at("starSound1")->volume(), 0.0f);
    EXPECT_TRUE(g.w.log().lines().empty());
}

TEST(Switches, AMissingObjectIsSkippedWithOneWarning) {
    eng::MemorySettings store;
    Game g(store, {.leaveOut = {"upgrade", "buttonClick"}});
    g.w.step(kDt);
    g.audio.clearRecord();
    for (int press = 0; press < 3; ++press) {
        g.soundSwitch->onOff();
        g.musicSwitch->onOff();
    }
    // Three presses each: both off, and the sources that are there are set.
    EXPECT_EQ(store.getInt("sound"), 1);
    EXPECT_EQ(store.getInt("music"), 1);
    EXPECT_FLOAT_EQ(g.heard(g.effects.at("level")), 0.0f);
    EXPECT_FLOAT_EQ(g.heard(g.musicSource), 0.0f);
    EXPECT_TRUE(g.audio.plays().empty());  // no click to play
    // One line for each switch that misses an object: the sound switch misses both, the music
    // switch only the click.
    EXPECT_EQ(g.warningsAbout("upgrade"), 1);
    EXPECT_EQ(g.warningsAbout("buttonClick"), 2);
}
