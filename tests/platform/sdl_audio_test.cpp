// The SDL_mixer backend on SDL's silent driver and with no usable device:
// it must always open, and answer like a mixer does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/sdl/sdl_audio.h"

using namespace eng;

namespace {

struct AudioFixture : ::testing::Test {
    fixtures::TempDir dir{"audio"};
    std::vector<std::string> heard;
    void SetUp() override {
        // Long enough that it is still playing whenever the test looks.
        fixtures::writeWav(dir / "sound/theme.wav", 30);
        fixtures::writeText(dir / "sound/notes.txt", "not a sound");
        fixtures::writeText(dir / "sound/broken.wav", "RIFF");
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    std::unique_ptr<SdlAudio> open(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        return std::make_unique<SdlAudio>(dir / "sound", [this](const std::string& l) { heard.push_back(l); });
    }
    bool warned(const std::string& text) const {
        for (auto& l : heard)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(AudioFixture, PlaysOnTheSilentDriverLikeOnADevice) {
    auto audio = open("dummy");
    EXPECT_TRUE(audio->mixing());
    EXPECT_TRUE(audio->silent());
    EXPECT_EQ(audio->clipCount(), 0);  // a clip is read when first played
    EXPECT_TRUE(audio->hasClip("theme"));
    EXPECT_FALSE(audio->hasClip("absent"));
    EXPECT_FALSE(audio->play(audio->openChannel(), "broken", false, 1, 0));
    EXPECT_TRUE(warned("broken.wav"));
    EXPECT_FALSE(audio->hasClip("broken"));

    int music = audio->openChannel();
    int click = audio->openChannel();
    EXPECT_NE(music, click);
    ASSERT_TRUE(audio->play(music, "theme", true, 0.3f, 0));
    EXPECT_EQ(audio->clipCount(), 1);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_FALSE(audio->isPlaying(click));
    audio->setVolume(music, 0);
    EXPECT_TRUE(audio->isPlaying(music));  // volume 0 is not stop
    audio->setMuted(true);
    EXPECT_TRUE(audio->isPlaying(music));  // paused, not ended
    audio->setMuted(false);

    // A start part-way in plays the rest; a start past the end plays nothing.
    EXPECT_TRUE(audio->play(click, "theme", false, 1, 12.5f));
    EXPECT_TRUE(audio->isPlaying(click));
    EXPECT_TRUE(audio->play(click, "theme", false, 1, 31));
    EXPECT_FALSE(audio->isPlaying(click));

    audio->stop(music);
    EXPECT_FALSE(audio->isPlaying(music));
    EXPECT_FALSE(audio->play(music, "absent", false, 1, 0));
    audio->closeChannel(click);
    EXPECT_FALSE(audio->play(click, "theme", false, 1, 0));
    EXPECT_FALSE(audio->play(77, "theme", false, 1, 0));

    // A closed channel's number is handed out again.
    EXPECT_EQ(audio->openChannel(), click);
}

// At the end of the process: every sound stops at once, and the clips still go with the backend.
TEST_F(AudioFixture, LeavingTheDeviceForExitStopsEverySound) {
    auto audio = open("dummy");
    int music = audio->openChannel();
    int click = audio->openChannel();
    ASSERT_TRUE(audio->play(music, "theme", true, 1, 0));
    ASSERT_TRUE(audio->play(click, "theme", false, 1, 3));
    audio->leaveDeviceForExit();
    EXPECT_FALSE(audio->isPlaying(music));
    EXPECT_FALSE(audio->isPlaying(click));
    audio.reset();
}

TEST_F(AudioFixture, ManySourcesGetChannelsOfTheirOwn) {
    auto audio = open("dummy");
    std::vector<int> channels;
    channels.reserve(20);
    for (int i = 0; i < 20; ++i) channels.push_back(audio->openChannel());
    for (int ch : channels) ASSERT_TRUE(audio->play(ch, "theme", false, 0.1f, 0));
    for (int ch : channels) EXPECT_TRUE(audio->isPlaying(ch)) << ch;
}

TEST_F(AudioFixture, NoUsableDeviceFallsBackQuietly) {
    auto audio = open("no-such-driver");
    EXPECT_TRUE(audio->silent());
    EXPECT_NE(audio->status().find("no audio device"), std::string::npos) << audio->status();
    int ch = audio->openChannel();
    EXPECT_TRUE(audio->play(ch, "theme", true, 1, 0));
    EXPECT_TRUE(audio->isPlaying(ch));
    // The fallback does not change what the environment asked for.
    ASSERT_NE(std::getenv("SDL_AUDIODRIVER"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "no-such-driver");
}

TEST_F(AudioFixture, AMissingSoundFolderIsWarnedAndNothingPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio(dir / "nowhere", [this](const std::string& l) { heard.push_back(l); });
    EXPECT_TRUE(warned("no sound folder"));
    EXPECT_FALSE(audio.hasClip("theme"));
    int ch = audio.openChannel();
    EXPECT_FALSE(audio.play(ch, "theme", false, 1, 0));
    EXPECT_FALSE(audio.isPlaying(ch));
}

// The music comes as Ogg Vorbis; a clip is found by its name whichever the file, the WAV first.
TEST_F(AudioFixture, FindsAnOggClipWhenThereIsNoWavOfThatName) {
    fixtures::writeOgg(dir / "sound/loop.ogg", 2.0, 44100);
    fixtures::writeOgg(dir / "sound/theme.ogg", 2.0, 44100);  // beside theme.wav, which wins
    auto audio = open("dummy");
    EXPECT_TRUE(audio->hasClip("loop"));
    int ch = audio->openChannel();
    // Decoded to its full length: still playing 1.5 s in, nothing left after 2 s; and the
    // 30-second WAV, not the 2-second Ogg, is what plays as "theme".
    ASSERT_TRUE(audio->play(ch, "loop", false, 1, 1.5f));
    EXPECT_TRUE(audio->isPlaying(ch));
    ASSERT_TRUE(audio->play(ch, "loop", false, 1, 2.1f));
    EXPECT_FALSE(audio->isPlaying(ch));
    ASSERT_TRUE(audio->play(ch, "theme", false, 1, 10));
    EXPECT_TRUE(audio->isPlaying(ch));
    ASSERT_TRUE(audio->play(ch, "loop", true, 0.3f, 0));
    EXPECT_TRUE(audio->isPlaying(ch));
    EXPECT_EQ(audio->clipCount(), 2);  // theme (from its WAV) and loop
}

TEST_F(AudioFixture, ABrokenOggIsWarnedAndNotPlayed) {
    fixtures::writeText(dir / "sound/bad.ogg", "OggS but nothing after it");
    auto audio = open("dummy");
    EXPECT_FALSE(audio->play(audio->openChannel(), "bad", false, 1, 0));
    EXPECT_TRUE(warned("bad.ogg"));
    EXPECT_FALSE(audio->hasClip("bad"));
}

// The Ogg music stays compressed and plays through the mixer's one music stream: it answers like a
// channel of its own (volume, mute, stop), and a second Ogg start takes the stream over.
TEST_F(AudioFixture, OggClipsShareTheOneMusicStream) {
    fixtures::writeOgg(dir / "sound/loop.ogg", 3.0, 44100);
    fixtures::writeOgg(dir / "sound/other.ogg", 3.0, 44100);
    auto audio = open("dummy");
    const int first = audio->openChannel(), second = audio->openChannel(), effect = audio->openChannel();
    ASSERT_TRUE(audio->play(first, "loop", true, 0.3f, 0));
    ASSERT_TRUE(audio->play(effect, "theme", false, 1, 0));
    EXPECT_TRUE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(effect));  // effects mix beside the stream
    audio->setVolume(first, 0);
    EXPECT_TRUE(audio->isPlaying(first));
    audio->setMuted(true);
    EXPECT_TRUE(audio->isPlaying(first));  // paused, not ended
    audio->setMuted(false);

    ASSERT_TRUE(audio->play(second, "other", false, 1, 0.5f));
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_FALSE(audio->isPlaying(first));  // the stream went to the second channel
    audio->stop(first);                     // no longer its stream: nothing changes
    EXPECT_TRUE(audio->isPlaying(second));
    audio->closeChannel(second);
    EXPECT_FALSE(audio->isPlaying(second));
    EXPECT_TRUE(audio->isPlaying(effect));

    // A stream started past its end plays nothing and stops what played.
    ASSERT_TRUE(audio->play(first, "loop", true, 1, 0));
    ASSERT_TRUE(audio->play(first, "loop", false, 1, 3.5f));
    EXPECT_FALSE(audio->isPlaying(first));
}
