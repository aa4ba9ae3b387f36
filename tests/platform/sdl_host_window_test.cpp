// The desktop host with a real window: run under a virtual display (xvfb-run);
// skipped where no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/sprite_view.h"
#include "fixtures.h"
#include "platform/sdl/sdl_host.h"

using namespace eng;

namespace {

// What each frame saw of the input.
struct Watcher : Component {
    // Press and release positions go into separate lists in the order the frames ran, so a test
    // can check how many there were as well as where each one fell.
    std::vector<Vec2> presses, releases;
    std::vector<Key> keys;
    std::vector<float> frameTimes;
    int frames = 0;
    // The pressed and released questions are about the current frame, so the answers are copied
    // out here, where a test can still read them once runFrame has returned. A frame adds at most
    // one press and one release, however many events came in before it.
    void onFrame(float) override {
        ++frames;
        frameTimes.push_back(world().time().unscaledDeltaTime);
        Input& in = world().input();
        if (in.pointerPressedThisFrame()) presses.push_back(in.pointerPixels());
        if (in.pointerReleasedThisFrame()) releases.push_back(in.pointerPixels());
        // Keys pressed in the same frame are stored in the order of this list, not in the order
        // they arrived. A test that cares about order therefore has to run a frame after each key.
        for (Key k : {Key::Back, Key::F11, Key::Left, Key::Right, Key::Up, Key::Down, Key::Enter, Key::Space, Key::P})
            if (in.keyPressed(k)) keys.push_back(k);
        for (PadButton b : {PadButton::A, PadButton::B, PadButton::Start, PadButton::Up, PadButton::Right})
            if (in.padPressed(b)) pads.push_back(b);
        // Counts frames in which a downward move begins. Holding the direction must not raise it
        // again.
        if (in.movePressed(Direction::Down)) ++stickDowns;
    }
    std::vector<PadButton> pads;
    int stickDowns = 0;
};

struct WindowFixture : ::testing::Test {
    fixtures::TempDir dir{"window"};
    World world;
    std::unique_ptr<SdlHost> host;
    Watcher* watcher = nullptr;
    // SetUp reads these when it builds the host, so a derived fixture can still change them in its
    // constructor.
    SdlHostOptions options{"test", 640, 360, false, false};
    // The order matters: the driver choice, the art, the fonts and the resource folder must be in
    // place before open(). When no window can be opened the skip leaves SetUp early, with watcher
    // still null. The test body then does not run, but TearDown still does.
    void SetUp() override {
        // SDL's dummy driver lets audio open on a machine with no sound device. It has to be
        // chosen before the host starts audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A plain white square of 10 by 10 pixels. The screenshot test looks for this white in the
        // middle of the picture.
        fixtures::writePng(dir / "art/dot.png", 10, 10, {255, 255, 255, 255});
        fixtures::writeText(dir / "art/sprites.json", R"({"sprites": {"dot": {}}})");
        fixtures::copyFonts(dir / "fonts");
        std::filesystem::create_directories(dir / "sound");
        world.resourceDir = dir.str();
        world.time().targetFrameRate = 0;  // no frame cap: the test runs frames as fast as it can
        host = std::make_unique<SdlHost>(world, options);
        std::string error;
        if (!host->open(&error)) GTEST_SKIP() << "no display: " << error;
        watcher = world.createObject("watcher")->addComponent<Watcher>();
        host->runFrame();  // the watcher starts
    }
    // The host goes first, while the world it was built on still exists and before its audio
    // driver choice is taken back.
    void TearDown() override {
        host.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Queues an event for the next runFrame. SDL copies it, so the local may go out of scope.
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure. The ASSERT leaves only this helper, so the test goes on after a failed
    // push.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Output pixels for each window unit, which differ on high-density displays. With a window 640
    // wide and an output 1280 wide, x is 2, so a mouse event at 100 is expected at pixel 200.
    Vec2 scale() const {
        int ww, wh;
        SDL_GetWindowSize(host->window(), &ww, &wh);
        return {float(host->graphics()->outputWidth()) / float(ww),
                float(host->graphics()->outputHeight()) / float(wh)};
    }
};

// A left button event at a place in window units. The button's state field stays zero even for a
// press, so the event type alone tells down from up. Pass SDL_TOUCH_MOUSEID as which to imitate a
// mouse event made from a touch.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Unlike the mouse, a finger's place is a fraction of the window from 0 to 1, so the expected
// pixel is the fraction times the output size, with no use of scale().
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key code is filled in. The repeat field stays zero, which makes a key-down a fresh
// press unless the caller sets it.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

}  // namespace

struct EqualFramesFixture : WindowFixture {
    // Runs before SetUp, so the host is already opened with equal frames.
    EqualFramesFixture() { options.equalFrames = true; }
};

TEST_F(EqualFramesFixture, EveryStepIsOneLengthAndATapIsSeenOnceHoweverTheRealFramesFall) {
    const float step = host->equalFrameTime();
    EXPECT_GT(step, 0.0f);
    const Uint64 begin = SDL_GetPerformanceCounter();
    const int before = watcher->frames;
    // Real frames of all lengths, a stall among them: the steps keep their length, and their
    // count follows the real time (a stall of more than four steps lets the rest go).
    for (int delay : {0, 5, 16, 16, 30, 16, 2, 16, 60, 16, 16}) {
        // The delays add up to 193 ms. If the step were 1/60 s, that would be about 11.6 steps,
        // and the upper bound below would come to 13 when no other time was spent.
        SDL_Delay(Uint32(delay));
        host->runFrame();
    }
    const double elapsed = double(SDL_GetPerformanceCounter() - begin) / double(SDL_GetPerformanceFrequency());
    // Starts at 1 because entry 0 belongs to the frame SetUp ran. The comparison is exact: the
    // same float is expected each time, not a measured time close to it.
    for (std::size_t i = 1; i < watcher->frameTimes.size(); ++i) EXPECT_EQ(watcher->frameTimes[i], step) << i;
    const int stepped = watcher->frames - before;
    // The two extra steps leave room for the fraction cut off by the conversion to int and for
    // time that had passed before the clock was read.
    EXPECT_LE(stepped, int(elapsed / double(step)) + 2);
    EXPECT_GE(stepped, 8);
    // A press and release that arrive before a real frame that steps several times: seen once.
    const std::size_t presses = watcher->presses.size();
    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    push(mouse(SDL_MOUSEBUTTONUP, 100, 50));
    // Three and a half steps in milliseconds, 58 for a step of 1/60 s. That makes several steps
    // due in one real frame, yet stays under the four after which time is dropped.
    SDL_Delay(Uint32(3500 * step));
    const int framesBefore = watcher->frames;
    host->runFrame();
    // Without at least two steps in this one call, the counts below would prove nothing about a
    // press being seen twice.
    EXPECT_GE(watcher->frames - framesBefore, 2);
    EXPECT_EQ(watcher->presses.size(), presses + 1);
    // The old press count serves for releases too, since neither list had an entry before the two
    // pushes.
    EXPECT_EQ(watcher->releases.size(), presses + 1);
}

TEST_F(WindowFixture, OpensWithServicesAndTheOutputSize) {
    EXPECT_EQ(world.service<Graphics>(), host->graphics());
    EXPECT_EQ(world.service<AudioBackend>(), host->audio());
    EXPECT_EQ(world.service<Renderer>(), &host->renderer());
    EXPECT_EQ(world.camera().pixelWidth, host->graphics()->outputWidth());
    EXPECT_EQ(world.camera().pixelHeight, host->graphics()->outputHeight());
    // The one sprite is "dot", from the sprites.json that SetUp wrote.
    EXPECT_EQ(host->graphics()->spriteCount(), 1u);
    EXPECT_GE(watcher->frames, 1);
}

TEST_F(WindowFixture, MouseAndTouchAreOnePointerInOutputPixels) {
    Vec2 k = scale();
    push(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    // Mouse events SDL makes up from touches are not a second pointer.
    push(mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
    host->runFrame();
    // The release is at another point than the press, so a position left over from the press would
    // fail the check below.
    push(mouse(SDL_MOUSEBUTTONUP, 110, 60));
    host->runFrame();
    // Both button-downs came before one frame, and the watcher stores one press a frame at most.
    // So it is the position, 100 and 50 rather than 5 and 5, that shows the touch-made event was
    // ignored.
    ASSERT_EQ(watcher->presses.size(), 1u);
    EXPECT_EQ(watcher->presses[0], Vec2(100 * k.x, 50 * k.y));
    ASSERT_EQ(watcher->releases.size(), 1u);
    EXPECT_EQ(watcher->releases[0], Vec2(110 * k.x, 60 * k.y));

    // The first finger leads; a second one is ignored until the first lifts.
    float ow = float(host->graphics()->outputWidth()), oh = float(host->graphics()->outputHeight());
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    host->runFrame();
    // The second finger lifts first. Its lift must not release the pointer, so the release is
    // expected where finger 7 lifted, at 0.75 and 0.5, and not at 0.9.
    push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    push(finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    host->runFrame();
    ASSERT_EQ(watcher->presses.size(), 2u);
    EXPECT_EQ(watcher->presses[1], Vec2(0.5f * ow, 0.25f * oh));
    ASSERT_EQ(watcher->releases.size(), 2u);
    EXPECT_EQ(watcher->releases[1], Vec2(0.75f * ow, 0.5f * oh));
}

TEST_F(WindowFixture, KeysMapToTheGamesKeys) {
    // Escape and the system back key both give Key::Back. Each key gets a frame of its own, so the
    // two stay separate entries and the order is known.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_LEFT, SDLK_UP}) {
        push(key(SDL_KEYDOWN, k));
        // The key is down and up again before the frame runs, and must still count as pressed in
        // it.
        push(key(SDL_KEYUP, k));
        host->runFrame();
    }
    EXPECT_EQ(watcher->keys, (std::vector<Key>{Key::Back, Key::Back, Key::Left, Key::Up}));
    // Escape was let go earlier, so the repeat mark is the one thing that keeps this key-down from
    // counting as a new press.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    repeat.key.repeat = 1;
    push(repeat);
    host->runFrame();
    EXPECT_EQ(watcher->keys.size(), 4u);  // a held key's repeats are not new presses
}

TEST_F(WindowFixture, EnterSpaceAndPAreKeysOfTheirOwn) {
    // Both Enter keys give Key::Enter, and Q gives none of the keys the watcher looks at, so five
    // keys leave four entries.
    for (SDL_Keycode k : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_p, SDLK_q}) {
        push(key(SDL_KEYDOWN, k));
        push(key(SDL_KEYUP, k));
        host->runFrame();
    }
    EXPECT_EQ(watcher->keys, (std::vector<Key>{Key::Enter, Key::Enter, Key::Space, Key::P}));
}

namespace {

// These events go straight into the queue under controller id 0, so the test needs no controller
// plugged in.
SDL_Event padButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = 0;
    e.cbutton.button = button;
    return e;
}

// The value runs from -32768 to 32767, and on the vertical axes a positive one means down.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 0;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

}  // namespace

TEST_F(WindowFixture, ControllerButtonsAndTheLeftStickReachTheInput) {
    // The left shoulder is among the buttons but not in the expected list: it must not turn up as
    // one of the watched buttons.
    for (Uint8 b :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_DPAD_UP,
          SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}) {
        push(padButton(SDL_CONTROLLERBUTTONDOWN, b));
        push(padButton(SDL_CONTROLLERBUTTONUP, b));
        host->runFrame();
    }
    EXPECT_EQ(watcher->pads,
              (std::vector<PadButton>{PadButton::A, PadButton::B, PadButton::Start, PadButton::Up, PadButton::Right}));
    EXPECT_EQ(watcher->keys, std::vector<Key>{Key::Back});  // B is the back key
    // The left stick pushed down moves once; the right stick moves nothing.
    push(padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767));
    host->runFrame();
    // 30000 is about 0.92 of the full range and already counts as a push. Going on to 32767
    // without coming back to the middle belongs to the same push, so the count stays at 1.
    push(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 30000));
    host->runFrame();
    push(padAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767));
    host->runFrame();
    EXPECT_EQ(watcher->stickDowns, 1);
    EXPECT_GT(world.input().stick().y, 0.99f);
}

TEST_F(WindowFixture, AControllerPluggedInWhileTheGameRunsIsOpenedAndClosed) {
    // SDL's virtual controller stands in for one plugged in. SDL drops a controller's events while
    // its window lacks the focus, which a virtual display on a busy machine may hand over late:
    // this test is about plugging in and out, so let them through whatever the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Gives a device index, or a negative number where SDL cannot make virtual controllers, in
    // which case the test is skipped. The last argument asks for no hats.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    // The news of the device may take more than one frame to come through. The limit of five makes
    // a controller that is not opened fail the test instead of hanging it.
    for (int i = 0; i < 5 && host->controllersOpen() == 0; ++i) host->runFrame();
    ASSERT_EQ(host->controllersOpen(), 1);
    EXPECT_EQ(world.input().padsConnected(), 1);
    // The index counts the attached devices, while an open joystick is found by its instance id,
    // hence the two calls. The lookup gives null unless the joystick is open, so it also depends
    // on the host having opened it.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0) << SDL_GetError();
    for (int i = 0; i < 5 && watcher->pads.empty(); ++i) host->runFrame();
    EXPECT_EQ(watcher->pads, std::vector<PadButton>{PadButton::A});
    EXPECT_TRUE(world.input().padHeld(PadButton::A));
    // Unplugged while A is held: A is let go and the controller closed.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    // No button release was set before the detach, so letting go of A has to come from the
    // unplugging itself.
    for (int i = 0; i < 5 && host->controllersOpen() == 1; ++i) host->runFrame();
    EXPECT_EQ(host->controllersOpen(), 0);
    EXPECT_EQ(world.input().padsConnected(), 0);
    EXPECT_FALSE(world.input().padHeld(PadButton::A));
}

TEST_F(WindowFixture, F11AndThePlatformCallSwitchFullScreen) {
    push(key(SDL_KEYDOWN, SDLK_F11));
    // The key switches the window and is still passed on to the game as a press of F11.
    host->runFrame();
    EXPECT_TRUE(host->fullscreen());
    EXPECT_EQ(watcher->keys, std::vector<Key>{Key::F11});
    world.platform().setFullscreen(false);
    // Read with no frame in between: the platform call takes effect at once.
    EXPECT_FALSE(host->fullscreen());
}

TEST_F(WindowFixture, LosingFocusTellsTheGameOnce) {
    std::vector<bool> heard;
    host->onFocusChanged = [&](bool focused) { heard.push_back(focused); };
    push(window(SDL_WINDOWEVENT_FOCUS_LOST));
    push(window(SDL_WINDOWEVENT_MINIMIZED));  // already away: not told again
    host->runFrame();
    EXPECT_FALSE(host->focused());
    // Restored and focus gained come together and must be told as one return, just as the two
    // events above are one loss.
    push(window(SDL_WINDOWEVENT_RESTORED));
    push(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    host->runFrame();
    SDL_Event background{};
    // An application event, not a window event, but it counts as losing focus too. The calls are
    // then false for the first pair, true for the second and false for this one.
    background.type = SDL_APP_WILLENTERBACKGROUND;
    push(background);
    host->runFrame();
    EXPECT_EQ(heard, (std::vector<bool>{false, true, false}));
}

TEST_F(WindowFixture, QuitEndsTheLoop) {
    EXPECT_TRUE(host->runFrame());
    world.platform().quit();
    // quit() does not stop anything by itself; the next runFrame reports it by returning false,
    // where the call before it gave true.
    EXPECT_FALSE(host->runFrame());
    host->run();  // returns at once
    EXPECT_TRUE(host->quitting());
}

TEST_F(WindowFixture, AWindowScreenshotIsWrittenWithTheNextFrame) {
    world.createObject("dot")->addComponent<SpriteView>("dot");
    const std::string path = dir / "window.png";
    // This only asks for the picture. The file is written during the next runFrame, so it must not
    // be read before that.
    ASSERT_TRUE(host->graphics()->saveScreenshot(path));
    host->runFrame();
    fixtures::Picture shot(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.w(), host->graphics()->outputWidth());
    int cx = shot.w() / 2, cy = shot.h() / 2;
    // The sprite was given no position and shows in the middle of the picture. The point 5, 5 near
    // the corner lies outside it and shows the background colour.
    EXPECT_TRUE(fixtures::near(shot.at(cx, cy), {255, 255, 255, 255})) << fixtures::str(shot.at(cx, cy));
    EXPECT_TRUE(fixtures::near(shot.at(5, 5), {13, 18, 31, 255})) << fixtures::str(shot.at(5, 5));
}

// Needs no window, so it runs even where the tests above are skipped. The later argument wins over
// the earlier one, and a false return means the argument was not recognised.
TEST(SdlHostOptions, TakesTheWindowArguments) {
    SdlHostOptions o;
    EXPECT_TRUE(o.applyArgument("--fullscreen"));
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.applyArgument("--windowed"));
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.applyArgument("--headless"));
}
