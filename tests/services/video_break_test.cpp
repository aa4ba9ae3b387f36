// The local video break: initialised and ready on later frames, every answer on
// a frame after its call, Finished only when the break ran to its end, game time
// stopped while it shows and given back exactly.
#include "services/video_break.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/resources/text_assets.h"

using namespace clockhop;

namespace {

// One listener call, flattened to a record so that calls of every kind sit in one list in the
// order they came. Only a "finished" record carries a meaningful result; the others keep the
// default Failed, so filter by what before reading it.
struct Heard {
    std::string what;  // "ready", "error", "started", "finished"
    std::string detail;
    VideoResult result = VideoResult::Failed;
    std::uint64_t frame = 0;
};

class Listener : public RewardedVideoListener {
public:
    explicit Listener(eng::World& w) : w_(w) {}
    std::vector<Heard> heard;
    void videoReady(const std::string& placement) override { add("ready", placement); }
    void videoError(const std::string& message) override { add("error", message); }
    void videoStarted(const std::string& placement) override { add("started", placement); }
    void videoFinished(const std::string& placement, VideoResult result) override {
        add("finished", placement, result);
    }
    // Returns copies, so a list taken before a step does not grow with it; ask again after
    // stepping to see new calls.
    std::vector<Heard> of(const std::string& what) const {
        std::vector<Heard> out;
        for (const auto& h : heard)
            if (h.what == what) out.push_back(h);
        return out;
    }

private:
    // Stamps the record with the world's frame count at the moment of the call, which lets a test
    // prove on which frame an answer came and not just that it came.
    void add(const char* what, const std::string& detail, VideoResult r = VideoResult::Failed) {
        heard.push_back({what, detail, r, w_.time().frameCount});
    }
    eng::World& w_;
};

// Remembers what the service asked of the screen.
class Display : public VideoBreakDisplay {
public:
    // Counts rather than flags, so a break begun or ended twice shows up as 2.
    int began = 0, ended = 0;
    // Grows in step with left: index i in both lists belongs to the same progress call.
    std::vector<bool> skipOffered;  // one per progress call
    std::vector<float> left;
    void breakBegan(float /*length*/) override { ++began; }
    void breakProgress(float /*elapsed*/, float secondsLeft, bool canSkip) override {
        skipOffered.push_back(canSkip);
        left.push_back(secondsLeft);
    }
    void breakEnded() override { ++ended; }
};

// Asks for something in its own frame hook, ahead of the service in the frame.
class Caller : public eng::Component {
public:
    std::function<void()> onFrameOnce;
    void onFrame(float) override {
        // The exchange empties the member before the function runs, so it runs once, and a
        // function that sets a new one for the next frame does not have it wiped afterwards.
        if (onFrameOnce) std::exchange(onFrameOnce, nullptr)();
    }
};

// The caller is created before the service because one test needs its frame hook to run first. The
// settings give a 5 s break that may be skipped from 3 s; at 0.25 s a frame the end comes 20
// frames after the one that starts it.
class VideoBreak : public ::testing::Test {
protected:
    // 0.25 s frames add up exactly, so the break's ends fall on known frames.
    static constexpr float kDt = 0.25f;

    VideoBreak() {
        caller = w.createObject("caller")->addComponent<Caller>();
        service = w.createObject("videoBreak")->addComponent<LocalVideoBreak>();
        service->settings = {"rewardedVideo", 5, 3, true};
        service->view = &display;
        service->addListener(&listener);
    }
    void step(int n = 1) { w.runFrames(n, kDt); }
    // Takes one frame to initialise and one to become ready, then drops the "ready" record so
    // tests count only what follows. A failed ASSERT here leaves this helper only, not the test
    // that called it.
    void makeReady() {
        service->initialize("clockhop-test");
        step(2);
        ASSERT_TRUE(service->isReady());
        listener.heard.clear();
    }

    // Declared ahead of the listener, whose initialiser binds a reference to it; members are built
    // in this order.
    eng::World w;
    Listener listener{w};
    Display display;
    Caller* caller = nullptr;
    LocalVideoBreak* service = nullptr;
};

TEST_F(VideoBreak, IsInitialisedAndThenReadyOnLaterFrames) {
    service->initialize("clockhop-test");
    EXPECT_FALSE(service->isInitialized());
    EXPECT_FALSE(service->isReady());
    EXPECT_TRUE(listener.heard.empty());
    step();
    EXPECT_TRUE(service->isInitialized());
    EXPECT_FALSE(service->isReady());
    EXPECT_TRUE(listener.heard.empty());
    step();
    EXPECT_TRUE(service->isReady());
    EXPECT_TRUE(service->isReady("rewardedVideo"));
    EXPECT_FALSE(service->isReady("clockhop-test"));  // only the configured placement plays
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].what, "ready");
    EXPECT_EQ(listener.heard[0].detail, "rewardedVideo");
    EXPECT_EQ(service->gameId(), "clockhop-test");
}

// An answer due on the next turn of the service would come too early here, since that turn is
// still ahead in the same frame. Hence three frames to ready, where a call made between frames
// needs two.
TEST_F(VideoBreak, ACallMadeEarlierInAFrameIsStillAnsweredOnALaterOne) {
    caller->onFrameOnce = [this] { service->initialize("clockhop-test"); };
    step();  // the call comes in this frame, before the service's own turn
    EXPECT_FALSE(service->isInitialized());
    step();
    EXPECT_TRUE(service->isInitialized());
    step();
    EXPECT_TRUE(service->isReady());

    listener.heard.clear();
    caller->onFrameOnce = [this] { service->show(); };
    step();
    EXPECT_TRUE(listener.heard.empty());
    // Time must not stop before the break has been announced as started.
    EXPECT_EQ(w.time().timeScale, 1);
    step();
    ASSERT_EQ(listener.of("started").size(), 1u);
}

struct NotReady {
    const char* name;
    // 0 asks right after initialize with no frame run, 1 asks when initialised but not yet ready,
    // and 5 is well past the two frames that readiness takes.
    int framesAfterInitialize;  // -1: never initialised
    bool available;
};

class ShowWhenNotReady : public VideoBreak, public ::testing::WithParamInterface<NotReady> {};

TEST_P(ShowWhenNotReady, FailsOnALaterFrameAndChangesNothing) {
    const NotReady& c = GetParam();
    service->settings.available = c.available;
    if (c.framesAfterInitialize >= 0) {
        service->initialize("clockhop-test");
        step(c.framesAfterInitialize);
    }
    ASSERT_FALSE(service->isReady());
    listener.heard.clear();
    // Read before the call, which is made between frames, so the answer belongs to the very next
    // frame, asked + 1.
    const std::uint64_t asked = w.time().frameCount;
    service->show();
    EXPECT_TRUE(listener.heard.empty());
    // Three frames are enough for the cases still initialising or loading to become ready, so a
    // show that was queued instead of refused would start here and be caught. They would also
    // reveal a second answer.
    step(3);
    auto finished = listener.of("finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].result, VideoResult::Failed);
    EXPECT_EQ(finished[0].frame, asked + 1);
    EXPECT_TRUE(listener.of("started").empty());
    EXPECT_EQ(display.began, 0);
    EXPECT_EQ(w.time().timeScale, 1);
}

// The last argument turns each name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(VideoBreak, ShowWhenNotReady,
                         ::testing::Values(NotReady{"notInitialised", -1, true}, NotReady{"initialisingStill", 0, true},
                                           NotReady{"loadingStill", 1, true}, NotReady{"unavailable", 5, false}),
                         [](const ::testing::TestParamInfo<NotReady>& p) { return std::string(p.param.name); });

TEST_F(VideoBreak, ABreakRunToItsEndFinishesOnceAndGivesTimeBack) {
    makeReady();
    // A scale other than 1 tells giving back the saved value apart from simply resetting to 1.
    w.time().timeScale = 0.75f;
    service->show();
    step();
    ASSERT_EQ(listener.of("started").size(), 1u);
    EXPECT_EQ(listener.of("started")[0].detail, "rewardedVideo");
    EXPECT_EQ(w.time().timeScale, 0);
    EXPECT_TRUE(service->showing());
    EXPECT_FALSE(service->isReady());
    EXPECT_EQ(display.began, 1);
    const double gameTime = w.time().time;

    // The starting frame counts as 0 s, so 19 more make 19 x 0.25 = 4.75 s and the next one
    // reaches 5. The break has to advance while timeScale is 0, so it cannot count scaled game
    // time.
    step(19);  // 4.75 s of the 5
    EXPECT_TRUE(listener.of("finished").empty());
    EXPECT_EQ(w.time().time, gameTime);  // game time stood still
    EXPECT_FLOAT_EQ(display.left.back(), 0.25f);
    step();
    auto finished = listener.of("finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].result, VideoResult::Finished);
    EXPECT_EQ(w.time().timeScale, 0.75f);
    EXPECT_EQ(display.ended, 1);
    EXPECT_FALSE(service->showing());

    step(10);
    EXPECT_EQ(listener.of("finished").size(), 1u);
    EXPECT_TRUE(service->isReady());  // the next break is ready again
    EXPECT_EQ(listener.of("ready").size(), 1u);
}

TEST_F(VideoBreak, TheSkipControlIsOfferedOnlyFromItsTime) {
    makeReady();
    service->show();
    step(20);
    // Progress at 0, 0.25 ... 4.75 s: skipping from 3 s on.
    ASSERT_EQ(display.skipOffered.size(), 20u);
    // Index 12 is the first true one, 12 x 0.25 = 3.0 s, giving 12 calls without the control and 8
    // with it. Multiples of 0.25 are exact in a float, so the comparison at the boundary is
    // reliable.
    for (std::size_t i = 0; i < display.skipOffered.size(); ++i)
        EXPECT_EQ(display.skipOffered[i], float(i) * kDt >= 3.0f) << "at " << float(i) * kDt << " s";
}

TEST_F(VideoBreak, SkippingEndsTheBreakAsSkipped) {
    makeReady();
    service->show();
    step(4);  // 0.75 s in: too early
    // A skip that comes too early must be dropped, not remembered: a stored one would end the
    // break at 3 s, before the check at 3.25 s finds it still running.
    service->skip();
    step();
    EXPECT_TRUE(service->showing());
    EXPECT_TRUE(listener.of("finished").empty());

    step(9);  // 3.25 s in
    ASSERT_TRUE(service->canSkip());
    service->skip();
    EXPECT_TRUE(service->showing());  // answered on the next frame
    step();
    auto finished = listener.of("finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].result, VideoResult::Skipped);
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_EQ(display.ended, 1);
    // Runs well past the 5 s mark, where a break that was skipped but still counting would report
    // its end.
    step(20);
    EXPECT_EQ(listener.of("finished").size(), 1u);  // no Finished after the skip
}

TEST_F(VideoBreak, AShowWhileABreakRunsFailsAndTheBreakGoesOn) {
    makeReady();
    service->show();
    step();
    // This second call gets its own Failed answer, while the first still owes its result.
    service->show();
    step();
    auto finished = listener.of("finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].result, VideoResult::Failed);
    EXPECT_TRUE(service->showing());
    EXPECT_EQ(w.time().timeScale, 0);
    step(20);
    ASSERT_EQ(listener.of("finished").size(), 2u);
    EXPECT_EQ(listener.of("finished")[1].result, VideoResult::Finished);
    // Guards the saved scale: had the refused show stored the current 0 over it, time would stay
    // stopped after the break.
    EXPECT_EQ(w.time().timeScale, 1);
}

TEST_F(VideoBreak, UnavailableIsInitialisedButNeverReady) {
    service->settings.available = false;
    service->initialize("clockhop-test");
    step(30);
    EXPECT_TRUE(service->isInitialized());
    EXPECT_FALSE(service->isReady());
    EXPECT_TRUE(listener.of("ready").empty());
    // Exactly one over 30 frames: the error is reported once and not repeated on every frame.
    EXPECT_EQ(listener.of("error").size(), 1u);
}

TEST_F(VideoBreak, WithoutAGameIdItStaysUninitialised) {
    service->initialize("");
    step(5);
    EXPECT_FALSE(service->isInitialized());
    EXPECT_EQ(listener.of("error").size(), 1u);
}

TEST_F(VideoBreak, ARemovedListenerHearsNothing) {
    service->removeListener(&listener);
    service->initialize("clockhop-test");
    step(3);
    service->show();
    // Long enough for the whole break, so ready, started and finished each had their chance to
    // reach the removed listener.
    step(25);
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(VideoBreak, TheServiceGoingAwayMidBreakGivesTimeBack) {
    makeReady();
    service->show();
    step(2);
    ASSERT_EQ(w.time().timeScale, 0);
    // Deactivating must restore time and close the display at once, with no frame run in between.
    // The result is still owed and comes as Failed on the first frame after reactivation, since
    // the break never reached its end.
    service->object().setActive(false);
    EXPECT_EQ(w.time().timeScale, 1);
    EXPECT_EQ(display.ended, 1);
    EXPECT_TRUE(listener.of("finished").empty());
    service->object().setActive(true);
    step();
    auto finished = listener.of("finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].result, VideoResult::Failed);
}

TEST(VideoBreakSettings, TheShippedSettingsLoad) {
    auto text = eng::readTextFile(std::string(CLOCKHOP_SOURCE_DIR) + "/data/config/video_break.json");
    ASSERT_TRUE(text);
    VideoBreakSettings s;
    std::string error;
    ASSERT_TRUE(loadVideoBreakSettings(*text, s, &error)) << error;
    EXPECT_FALSE(s.placement.empty());
    EXPECT_GT(s.lengthSeconds, 0);
    // The loader refuses a skip time beyond the length, so this holds for whatever it accepts.
    EXPECT_LE(s.skipAfterSeconds, s.lengthSeconds);
    EXPECT_TRUE(s.available);
}

TEST(VideoBreakSettings, ReadsEveryMember) {
    VideoBreakSettings s;
    std::string error;
    ASSERT_TRUE(loadVideoBreakSettings(
        R"({"placement": "breakTime", "lengthSeconds": 8.5, "skipAfterSeconds": 0, "available": false})", s, &error))
        << error;
    EXPECT_EQ(s.placement, "breakTime");
    EXPECT_FLOAT_EQ(s.lengthSeconds, 8.5f);
    EXPECT_FLOAT_EQ(s.skipAfterSeconds, 0);
    EXPECT_FALSE(s.available);
}

TEST(VideoBreakSettings, FaultsAreNamedAndLeaveTheSettingsAlone) {
    // Left without its braces so that a case can append one more member to an otherwise valid
    // object.
    const std::string good = R"("placement": "p", "lengthSeconds": 5, "skipAfterSeconds": 2, "available": true)";
    struct Case {
        std::string text, message;
    };
    // Each text holds a single fault, so the expected message does not depend on the order of the
    // loader's checks. The zero length comes with a zero skip time for that reason: 2 would also
    // break the rule that skipping starts within the length.
    const Case cases[] = {
        {"{", "the text is not valid JSON"},
        {"[1]", "expected a JSON object"},
        {R"({"lengthSeconds": 5, "skipAfterSeconds": 2, "available": true})", "\"placement\" is missing"},
        {"{" + good + R"(, "length": 3})", "unknown member \"length\""},
        {R"({"placement": "", "lengthSeconds": 5, "skipAfterSeconds": 2, "available": true})",
         "\"placement\" must not be empty"},
        {R"({"placement": 3, "lengthSeconds": 5, "skipAfterSeconds": 2, "available": true})",
         "\"placement\" must be text"},
        {R"({"placement": "p", "lengthSeconds": "5", "skipAfterSeconds": 2, "available": true})",
         "\"lengthSeconds\" must be a number of seconds"},
        {R"({"placement": "p", "lengthSeconds": 0, "skipAfterSeconds": 0, "available": true})",
         "\"lengthSeconds\" must be more than 0"},
        {R"({"placement": "p", "lengthSeconds": 5, "skipAfterSeconds": -1, "available": true})",
         "\"skipAfterSeconds\" must be from 0 to 600 seconds"},
        {R"({"placement": "p", "lengthSeconds": 5, "skipAfterSeconds": 6, "available": true})",
         "\"skipAfterSeconds\" must not be more than \"lengthSeconds\""},
        {R"({"placement": "p", "lengthSeconds": 5, "skipAfterSeconds": 2, "available": 1})",
         "\"available\" must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VideoBreakSettings s;
        // Several cases carry the valid placement "p" beside a fault in another member. A loader
        // that wrote members as it read them would replace this marker, so it must fill the
        // settings only once the whole text has passed.
        s.placement = "kept";
        std::string error;
        EXPECT_FALSE(loadVideoBreakSettings(c.text, s, &error));
        EXPECT_EQ(error, "video_break.json: " + c.message);
        EXPECT_EQ(s.placement, "kept");
    }
}

}  // namespace
