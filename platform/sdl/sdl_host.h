#pragma once
// The desktop host: a window, its drawing and sound, and the frame loop that
// turns SDL events into the world's input and steps the world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_graphics.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

struct SdlHostOptions {
    std::string title = "Clockhop";
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;  // desktop full screen
    bool vsync = true;
    int frames = 0;  // frames to run before the loop ends by itself; 0: until the game quits
    // The world steps in frames of one length (the display's refresh interval), as many as the
    // real time asks for, so that a run is a row of equal frames that a replay can repeat.
    // Otherwise each step is the real time since the last one.
    bool equalFrames = false;
    // Takes "--fullscreen" and "--windowed"; false for anything else.
    bool applyArgument(std::string_view arg);
};

class SdlHost {
public:
    // Nothing opens until open(); the world must outlive the host.
    explicit SdlHost(World& world, SdlHostOptions options = {});
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window, its renderer and the sound device, loads the art from
    // world.resourceDir and hands the world its Graphics, AudioBackend and
    // Renderer services and its platform calls. False with *error when no
    // window can be made; sound never makes it fail.
    bool open(std::string* error = nullptr);
    // Runs frames until the game quits, the window is closed or the frames asked
    // for in the options have run.
    void run();
    // One frame: events, then a step of the real time since the last frame
    // (at most maxFrameTime). False once the loop should end.
    bool runFrame();
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    bool focused() const { return focused_; }

    // Called when the window loses or regains the player's attention (focus,
    // minimising, the app going to the background). Sound is muted meanwhile.
    std::function<void(bool focused)> onFocusChanged;

    float maxFrameTime = 0.1f;
    // Game controllers open now (they come and go while the game runs).
    int controllersOpen() const;
    // The shortest a frame may take: the display's refresh interval, or the
    // target frame rate's where that is longer. Vsync paces the frames when it
    // works; this keeps a loop without it from drawing as fast as it can.
    double frameInterval() const;
    // The length of each step with equalFrames: the display's refresh interval.
    float equalFrameTime() const;

    // For the end of the process, once everything is saved: the sound stops now and its device
    // is not closed (closing waits for SDL's audio thread to play out its buffer, some 50 ms
    // after the last frame). The host goes on working, silent.
    void leaveSoundForExit();

    World& world() { return world_; }
    Renderer& renderer() { return renderer_; }
    SdlGraphics* graphics() { return graphics_.get(); }
    SdlAudio* audio() { return audio_.get(); }
    SDL_Window* window() { return window_; }

private:
    struct Controllers;  // the open controllers, by their instance ids
    void handle(const SDL_Event& e);
    void handleController(const SDL_Event& e);
    void setFocused(bool on);
    Vec2 toPixels(float windowX, float windowY) const;

    World& world_;
    SdlHostOptions options_;
    Renderer renderer_{nullptr};
    std::unique_ptr<SdlGraphics> graphics_;
    std::unique_ptr<SdlAudio> audio_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    bool quitting_ = false;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    long long primaryFinger_ = -1;
    bool fingerDown_ = false;
    unsigned long long lastCounter_ = 0;
    double owed_ = 0;         // equalFrames: real time not yet stepped
    bool inputTaken_ = true;  // equalFrames: the last frame stepped, so its input was seen
    std::unique_ptr<Controllers> controllers_;
    int refreshRate_ = 60;           // the display's, in frames a second
    bool reportFirstFrame_ = false;  // CLOCKHOP_REPORT_FIRST_FRAME set: say when it is shown
    bool reportLastFrame_ = false;   // CLOCKHOP_REPORT_LAST_FRAME set: say when the last one was
    std::uint64_t framesRun_ = 0;
};

}  // namespace eng
