/*
 * Runs a World through HeadlessHost with no window and checks what comes out of it: frame timing,
 * input, platform calls, services, screenshots and sound lengths. Each test starts from the
 * fixture's fresh resource folder, sets its options before it builds the host on the world, adds
 * components, steps frames, then reads results from the host, the world or a Watcher. Input is
 * given between steps, because its effect is counted while the next step runs. The host is a local
 * of the test and the world a fixture member, so the host goes first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/render/sprite_view.h"
#include "fixtures.h"
#include "platform/headless/headless_host.h"
#include "platform/sdl/sdl_offscreen.h"

using namespace eng;

namespace {

// Counts frames and what input each frame saw.
struct Watcher : Component {
    int frames = 0, presses = 0, releases = 0, submits = 0, pauses = 0, backs = 0;
    Vec2 lastPress{};
    // Adds one for each frame in which a flag is up, so a flag that stayed up for a second frame
    // would show as a count of 2.
    void onFrame(float) override {
        ++frames;
        const Input& in = world().input();
        submits += in.submitPressed() ? 1 : 0;
        pauses += in.pausePressed() ? 1 : 0;
        // Back is counted on its release, while submit and pause are counted on the press.
        backs += in.keyReleased(Key::Back) ? 1 : 0;
        if (world().input().pointerPressedThisFrame()) {
            ++presses;
            lastPress = world().input().pointerPixels();
        }
        if (world().input().pointerReleasedThisFrame()) ++releases;
    }
};

struct HeadlessFixture : ::testing::Test {
    fixtures::TempDir dir{"headless"};
    World world;
    // Runs before the test body builds its host, so the host finds the folder already filled. At
    // 20 pixels per unit the 20-pixel dot is one world unit wide.
    void SetUp() override {
        world.resourceDir = dir.str();
        fixtures::writePng(dir / "art/dot.png", 20, 20, {200, 40, 40, 255});
        fixtures::writeText(dir / "art/sprites.json", R"({"sprites": {"dot": {"ppu": 20}}})");
        fixtures::copyFonts(dir / "fonts");
        fixtures::writeWav(dir / "sound/blip.wav", 0.5);
    }
};

}  // namespace

TEST_F(HeadlessFixture, RunsFramesOfTheGivenTime) {
    HeadlessOptions o;
    o.dt = 0.02f;
    HeadlessHost host(world, o);
    auto* w = world.createObject("w")->addComponent<Watcher>();
    host.runFrames(10);
    EXPECT_EQ(world.time().frameCount, 10u);
    EXPECT_NEAR(world.time().time, 0.2, 1e-6);
    // At 0.02 s a frame, 1.0 s adds 50 frames to the 10 already run.
    host.runSeconds(1.0);
    EXPECT_EQ(world.time().frameCount, 60u);
    EXPECT_EQ(w->frames, 60);  // the watcher's first frame is its start-up
}

TEST_F(HeadlessFixture, InputGivenBetweenFramesIsSeenByTheNextFrameOnly) {
    HeadlessHost host(world);
    auto* w = world.createObject("w")->addComponent<Watcher>();
    host.step();
    // Down and up both fall between two frames: the second step must report both, and the third
    // neither.
    world.input().pointerDown({100, 200});
    world.input().pointerUp({100, 200});
    host.step();
    host.step();
    EXPECT_EQ(w->presses, 1);
    EXPECT_EQ(w->releases, 1);
    EXPECT_EQ(w->lastPress, Vec2(100, 200));
    EXPECT_EQ(world.camera().pixelWidth, 1920);
    EXPECT_EQ(world.camera().pixelHeight, 1080);
}

TEST_F(HeadlessFixture, KeysAndControllerButtonsAreSeenByTheNextFrameOnly) {
    HeadlessHost host(world);
    auto* w = world.createObject("w")->addComponent<Watcher>();
    host.step();
    world.input().keyDown(Key::Space);
    world.input().padDown(PadButton::Start);
    world.input().padDown(PadButton::B);
    host.step();
    // The releases reach the third step, the one where B counts as back. The fourth step has no
    // new input and would raise a count if a flag lingered.
    world.input().keyUp(Key::Space);
    world.input().padUp(PadButton::Start);
    world.input().padUp(PadButton::B);
    host.step();
    host.step();
    EXPECT_EQ(w->submits, 1);
    EXPECT_EQ(w->pauses, 1);
    EXPECT_EQ(w->backs, 1);  // the controller's B, released, as the back key is
    EXPECT_FALSE(world.input().padHeld(PadButton::Start));
}

TEST_F(HeadlessFixture, PlatformCallsAreRecorded) {
    HeadlessHost host(world);
    // Stops the test here if a function is not set, since the lines below call all three.
    ASSERT_TRUE(world.platform().quit && world.platform().openUrl && world.platform().setFullscreen);
    EXPECT_TRUE(world.platform().openUrl("market://details?id=x"));
    // Changes only the answer openUrl gives: the refused address is still recorded, so the list
    // below holds both.
    host.urlsOpen = false;
    EXPECT_FALSE(world.platform().openUrl("https://example.org"));
    EXPECT_EQ(host.openedUrls(), (std::vector<std::string>{"market://details?id=x", "https://example.org"}));
    world.platform().setFullscreen(true);
    EXPECT_TRUE(host.fullscreen());
    EXPECT_FALSE(host.quitRequested());
    world.platform().quit();
    EXPECT_TRUE(host.quitRequested());
}

TEST_F(HeadlessFixture, ServicesAreHandedOverAndTakenBack) {
    {
        // The inner block ends the host while the world lives on, so the checks after it see what
        // the host's destructor took back.
        HeadlessOptions o;
        o.graphics = true;
        o.offscreen = sdlOffscreen();
        HeadlessHost host(world, o);
        EXPECT_EQ(world.service<AudioBackend>(), &host.audio());
        EXPECT_EQ(world.service<Renderer>(), &host.renderer());
        ASSERT_NE(host.graphics(), nullptr);
        EXPECT_EQ(world.service<Graphics>(), host.graphics());
        EXPECT_EQ(world.systems().size(), 1u);
    }
    EXPECT_EQ(world.service<AudioBackend>(), nullptr);
    EXPECT_EQ(world.service<Renderer>(), nullptr);
    EXPECT_EQ(world.service<Graphics>(), nullptr);
    EXPECT_TRUE(world.systems().empty());
    EXPECT_FALSE(world.platform().quit);
}

TEST_F(HeadlessFixture, ScreenshotDrawsTheCurrentFrame) {
    HeadlessOptions o;
    o.width = 320;
    o.height = 180;
    o.offscreen = sdlOffscreen();
    HeadlessHost host(world, o);
    auto* dot = world.createObject("dot");
    dot->setLocalPosition({2, 0, 0});  // 18 pixels per unit: centred on (196, 90), 18 pixels wide
    dot->addComponent<SpriteView>("dot");
    host.runFrames(2);
    EXPECT_EQ(host.graphics(), nullptr);  // nothing drawn until a screenshot asks
    EXPECT_EQ(host.renderer().spritesDrawn(), 0);

    std::string error;
    ASSERT_TRUE(host.screenshot(dir / "frame.png", &error)) << error;
    ASSERT_NE(host.graphics(), nullptr);
    fixtures::Picture shot(dir / "frame.png");
    // Picture holds a null surface when loading fails, and w() and at() would dereference it.
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.w(), 320);
    EXPECT_TRUE(fixtures::near(shot.at(196, 90), {200, 40, 40, 255})) << fixtures::str(shot.at(196, 90));
    // The dot covers about x 187 to 205, so the middle of the picture at x 160 shows the
    // background colour.
    EXPECT_TRUE(fixtures::near(shot.at(160, 90), {13, 18, 31, 255})) << fixtures::str(shot.at(160, 90));

    // Frames after the screenshot are still not drawn.
    host.step();
    EXPECT_EQ(host.renderer().spritesDrawn(), 0);
    // A folder that does not exist makes the screenshot fail.
    EXPECT_FALSE(host.screenshot(dir / "missing-folder/frame.png", &error));
}

TEST_F(HeadlessFixture, WithoutAnOffscreenDrawingAScreenshotFailsAndFramesStillRun) {
    HeadlessOptions o;
    o.graphics = true;  // asked for, but nothing can draw: a warning, and play goes on
    HeadlessHost host(world, o);
    world.createObject("dot")->addComponent<SpriteView>("dot");
    host.runFrames(2);
    EXPECT_EQ(host.graphics(), nullptr);
    EXPECT_EQ(world.service<Graphics>(), nullptr);
    std::string error;
    EXPECT_FALSE(host.screenshot(dir / "frame.png", &error));
    EXPECT_NE(error.find("no offscreen drawing"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "frame.png"));
}

TEST_F(HeadlessFixture, DrawingEveryFrameWhenAsked) {
    HeadlessOptions o;
    o.width = 64;
    o.height = 36;
    o.drawEveryFrame = true;
    o.offscreen = sdlOffscreen();
    HeadlessHost host(world, o);
    world.createObject("dot")->addComponent<SpriteView>("dot");
    // No screenshot is asked for here: the step itself draws the dot.
    host.step();
    EXPECT_EQ(host.renderer().spritesDrawn(), 1);
}

TEST_F(HeadlessFixture, SoundsFoundOnDiskPlayForTheirLength) {
    HeadlessOptions o;
    // With this off, a clip has to be found on disk to play.
    o.acceptAllClips = false;
    HeadlessHost host(world, o);
    auto* s = world.createObject("speaker")->addComponent<SoundSource>("blip");
    s->play();
    host.runSeconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    // 0.4 + 0.2 = 0.6 s, past the 0.5 s length of blip.wav.
    host.runSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
    s->setClip("not-on-disk");
    s->play();
    EXPECT_FALSE(s->isPlaying());
    // The start that failed for the missing clip is not listed among the plays.
    EXPECT_EQ(host.audio().plays().size(), 1u);
}

TEST_F(HeadlessFixture, AnOggClipPlaysForItsLengthUnlessAWavHasItsName) {
    fixtures::writeOgg(dir / "sound/loop.ogg", 1.0);
    fixtures::writeOgg(dir / "sound/blip.ogg", 3.0);  // the 0.5 s blip.wav wins
    HeadlessOptions o;
    o.acceptAllClips = false;
    HeadlessHost host(world, o);
    auto* loop = world.createObject("music")->addComponent<SoundSource>("loop");
    auto* blip = world.createObject("click")->addComponent<SoundSource>("blip");
    loop->play();
    blip->play();
    host.runSeconds(0.9);
    EXPECT_TRUE(loop->isPlaying());
    // At 0.9 s the 0.5 s WAV is over, while the 3 s Ogg would still be playing, so this tells
    // which file was used.
    EXPECT_FALSE(blip->isPlaying());
    // Brings the total to 1.1 s, just past the 1.0 s of loop.ogg.
    host.runSeconds(0.2);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(HeadlessFixture, ResourcesAreFoundWhenTheFolderIsNamedLater) {
    world.resourceDir = dir / "nothing-here";
    HeadlessOptions o;
    o.acceptAllClips = false;
    o.graphics = true;
    o.offscreen = sdlOffscreen();
    HeadlessHost host(world, o);
    ASSERT_NE(host.graphics(), nullptr);
    // These two misses are asked for on purpose before the folder changes: an early miss must not
    // be remembered once the files can be found.
    EXPECT_FALSE(host.audio().hasClip("blip"));
    EXPECT_EQ(host.graphics()->sprite("dot"), nullptr);
    world.resourceDir = dir.str();
    // The new folder is checked only after a step has run with it.
    host.step();
    EXPECT_TRUE(host.audio().hasClip("blip"));
    EXPECT_NE(host.graphics()->sprite("dot"), nullptr);
}
