#pragma once
// Runs the world with no window and no sound device: the same frames as the
// desktop, a fixed frame time, sounds recorded, screenshots on request.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "platform/headless/offscreen_graphics.h"

namespace eng {

struct HeadlessOptions {
    float dt = 1.0f / 60.0f;  // seconds per frame
    int width = 1920;         // the screen the frames pretend to have
    int height = 1080;
    // Make the offscreen drawing at once (so text can be measured from the
    // start); otherwise it is made by the first screenshot. Its art is loaded
    // again when world.resourceDir changes.
    bool graphics = false;
    // Draw every frame, not only for screenshots (slower; shows drawing faults).
    bool drawEveryFrame = false;
    // Let every clip name play; the clips found in resourceDir/sound are known
    // either way, with their lengths (read again when resourceDir changes).
    bool acceptAllClips = true;
    // What draws the screenshots (and measures text when `graphics` is set); without
    // it, a screenshot fails and text is measured without fonts.
    OffscreenFactory offscreen;
};

class HeadlessHost {
public:
    // Hands the world its AudioBackend and Renderer services (and Graphics once
    // there is one) and its platform calls; the world must outlive the host.
    explicit HeadlessHost(World& world, HeadlessOptions options = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // One frame of the frame time. Input given to world.input() before it is
    // seen by this frame; the host clears the per-frame input afterwards.
    void step();
    void runFrames(int frames);
    // Frames of the frame time until at least this much time has passed.
    void runSeconds(double seconds);

    // Draws the current frame (sprites, layers, the last GUI pass) offscreen
    // and writes it as a PNG. False with *error when it cannot.
    bool screenshot(const std::string& path, std::string* error = nullptr);

    World& world() { return world_; }
    RecordingAudio& audio() { return audio_; }
    Renderer& renderer() { return renderer_; }
    // The offscreen drawing, or nullptr before there is one (or when it failed).
    Graphics* graphics() { return graphics_ ? &graphics_->graphics() : nullptr; }
    const HeadlessOptions& options() const { return options_; }

    // What the game asked of the platform.
    bool quitRequested() const { return quit_; }
    bool fullscreen() const { return fullscreen_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    // What openUrl answers.
    bool urlsOpen = true;

private:
    bool makeGraphics(std::string* error);
    void learnClips();
    void followResourceDir();

    World& world_;
    HeadlessOptions options_;
    RecordingAudio audio_;
    Renderer renderer_{nullptr};
    std::unique_ptr<OffscreenGraphics> graphics_;
    bool graphicsFailed_ = false;
    std::string graphicsError_;
    bool quit_ = false;
    bool fullscreen_ = false;
    std::vector<std::string> urls_;
    std::string clipsFrom_;
    std::string graphicsFrom_;
};

}  // namespace eng
