/*
 * Ties SDL to the world: SDL events become the world's input, and elapsed time becomes calls to
 * its step. The open step starts video, then the window, graphics and sound in that order, and
 * lends the world pointers and callbacks that the destructor takes back. Each pass of the loop
 * measures the time, works out how many steps it is worth, drains the event queue, steps, then
 * sleeps out what is left of the frame. The quitting flag, set by events, by the world or by an
 * error, ends the loop. Pointer positions are turned into output pixels before the world sees
 * them.
 */
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <map>

namespace eng {

// Each match simply overwrites the setting, so when both switches are given the last one wins. An
// unknown argument changes nothing.
bool SdlHostOptions::applyArgument(std::string_view arg) {
    if (arg == "--fullscreen") {
        fullscreen = true;
        return true;
    }
    if (arg == "--windowed") {
        fullscreen = false;
        return true;
    }
    return false;
}

// Both maps are keyed by SDL's instance id, which stays the same while a controller is connected.
// The sticks keep the last position of each, because SDL reports one axis per event. The pads are
// closed before the subsystem that owns them is shut down.
struct SdlHost::Controllers {
    bool started = false;
    std::map<SDL_JoystickID, SDL_GameController*> open;
    std::map<SDL_JoystickID, Vec2> sticks;
    ~Controllers() {
        for (auto& [id, pad] : open) SDL_GameControllerClose(pad);
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};

SdlHost::SdlHost(World& world, SdlHostOptions options)
    : world_(world), options_(std::move(options)), controllers_(std::make_unique<Controllers>()) {}

int SdlHost::controllersOpen() const { return int(controllers_->open.size()); }

// The order matters: first the world lets go of the host's objects, then those objects are
// destroyed, then the window they draw to, and SDL video last.
SdlHost::~SdlHost() {
    // The world may outlive the host: take back everything handed to it.
    world_.removeSystem(&renderer_);
    // A service is cleared only while it is still the one this host set, so a replacement
    // installed later by someone else stays in place.
    if (world_.service<Graphics>() == graphics_.get()) world_.setService<Graphics>(nullptr);
    if (world_.service<AudioBackend>() == audio_.get()) world_.setService<AudioBackend>(nullptr);
    if (world_.service<Renderer>() == &renderer_) world_.setService<Renderer>(nullptr);
    // These callbacks were made in open(), and two of them capture this host; left in the world
    // they would call into a destroyed object.
    world_.platform().quit = nullptr;
    world_.platform().openUrl = nullptr;
    world_.platform().setFullscreen = nullptr;
    renderer_.setGraphics(nullptr);
    controllers_.reset();
    audio_.reset();
    graphics_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::leaveSoundForExit() {
    if (audio_) audio_->leaveDeviceForExit();
}

// Returning early on a failure cleans up nothing here: whatever was started stays recorded in the
// members, and the destructor releases it.
bool SdlHost::open(std::string* error) {
    // Stores the reason when the caller wants one and yields false, so each failure below is a
    // single return.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (window_) return true;
    // Hints are set before the things that read them: orientation before the window exists, scale
    // quality before textures are created.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Touches arrive as touches only, and the mouse as the mouse only.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    // Set only after SDL video has started, so that the destructor shuts down just what this host
    // started.
    videoStarted_ = true;
    // Controllers plugged in now or later arrive as device-added events; without them the game
    // still runs on the pointer and the keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllers_->started = true;
    else
        world_.log().warn(std::string("no game controllers: ") + SDL_GetError());

    // With high DPI allowed, the drawing output can have more pixels than the window has
    // coordinates; toPixels() makes up the difference for the mouse.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 180);
    fullscreen_ = options_.fullscreen;

    std::string why;
    graphics_ = SdlGraphics::createForWindow(window_, options_.vsync, &why);
    if (!graphics_) return fail(why);
    // Connected before the resources load, so that warnings raised while loading reach the log.
    graphics_->onWarning = [this](const std::string& line) { world_.log().warn(line); };
    graphics_->loadResources(world_.resourceDir);
    audio_ = std::make_unique<SdlAudio>(world_.resourceDir + "/sound",
                                        [this](const std::string& line) { world_.log().warn(line); });
    world_.log().info("drawing with " + graphics_->rendererName() + "; sound: " + audio_->status());

    renderer_.setGraphics(graphics_.get());
    world_.setService<Graphics>(graphics_.get());
    world_.setService<AudioBackend>(audio_.get());
    world_.setService<Renderer>(&renderer_);
    world_.addSystem(&renderer_);
    // The camera takes the size of the output in pixels, not the window size from the options,
    // which is in screen coordinates.
    world_.camera().pixelWidth = graphics_->outputWidth();
    world_.camera().pixelHeight = graphics_->outputHeight();

    SDL_DisplayMode mode;
    // SDL gives a negative index when it cannot tell the display, and then the first display is
    // asked. A refresh rate of 0 means unknown; the default of 60 stays in that case.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;
    // Only the presence of the variable counts: setting it to 0 turns the report on as well.
    reportFirstFrame_ = SDL_getenv("CLOCKHOP_REPORT_FIRST_FRAME") != nullptr;
    reportLastFrame_ = SDL_getenv("CLOCKHOP_REPORT_LAST_FRAME") != nullptr;

    world_.platform().quit = [this] { quit(); };
    world_.platform().openUrl = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    world_.platform().setFullscreen = [this](bool on) { setFullscreen(on); };
    return true;
}

void SdlHost::run() {
    if (!window_) return;
    // Forgets the previous time stamp, so that time spent before the loop, such as loading, is not
    // counted as the first frame.
    lastCounter_ = 0;
    while (runFrame()) {
        // The count runs over the host's whole life and is not reset here, so frames run earlier
        // through runFrame() count towards the limit.
        if (options_.frames > 0 && framesRun_ >= std::uint64_t(options_.frames)) break;
    }
    if (reportLastFrame_) {
        // Wall-clock time, so that whoever launched the game can tell how long quitting took.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "clockhop: last frame presented at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                     now.tv_nsec);
    }
}

double SdlHost::frameInterval() const {
    // A target of 0 or less sets no limit. While minimised the rate is at most 30: a target of 60
    // or 0 becomes 30, one of 20 stays 20.
    int target = world_.time().targetFrameRate;
    // A minimised window presents nothing, so vsync cannot pace it.
    if (minimised_) target = target > 0 ? std::min(target, 30) : 30;
    // The longer interval wins. On a 60 Hz display a target of 30 gives 33.3 ms, while a target of
    // 120 still gives 16.7 ms.
    double interval = 1.0 / std::max(1, refreshRate_);
    if (target > 0) interval = std::max(interval, 1.0 / target);
    return interval;
}

// The rate is held between 30 and 240, so a 24 Hz display steps by 1/30 s and a 360 Hz one by
// 1/240 s. This bounds the step length only; frameInterval() uses the rate as reported.
float SdlHost::equalFrameTime() const { return 1.0f / float(std::clamp(refreshRate_, 30, 240)); }

bool SdlHost::runFrame() {
    if (!window_ || quitting_) return false;
    const double frequency = double(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    // The first frame has no earlier time stamp to measure from and counts as 1/60 s.
    float dt = lastCounter_ == 0 ? 1.0f / 60.0f : float(double(start - lastCounter_) / frequency);
    // After a long stall, such as a dragged window or a debugger stop, the world moves on by at
    // most maxFrameTime instead of jumping ahead.
    dt = std::clamp(dt, 0.0f, maxFrameTime);
    lastCounter_ = start;

    // With equal frames: how many steps the real time asks for. A frame within a tenth of the
    // step is one step (vsync's jitter); time owed beyond four steps is let go.
    int steps = 1;
    float stepTime = dt;
    // At 60 Hz a step is 16.7 ms. A frame of 17.5 ms counts as exactly one step, so jitter never
    // builds up. One of 33.3 ms gives two steps, and one of 100 ms is cut to 66.7 ms, four steps.
    // Two frames of 10 ms give no step, then one, with 3.3 ms carried over.
    if (options_.equalFrames) {
        stepTime = equalFrameTime();
        owed_ += std::fabs(dt - stepTime) < 0.1f * stepTime ? double(stepTime) : double(dt);
        owed_ = std::min(owed_, 4.0 * double(stepTime));
        // The added microsecond keeps rounding from turning a whole step into none. It can leave
        // the debt a hair below zero after the subtraction, which is why that is reset to 0 below.
        steps = int((owed_ + 1e-6) / double(stepTime));
        owed_ -= double(steps) * double(stepTime);
        if (owed_ < 0) owed_ = 0;
    }
    // The input gathered since the last step goes to the next one.
    if (inputTaken_) world_.input().beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // A quit found among the events ends the loop at once, without another step of the world.
    if (quitting_) return false;
    // When no step runs, the next call skips beginFrame() and adds its events to these, so a press
    // that falls between two steps is not lost.
    inputTaken_ = steps > 0;

    try {
        // Events were polled once for the whole frame. Each further step opens a new input frame
        // of its own without polling again, so it receives no new events.
        for (int i = 0; i < steps; ++i) {
            if (i > 0) world_.input().beginFrame();
            world_.step(stepTime);
        }
    } catch (const std::exception& ex) {
        // An error in a step ends the game in an orderly way: it is logged, the loop stops, and
        // the failed frame is not counted. Only exceptions derived from std::exception are caught.
        world_.log().warn(std::string("the frame stopped on an error: ") + ex.what());
        quitting_ = true;
        return false;
    }

    // Counts passes of the loop, including those in which equal frames called for no step.
    ++framesRun_;
    if (reportFirstFrame_ && framesRun_ == 1) {
        // Wall-clock time, so that whoever launched the game can tell how long it took.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "clockhop: first frame presented at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                     now.tv_nsec);
    }

    // Vsync paces the frames when present waits for it; where it does not (no
    // vsync, a driver that ignores it, a minimised window) the loop sleeps out
    // the rest of the display's refresh interval, never running faster than
    // the target frame rate.
#ifndef __EMSCRIPTEN__
    double spent = double(SDL_GetPerformanceCounter() - start) / frequency;
    // If the work took 4 ms of a 16.7 ms interval, 12.7 ms remain and the cast cuts that to a 12
    // ms sleep. Waits of a millisecond or less, or negative ones after a slow frame, are skipped.
    double wait = frameInterval() - spent;
    if (wait > 0.001) SDL_Delay(Uint32(wait * 1000.0));
#endif
    // In a browser the page calls each frame when the display is ready for one.
    return !quitting_;
}

void SdlHost::setFullscreen(bool on) {
    // Before the window exists the wish is only stored, and open() applies it through the window
    // flags.
    if (!window_) {
        options_.fullscreen = on;
        return;
    }
    // The flag follows only a switch that worked, so F11 toggles from the state the window is
    // really in.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
    else
        world_.log().warn(std::string("cannot switch full screen: ") + SDL_GetError());
}

void SdlHost::setFocused(bool on) {
    // One change can arrive as several events, for example minimised and focus lost; only the
    // first mutes the sound and calls the listener.
    if (on == focused_) return;
    focused_ = on;
    if (audio_) audio_->setMuted(!on);
    if (onFocusChanged) onFocusChanged(on);
}

Vec2 SdlHost::toPixels(float windowX, float windowY) const {
    // Mouse positions come in window coordinates; on high-DPI screens the
    // renderer's output has more pixels than the window has coordinates.
    int ww = 1, wh = 1;
    // A window of 1280x720 with an output of 2560x1440 doubles both coordinates: (100, 50) becomes
    // (200, 100). The divisor is at least 1, in case the window reports a size of zero.
    SDL_GetWindowSize(window_, &ww, &wh);
    int ow = graphics_ ? graphics_->outputWidth() : ww, oh = graphics_ ? graphics_->outputHeight() : wh;
    return {windowX * float(ow) / float(std::max(1, ww)), windowY * float(oh) / float(std::max(1, wh))};
}

// Keys not listed still reach the input, as Key::Other. SDLK_AC_BACK is the back button on
// Android, treated like Escape. These are key codes, not positions, so P follows the keyboard
// layout.
static Key keyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_F11:
            return Key::F11;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_p:
            return Key::P;
        default:
            return Key::Other;
    }
}

static PadButton padButtonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Select;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return PadButton::Other;
    }
}

void SdlHost::handleController(const SDL_Event& e) {
    Input& in = world_.input();
    Controllers& pads = *controllers_;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is the device index here; the other events name the instance id.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                world_.log().warn(std::string("cannot open a game controller: ") + SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // The same controller can be announced more than once; the second handle is given back
            // and the world hears of one connection only.
            if (pads.open.count(id) != 0) {
                SDL_GameControllerClose(pad);  // already open: each open adds a reference
                break;
            }
            pads.open[id] = pad;
            in.padConnected();
            // SDL may return null for the name, which must not reach the string.
            const char* name = SDL_GameControllerName(pad);
            world_.log().info(std::string("game controller connected: ") + (name ? name : "unnamed"));
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            // A controller that never opened is not in the map, so its removal is not reported to
            // the input.
            auto it = pads.open.find(e.cdevice.which);
            if (it == pads.open.end()) break;
            SDL_GameControllerClose(it->second);
            pads.open.erase(it);
            pads.sticks.erase(e.cdevice.which);
            in.padDisconnected();
            world_.log().info("game controller disconnected");
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b = padButtonOf(e.cbutton.button);
            // Unlike unknown keys, unknown pad buttons are dropped here.
            if (b == PadButton::Other) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                in.padDown(b);
            else
                in.padUp(b);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Only the left stick is used; the right stick and the triggers are axes too and are
            // ignored.
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            // The event carries one axis, so the other is taken from the stored position and the
            // input gets the full vector each time.
            Vec2& stick = pads.sticks[e.caxis.which];
            // The axis runs from -32768 to 32767, so the lowest value would come out just below -1
            // without the clamp. No dead zone is applied here.
            const float v = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = v;
            in.padStick(stick);
            break;
        }
        default:
            break;
    }
}

void SdlHost::handle(const SDL_Event& e) {
    Input& in = world_.input();
    switch (e.type) {
        case SDL_QUIT:
            quitting_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            setFocused(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setFocused(true);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    setFocused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    setFocused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    setFocused(false);
                    break;
                // Only the frame rate limit for a minimised window is lifted; sound and focus
                // return with the focus event.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
#ifdef __EMSCRIPTEN__
                // The page hidden (another tab, the phone's home screen) is a window put away.
                case SDL_WINDOWEVENT_HIDDEN:
                    setFocused(false);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    setFocused(true);
                    break;
#endif
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // A held key makes SDL repeat the event; only the first press is passed on.
            if (e.key.repeat) break;
            in.keyDown(keyOf(e.key.keysym.sym));
            // F11 has already gone to the input as a key by now; the switch comes on top of that.
            if (e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen_);
            break;
        case SDL_KEYUP:
            in.keyUp(keyOf(e.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events are also ignored while a finger is down, so that the single pointer is
            // not driven from two places.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            in.pointerDown(toPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
            in.pointerUp(toPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            in.pointerMove(toPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            handleController(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The counterpart of the SDL_TOUCH_MOUSEID tests above: touches that SDL makes up from
            // the mouse are skipped, since the mouse is already handled.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // The first finger down is the pointer until it lifts; others are ignored.
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                primaryFinger_ = e.tfinger.fingerId;
            } else if (!fingerDown_ || e.tfinger.fingerId != primaryFinger_) {
                break;
            }
            float ow = float(graphics_ ? graphics_->outputWidth() : 1);
            float oh = float(graphics_ ? graphics_->outputHeight() : 1);
            // Finger positions are fractions of the window from 0 to 1, so they scale by the
            // output size directly, without toPixels(): (0.5, 0.25) on 1920x1080 is (960, 270).
            Vec2 at{e.tfinger.x * ow, e.tfinger.y * oh};
            if (e.type == SDL_FINGERDOWN) {
                in.pointerDown(at);
            } else if (e.type == SDL_FINGERMOTION) {
                in.pointerMove(at);
            } else {
                in.pointerUp(at);
                // Frees the pointer for the next finger that goes down. A finger already resting
                // on the screen does not take over.
                fingerDown_ = false;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace eng
