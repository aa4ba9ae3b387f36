#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;
using uitest::UiFixture;

namespace {

// Records the drag callbacks as text, so a test can compare their whole order at once. Both
// pointers must be set before the first drag begins.
struct Order : Component, UiDragHandler {
    std::vector<std::string>* log = nullptr;
    UiScroll* scroll = nullptr;
    void onBeginDrag(const UiPointer&) override { log->push_back("begin"); }
    void onDrag(const UiPointer&) override {
        // Logs the content's x rather than the pointer's, which shows whether the scroll view had
        // already moved it. Rounding keeps float noise out of the text.
        log->push_back("drag at " + std::to_string(int(std::lround(scroll->content()->anchoredPosition().x))));
    }
    // A plain "end" appears only if the scroll view has cleared its dragging flag before this
    // handler runs.
    void onEndDrag(const UiPointer&) override { log->push_back(scroll->dragging() ? "end while dragging" : "end"); }
};

}  // namespace

// An 800×400 viewport at the centre; 2400 units of content, its left end on the viewport's left edge.
class Scroll : public UiFixture {
protected:
    SceneObject* view = nullptr;
    UiScroll* scroll = nullptr;
    UiRect* content = nullptr;

    void SetUp() override { build(); }
    // Separate from SetUp so that a derived fixture can resize the window first.
    void build() {
        view = element("Scroll View", nullptr, {0, 0}, {800, 400});
        view->addComponent<UiImage>();
        scroll = view->addComponent<UiScroll>();
        scroll->vertical = false;
        // Held by its left edge, the content has x 0 when the left ends meet and 800 - 2400 =
        // -1600 when the right ends meet.
        auto* c = element("Content", view, {0, 0}, {2400, 400}, {0, 0.5f}, {0, 0.5f});
        content = c->getComponent<UiRect>();
        scroll->setContent(content);
        frame();
    }
    float x() const { return content->anchoredPosition().x; }
    // Drags by the given pixels in steps of 20, one frame each.
    void drag(Vec2 from, float dx, bool letGo = true) {
        press(from);
        float moved = 0;
        // The last step is cut to what remains, so a dx of -50 visits -20, -40 and -50 and never
        // overshoots.
        while (std::fabs(moved) < std::fabs(dx)) {
            moved += dx > 0 ? std::min(20.0f, dx - moved) : std::max(-20.0f, dx - moved);
            moveTo(from + Vec2{moved, 0});
        }
        // With letGo false the pointer stays down: the caller can check the held position and has
        // to release it.
        if (letGo) release(from + Vec2{dx, 0});
    }
};

TEST_F(Scroll, DragEventsComeInOrderAndTheContentFollowsTheFinger) {
    std::vector<std::string> log;
    auto* order = view->addComponent<Order>();
    order->log = &log;
    order->scroll = scroll;
    press(px(0, 0));
    moveTo(px(-60, 0));
    moveTo(px(-160, 0));
    // The whole distance from the press counts, including the first 60 that began the drag.
    EXPECT_NEAR(x(), -160, 0.01f);
    release(px(-160, 0));
    // The scroll view was added first, so the content has moved when the later handler hears of it.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag at -60", "drag at -160", "end"}));
    // Let go while moving, it glides on the same way.
    EXPECT_LT(scroll->velocity().x, 0);
    EXPECT_LT(x(), -160);
}

class ScrollAtWindow : public Scroll, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Replaces the inherited SetUp, because the window needs its size before the view is built and
    // the first frame runs.
    void SetUp() override {
        resize(GetParam().first, GetParam().second);
        build();
    }
};

TEST_P(ScrollAtWindow, ContentMovesByTheDragInCanvasUnits) {
    float s = canvas->scaleFactor();
    Vec2 centre{float(gfx.width) / 2, float(gfx.height) / 2};
    drag(centre, -200, false);
    // The pointer moves in window pixels but x is in canvas units, hence the division by the
    // scale.
    EXPECT_NEAR(x(), -200 / s, 0.05f);
    moveTo(centre + Vec2{-120, 0});  // back a little, still held
    // The offset is measured from the press point, so it is now 120 pixels and not 200.
    EXPECT_NEAR(x(), -120 / s, 0.05f);
    release(centre + Vec2{-120, 0});
}

INSTANTIATE_TEST_SUITE_P(Windows, ScrollAtWindow,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{2560, 1440}));

TEST_F(Scroll, VerticalOnlyScrollsIgnoreSidewaysDrags) {
    scroll->horizontal = false;
    scroll->vertical = true;
    drag(px(0, 0), -200);
    EXPECT_NEAR(x(), 0, 0.01f);
}

TEST_F(Scroll, GlidingSlowsByTheDecelerationRateEachSecond) {
    content->setAnchoredPosition({-800, 0});  // mid-range: no end is reached
    scroll->setVelocity({-600, 0});
    float last = 600;
    float start = x();
    for (int i = 0; i < 60; ++i) {
        frame();
        float speed = std::fabs(scroll->velocity().x);
        EXPECT_LT(speed, last);
        last = speed;
    }
    // Sixty frames make one second, after which 0.135 of the speed is left: 600 * 0.135 = 81.
    EXPECT_NEAR(std::fabs(scroll->velocity().x), 600 * 0.135f, 1.0f);
    // The distance glided is the integral of the decaying speed: 600 (1 − 0.135) / ln(1 / 0.135).
    float want = 600 * (1 - 0.135f) / std::log(1 / 0.135f);
    // That is about 259 units, from -800 to roughly -1059, well short of the end at -1600. The 3
    // percent allows for moving in frame steps instead of integrating.
    EXPECT_NEAR(start - x(), want, want * 0.03f);

    scroll->stopMovement();
    float held = x();
    frame();
    EXPECT_EQ(x(), held);
}

// A glide goes on while its screen is scaled away, as it would on show; at rest there, the scroll
// view skips its frames until the screen is back.
TEST_F(Scroll, AGlideOnAScreenScaledAwayGoesOnAndOnlyRestSkipsFrames) {
    auto listed = [&] {
        const auto& run = world.frameComponents();
        return std::find(run.begin(), run.end(), scroll) != run.end();
    };
    content->setAnchoredPosition({-800, 0});
    scroll->setVelocity({-600, 0});
    std::vector<float> shown;
    for (int i = 0; i < 30; ++i) {
        frame();
        shown.push_back(x());
    }
    content->setAnchoredPosition({-800, 0});
    scroll->setVelocity({-600, 0});
    view->setLocalScale({0, 0, 1});
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_EQ(x(), shown[std::size_t(i)]) << "frame " << i;
        EXPECT_TRUE(listed());
    }
    scroll->stopMovement();
    frame();
    EXPECT_FALSE(listed());
    view->setLocalScale({1, 1, 1});
    EXPECT_TRUE(listed());
}

TEST_F(Scroll, WithoutInertiaTheContentStopsOnRelease) {
    scroll->inertia = false;
    content->setAnchoredPosition({-800, 0});
    scroll->setVelocity({-600, 0});
    frame();
    // The velocity has to be dropped before it moves the content, so the comparison is exact.
    EXPECT_EQ(x(), -800);
    EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(Scroll, ADragAfterAGlideFollowsTheFingerFromTheNewPlace) {
    content->setAnchoredPosition({-800, 0});
    scroll->setVelocity({-600, 0});
    frame();
    // Read after a frame of gliding, so the drag has to start from where the glide got to and not
    // from -800.
    float before = x();
    drag(px(0, 0), 100, false);
    EXPECT_NEAR(x(), before + 100, 0.01f);
    EXPECT_EQ(scroll->dragging(), true);
    release(px(100, 0));
}

struct BoundsCase {
    const char* name;
    UiScrollBounds bounds;
    // Where the content is while pulled 200 past its left end, and after letting go.
    float heldMin, heldMax, after;
};

class ScrollBounds : public Scroll, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ScrollBounds, PullingPastTheEnd) {
    auto c = GetParam();
    scroll->bounds = c.bounds;
    // Without inertia no leftover drag speed carries the content, so its resting place depends on
    // the bounds alone.
    scroll->inertia = false;
    drag(px(0, 0), 200, false);
    EXPECT_GE(x(), c.heldMin) << c.name;
    EXPECT_LE(x(), c.heldMax) << c.name;
    release(px(200, 0));
    // Two seconds give the elastic kind time to return to 0 and come to a full stop.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NEAR(x(), c.after, 0.01f) << c.name;
    EXPECT_EQ(scroll->velocity().x, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScrollBounds,
                         ::testing::Values(BoundsCase{"clamped", UiScrollBounds::Clamped, 0, 0, 0},
                                           // Resisted: the content follows less than the finger.
                                           BoundsCase{"elastic", UiScrollBounds::Elastic, 10, 150, 0},
                                           BoundsCase{"unrestricted", UiScrollBounds::Unrestricted, 200, 200, 200}));

TEST_F(Scroll, AGlidePastTheFarEndSpringsBack) {
    // Starts 100 units short of the far end, fast enough to run past it.
    content->setAnchoredPosition({-1500, 0});
    scroll->setVelocity({-2000, 0});
    float furthest = 0;
    for (int i = 0; i < 180; ++i) {
        frame();
        // The lowest x has to be kept along the way, as the final position no longer shows the
        // overshoot.
        furthest = std::min(furthest, x());
    }
    EXPECT_LT(furthest, -1600);  // it did overshoot
    EXPECT_NEAR(x(), -1600, 0.01f);
}

TEST_F(Scroll, NormalizedPositionRunsAcrossTheScrollableRange) {
    struct Case {
        float n, x;
    } cases[] = {{0, 0}, {0.5f, -800}, {1, -1600}, {0.25f, -400}};
    // Each n maps to -1600 * n, so 0.25 gives -400, and reading it back must return the same n.
    for (auto& c : cases) {
        scroll->setHorizontalNormalizedPosition(c.n);
        EXPECT_NEAR(x(), c.x, 0.01f) << c.n;
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.n, 1e-4f) << c.n;
    }
    // Content no wider than the viewport has nothing to scroll.
    content->setSizeDelta({600, 400});
    scroll->setHorizontalNormalizedPosition(1);
    // At 600 wide in an 800 viewport the range is empty, so the position reads 0 even though 1 was
    // just set.
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

TEST_F(Scroll, ContentOutsideTheViewportCannotBeTapped) {
    // The content's left end is at canvas x -400 and its middle at 800, so offsets of -900 and
    // -300 give -100 and 500.
    int inside = 0, outside = 0;
    // Placed from the content's middle (1200 units in): 'seen' lands at canvas x −100, inside the
    // viewport (−400..400); 'hidden' at 500, on screen but outside the viewport.
    button("seen", &content->object(), {-900, 0}, {100, 100}, &inside);
    button("hidden", &content->object(), {-300, 0}, {100, 100}, &outside);
    tap(px(-100, 0));
    tap(px(500, 0));
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

TEST_F(Scroll, TouchingAGlidingListStopsIt) {
    content->setAnchoredPosition({-800, 0});
    scroll->setVelocity({-600, 0});
    press(px(0, 0));
    // The press alone stops the glide, before any move, and the content does not advance by even
    // one frame.
    EXPECT_EQ(scroll->velocity(), Vec2{});
    EXPECT_EQ(x(), -800);
    release(px(0, 0));
}

TEST_F(Scroll, DisablingTheScrollViewStopsItsDrag) {
    press(px(0, 0));
    moveTo(px(-50, 0));
    ASSERT_TRUE(scroll->dragging());
    scroll->setEnabled(false);
    moveTo(px(-150, 0));
    release(px(-150, 0));
    // The move to -150 came after disabling, so x stays where the last move before it left it.
    EXPECT_NEAR(x(), -50, 0.01f);
    EXPECT_FALSE(scroll->dragging());
}
