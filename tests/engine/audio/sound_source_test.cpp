/*
 * Checks the component that plays clips for a scene object through whatever audio backend is
 * registered as a world service. A source holds a channel on that backend and keeps its own
 * volume, clip and play state, so it works without a backend and carries its settings over to a
 * new one. The recording backend shows what really arrived, while the world's log shows refused
 * plays. Channels must be closed when a source goes away, but only on a backend that is still
 * registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/recording_audio.h"
#include "engine/audio/sound_source.h"
#include "engine/core/world.h"

using namespace eng;

namespace {

struct SoundFixture : ::testing::Test {
    // The backends outlive the world, as a host's do.
    RecordingAudio audio;
    RecordingAudio other;
    // Members are destroyed in reverse order, so the world, declared last, goes first. Its sources
    // can then still close their channels on a living backend.
    World world;
    void SetUp() override { world.setService<AudioBackend>(&audio); }
    SoundSource* source(const std::string& clip, bool active = true) {
        return world.createObject("speaker", nullptr, active)->addComponent<SoundSource>(clip);
    }
    // Counts log lines that hold both the word "warning" and the given text; a line counts once
    // however often the text occurs in it.
    int warningsAbout(const std::string& text) {
        int n = 0;
        for (auto& line : world.log().lines())
            if (line.find("warning") != std::string::npos && line.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SoundFixture, ChannelLivesAsLongAsTheSource) {
    auto* s = source("click");
    EXPECT_GE(s->channel(), 0);
    EXPECT_TRUE(audio.channelOpen(s->channel()));
    // The id is copied because the source itself must not be read after the object is destroyed.
    int channel = s->channel();
    world.destroy(&s->object());
    // The channel is looked at only after a step, so the test does not demand that destroy()
    // closes it at once.
    world.step(1 / 60.0f);
    EXPECT_FALSE(audio.channelOpen(channel));
    EXPECT_EQ(audio.openChannelCount(), 0);

    // A source on an inactive object gets its channel when it is first created.
    auto* later = source("click", false);
    // A channel of -1 means that the source has none.
    EXPECT_EQ(later->channel(), -1);
    later->object().setActive(true);
    EXPECT_TRUE(audio.channelOpen(later->channel()));

    // Taking the component off closes its channel too.
    int laterChannel = later->channel();
    later->object().removeComponent(later);
    EXPECT_FALSE(audio.channelOpen(laterChannel));
}

TEST_F(SoundFixture, PlayPassesClipVolumeLoopAndPosition) {
    auto* s = source("gameover");
    s->setVolume(0.7f);
    s->setPlayPosition(0.3f);
    s->play();
    auto* music = source("theme");
    music->setLoop(true);
    music->play();
    ASSERT_EQ(audio.plays().size(), 2u);
    const auto& once = audio.plays()[0];
    EXPECT_EQ(once.channel, s->channel());
    EXPECT_EQ(once.clip, "gameover");
    EXPECT_FLOAT_EQ(once.volume, 0.7f);
    EXPECT_FLOAT_EQ(once.position, 0.3f);
    EXPECT_FALSE(once.loop);
    EXPECT_TRUE(audio.plays()[1].loop);
    EXPECT_EQ(audio.plays()[1].channel, music->channel());
    EXPECT_NE(s->channel(), music->channel());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundFixture, NewPlayCutsOffTheOldOneOnTheSameChannel) {
    audio.addClip("shot", 1.0);
    audio.addClip("hit", 1.0);
    auto* s = source("shot");
    s->play();
    audio.advance(0.6);
    s->setClip("hit");
    s->play();
    EXPECT_EQ(audio.channelClip(s->channel()), "hit");
    ASSERT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].channel, audio.plays()[1].channel);
    // The new clip starts over: it still runs after the old one would have ended.
    audio.advance(0.6);
    EXPECT_TRUE(s->isPlaying());
    // "hit" started from 0 at the second play, so it now stands at 0.6 + 0.5 = 1.1 s, past its 1.0
    // s.
    audio.advance(0.5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->playCount(), 2);
}

TEST_F(SoundFixture, VolumeZeroKeepsPlaying) {
    auto* music = source("theme");
    music->setLoop(true);
    music->setVolume(0.3f);
    music->play();
    // Drops the entries made by the set-up, so that what follows counts only the switch to zero
    // and back. The channel keeps playing.
    audio.clearRecord();
    music->setVolume(0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(audio.stopCount(), 0);
    EXPECT_FLOAT_EQ(audio.channelVolume(music->channel()), 0);
    music->setVolume(0.3f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(audio.plays().empty());  // switching back on does not restart it
    ASSERT_EQ(audio.volumeChanges().size(), 2u);
    EXPECT_FLOAT_EQ(audio.volumeChanges()[0].volume, 0);
    EXPECT_FLOAT_EQ(audio.volumeChanges()[1].volume, 0.3f);
}

TEST_F(SoundFixture, VolumeIsKeptWithinZeroAndOne) {
    struct Case {
        float asked, kept;
    };
    // -0.5 becomes 0 and 3 becomes 1. The backend must get the limited value as well, not the one
    // asked for.
    for (Case c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{3, 1}}) {
        auto* s = source("click");
        s->setVolume(c.asked);
        EXPECT_FLOAT_EQ(s->volume(), c.kept);
        EXPECT_FLOAT_EQ(audio.channelVolume(s->channel()), c.kept);
    }
}

TEST_F(SoundFixture, LoopOutlastsItsClipAndOneShotEnds) {
    audio.addClip("ding", 0.5);
    auto* once = source("ding");
    auto* looped = source("ding");
    looped->setLoop(true);
    once->play();
    looped->play();
    // Two seconds are four lengths of the 0.5 s clip.
    audio.advance(2.0);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    looped->stop();
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(SoundFixture, DisablingStopsAndPlayOnEnableStartsAgain) {
    // The object starts inactive so that playOnEnable and the loop are set before the source is
    // enabled for the first time.
    auto* s = world.createObject("speaker", nullptr, false)->addComponent<SoundSource>("theme");
    s->playOnEnable = true;
    s->setLoop(true);
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    // One play came from activating the object, the other from enabling the component again.
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(SoundFixture, PlayOnAnInactiveObjectIsRefused) {
    auto* s = source("click");
    s->object().setActive(false);
    s->play();
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_FALSE(s->isPlaying());
    // A refused play is not counted, unlike one made without any backend.
    EXPECT_EQ(s->playCount(), 0);
    EXPECT_EQ(warningsAbout("cannot play"), 1);
}

TEST_F(SoundFixture, MissingClipsAreWarnedOnceAndDoNotPlay) {
    // The recording backend takes any name by default, so this has to be switched off before a
    // clip can be missing.
    audio.setAcceptAllClips(false);
    audio.addClip("known");
    auto* s = source("unknown");
    s->play();
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(warningsAbout("\"unknown\""), 1);
    auto* empty = source("");
    empty->play();
    empty->play();
    EXPECT_EQ(warningsAbout("no clip"), 1);
    // Having warned about one clip does not block the source: it plays as soon as it has a clip
    // the backend knows.
    s->setClip("known");
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundFixture, WithoutABackendTheSourceKeepsItsOwnState) {
    // The backend goes before the source is created, so the source never gets a channel.
    world.setService<AudioBackend>(nullptr);
    auto* s = source("click");
    EXPECT_EQ(s->channel(), -1);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playCount(), 1);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(audio.plays().empty());
}

TEST_F(SoundFixture, ABackendThatChangesIsNeverCalledThroughAnOldChannel) {
    // Created while the first backend is registered, so the channel it holds belongs to that one.
    auto* s = source("click");
    RecordingAudio& second = other;
    world.setService<AudioBackend>(&second);
    s->setVolume(0.5f);  // belongs to the old backend's channel: not sent anywhere
    EXPECT_TRUE(audio.volumeChanges().empty());
    EXPECT_TRUE(second.volumeChanges().empty());
    // Playing goes to the new backend and takes along the 0.5 that the source kept for itself.
    s->play();
    ASSERT_EQ(second.plays().size(), 1u);
    EXPECT_FLOAT_EQ(second.plays()[0].volume, 0.5f);
    EXPECT_TRUE(audio.plays().empty());
}

// A host that dies before the world takes its backend out of the services;
// the world's teardown must then leave the dead backend alone.
TEST(SoundTeardown, WorldTeardownClosesChannelsOnlyOnTheLiveBackend) {
    RecordingAudio audio;
    {
        World world;
        world.setService<AudioBackend>(&audio);
        world.createObject("a")->addComponent<SoundSource>("click");
    }
    EXPECT_EQ(audio.openChannelCount(), 0);

    {
        World world;
        world.setService<AudioBackend>(&audio);
        world.createObject("b")->addComponent<SoundSource>("click");
        world.setService<AudioBackend>(nullptr);
    }
    // The first world left no channel open, so this one is the second world's. It stays open
    // because the teardown did not call a backend that was no longer registered.
    EXPECT_EQ(audio.openChannelCount(), 1);
}
