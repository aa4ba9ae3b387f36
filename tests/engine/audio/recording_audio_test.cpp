/*
 * Checks the audio backend that makes no sound but records what it was asked to do. The tests play
 * clips on numbered channels and move time by hand with advance(), so the end of a clip falls at
 * an exact moment and needs no sound device. What a channel is doing and what the record remembers
 * are separate: the record can be cleared or run full while the channels go on.
 */
#include <gtest/gtest.h>

#include "engine/audio/recording_audio.h"

using namespace eng;

TEST(RecordingAudio, ChannelsAreNeverReusedAndClosedOnesRefusePlays) {
    RecordingAudio audio;
    int a = audio.openChannel();
    audio.closeChannel(a);
    int b = audio.openChannel();
    // A caller that still holds the closed id must not reach somebody else's channel through it.
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.play(a, "click", false, 1, 0));
    EXPECT_FALSE(audio.isPlaying(a));
    EXPECT_TRUE(audio.play(b, "click", false, 1, 0));
    // The refused play on the closed channel leaves no entry; only the accepted one is recorded.
    EXPECT_EQ(audio.plays().size(), 1u);
}

TEST(RecordingAudio, KnownLengthsEndOneShotsAndWrapLoops) {
    struct Case {
        const char* name;
        bool loop;
        float position;
        double advance;
        bool playing;
    };
    // The clip lasts 1.0 s. A one-shot started at 0.5 and advanced by 0.6 stands at 1.1 and has
    // ended, and standing at exactly 1.0 counts as ended too. The loop has wrapped ten times by
    // 10.25 and goes on.
    const Case cases[] = {
        {"one-shot before its end", false, 0, 0.9, true},
        {"one-shot at its end", false, 0, 1.0, false},
        {"one-shot started part-way", false, 0.5f, 0.6, false},
        {"one-shot started past its end", false, 2, 0, false},
        {"loop long after", true, 0, 10.25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAudio audio(false);
        audio.addClip("one-second", 1.0);
        int ch = audio.openChannel();
        ASSERT_TRUE(audio.play(ch, "one-second", c.loop, 1, c.position));
        audio.advance(c.advance);
        EXPECT_EQ(audio.isPlaying(ch), c.playing);
    }
}

TEST(RecordingAudio, MutedTimeDoesNotCount) {
    RecordingAudio audio;
    audio.addClip("beep", 1.0);
    int ch = audio.openChannel();
    audio.play(ch, "beep", false, 1, 0);
    audio.setMuted(true);
    // Five seconds would end the 1 s clip if muted time counted.
    audio.advance(5);
    EXPECT_TRUE(audio.isPlaying(ch));
    audio.setMuted(false);
    audio.advance(1);
    EXPECT_FALSE(audio.isPlaying(ch));
}

TEST(RecordingAudio, ClipsAreAcceptedAsConfigured) {
    RecordingAudio all(true), some(false);
    some.addClip("listed");
    EXPECT_TRUE(all.hasClip("anything"));
    // An empty name is refused even by a backend that accepts all clips.
    EXPECT_FALSE(all.hasClip(""));
    EXPECT_TRUE(some.hasClip("listed"));
    EXPECT_FALSE(some.hasClip("anything"));
    some.setAcceptAllClips(true);
    EXPECT_TRUE(some.hasClip("anything"));
}

TEST(RecordingAudio, ClearRecordForgetsHistoryButNotChannels) {
    RecordingAudio audio;
    int ch = audio.openChannel();
    audio.play(ch, "x", true, 1, 0);
    audio.setVolume(ch, 0.2f);
    audio.stop(ch);
    audio.clearRecord();
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(audio.volumeChanges().empty());
    EXPECT_EQ(audio.stopCount(), 0);
    EXPECT_TRUE(audio.channelOpen(ch));
    EXPECT_FLOAT_EQ(audio.channelVolume(ch), 0.2f);
}

// A headless run plays for hours: the record keeps counts and the latest
// events only, so it does not grow with the length of the run.
TEST(RecordingAudio, LongRunsKeepCountsAndTheLatestEventsOnly) {
    RecordingAudio audio;
    int ch = audio.openChannel();
    constexpr int kEvents = 100000;
    for (int i = 0; i < kEvents; ++i) {
        audio.play(ch, "tick", false, 1, 0);
        // The volume differs on every turn, so the value of a kept event tells which one it was.
        audio.setVolume(ch, float(i) / kEvents);
    }
    EXPECT_EQ(audio.playCount(), kEvents);
    EXPECT_EQ(audio.volumeChangeCount(), kEvents);
    ASSERT_EQ(audio.plays().size(), RecordingAudio::kKeptEvents);
    ASSERT_EQ(audio.volumeChanges().size(), RecordingAudio::kKeptEvents);
    // Oldest first, ending with the last change made.
    EXPECT_FLOAT_EQ(audio.volumeChanges().back().volume, float(kEvents - 1) / kEvents);
    EXPECT_FLOAT_EQ(audio.volumeChanges().front().volume, float(kEvents - RecordingAudio::kKeptEvents) / kEvents);
    audio.clearRecord();
    EXPECT_EQ(audio.playCount(), 0);
    EXPECT_EQ(audio.volumeChangeCount(), 0);
}
