/*
 * Passes play, stop and volume requests to a channel of the world's current AudioBackend, and
 * keeps its own state for when there is none. Only backend() opens a channel, from onCreate() and
 * again from play(). The other methods compare channelOwner_ with the current service first, so a
 * replaced backend is not called.
 */
#include "engine/audio/sound_source.h"

#include "engine/core/world.h"

namespace eng {

SoundSource::SoundSource(std::string clip, float volume, bool loop) : clip_(std::move(clip)), loop_(loop) {
    // The owner is still null here, so this only clamps and stores the volume without asking for
    // the world.
    setVolume(volume);
}

SoundSource::~SoundSource() {
    // The world may be tearing down; the host clears its backend service first
    // when the backend dies before the world, so a stale channel is never touched.
    closeChannel();
}

AudioBackend* SoundSource::backend() {
    AudioBackend* current = world().service<AudioBackend>();
    if (current != channelOwner_) {
        // The backend changed (or went away): the old channel went with it.
        channel_ = -1;
        channelOwner_ = nullptr;
        if (current) {
            channel_ = current->openChannel();
            // A refused channel leaves the owner null, so the next play() tries to open one again.
            if (channel_ >= 0) channelOwner_ = current;
        }
    }
    return channelOwner_;
}

void SoundSource::closeChannel() {
    if (channelOwner_ && channelOwner_ == world().service<AudioBackend>() && channel_ >= 0)
        channelOwner_->closeChannel(channel_);
    // With the owner cleared, the destructor's call after onDestroy() does nothing.
    channel_ = -1;
    channelOwner_ = nullptr;
}

void SoundSource::setVolume(float volume) {
    volume_ = clamp01(volume);
    if (channelOwner_ && channelOwner_ == world().service<AudioBackend>()) channelOwner_->setVolume(channel_, volume_);
}

void SoundSource::play() {
    if (!isActiveAndEnabled()) {
        world().log().warn("sound on " + object().name() + " cannot play while it is disabled or inactive");
        return;
    }
    if (clip_.empty()) {
        if (!warnedNoClip_) world().log().warn("sound on " + object().name() + " has no clip to play");
        warnedNoClip_ = true;
        return;
    }
    // Counted before the backend is asked, so a play with no backend or a refused clip counts too.
    ++playCount_;
    playing_ = true;
    if (AudioBackend* b = backend()) {
        if (!b->play(channel_, clip_, loop_, volume_, position_)) {
            // Only the last refused name is remembered: A, A warns once, but A, B, A warns three
            // times.
            if (warnedClip_ != clip_) world().log().warn("no sound clip named \"" + clip_ + "\"");
            warnedClip_ = clip_;
        }
    }
}

void SoundSource::stop() {
    playing_ = false;
    if (channelOwner_ && channelOwner_ == world().service<AudioBackend>()) channelOwner_->stop(channel_);
}

bool SoundSource::isPlaying() const {
    // The backend's answer wins because it knows when a one-shot has ended; playing_ stays true
    // until stop().
    if (channelOwner_ && channelOwner_ == world().service<AudioBackend>()) return channelOwner_->isPlaying(channel_);
    return playing_;
}

void SoundSource::onCreate() { backend(); }

void SoundSource::onEnable() {
    if (playOnEnable) play();
}

void SoundSource::onDisable() { stop(); }

void SoundSource::onDestroy() {
    stop();
    closeChannel();
}

}  // namespace eng
