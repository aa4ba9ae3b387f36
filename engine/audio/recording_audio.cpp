/*
 * Stands in for a sound device with a table of channels whose clips move forward only when
 * advance() is called. play() turns away an unknown channel or clip before it changes or records
 * anything, so the kept events are accepted requests only. Muting holds the clips where they are
 * and leaves each channel's playing state alone.
 */
#include "engine/audio/recording_audio.h"

#include <utility>

namespace eng {

namespace {

template <typename Event>
void keep(std::deque<Event>& events, Event e) {
    // Dropping the oldest first holds the list at 64: the 65th event pushes out the first, while
    // the callers' counters go on.
    if (events.size() >= RecordingAudio::kKeptEvents) events.pop_front();
    events.push_back(std::move(e));
}

}  // namespace

void RecordingAudio::addClip(const std::string& clip, double lengthSeconds) {
    // A negative length is stored as 0, which advance() and play() both take as a clip with no
    // known end.
    lengths_[clip] = lengthSeconds > 0 ? lengthSeconds : 0;
}

void RecordingAudio::advance(double seconds) {
    if (muted_ || seconds <= 0) return;
    for (auto& [id, ch] : channels_) {
        if (!ch.playing) continue;
        ch.at += seconds;
        auto it = lengths_.find(ch.clip);
        double length = it == lengths_.end() ? 0 : it->second;
        if (length <= 0) continue;
        // Subtracting whole lengths keeps the remainder: a 2-second loop at 1.5 advanced by 5
        // reaches 6.5 and wraps to 0.5.
        if (ch.loop) {
            while (ch.at >= length) ch.at -= length;
        } else if (ch.at >= length) {
            ch.playing = false;
        }
    }
}

// Channels and clip lengths stay, so sounds go on playing across a clear.
void RecordingAudio::clearRecord() {
    plays_.clear();
    volumeChanges_.clear();
    playCount_ = volumeChangeCount_ = 0;
    stops_ = 0;
}

bool RecordingAudio::channelOpen(int channel) const { return channels_.count(channel) != 0; }

int RecordingAudio::openChannelCount() const { return int(channels_.size()); }

float RecordingAudio::channelVolume(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? 0.0f : it->second.volume;
}

std::string RecordingAudio::channelClip(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? std::string() : it->second.clip;
}

int RecordingAudio::openChannel() {
    // Channel numbers are never reused, so a stale one is always noticed.
    int id = nextChannel_++;
    channels_[id] = Channel{};
    return id;
}

void RecordingAudio::closeChannel(int channel) { channels_.erase(channel); }

bool RecordingAudio::play(int channel, const std::string& clip, bool loop, float volume, float position) {
    auto it = channels_.find(channel);
    if (it == channels_.end() || !hasClip(clip)) return false;
    Channel& ch = it->second;
    ch.clip = clip;
    ch.loop = loop;
    ch.volume = volume;
    ch.at = position;
    auto len = lengths_.find(clip);
    // Starting past the end of a one-shot clip plays nothing.
    ch.playing = loop || len == lengths_.end() || len->second <= 0 || position < len->second;
    // A one-shot started past its end is still recorded and returns true, though the channel is
    // not playing.
    keep(plays_, Play{channel, clip, loop, volume, position});
    ++playCount_;
    return true;
}

void RecordingAudio::stop(int channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    ++stops_;
    it->second.playing = false;
}

void RecordingAudio::setVolume(int channel, float volume) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    it->second.volume = volume;
    keep(volumeChanges_, VolumeChange{channel, volume});
    ++volumeChangeCount_;
}

bool RecordingAudio::isPlaying(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.playing;
}

bool RecordingAudio::hasClip(const std::string& clip) const {
    // An empty name is refused even when every clip is accepted.
    return !clip.empty() && (acceptAll_ || lengths_.count(clip) != 0);
}

}  // namespace eng
