#include "screens/video_break/video_break_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

namespace {

eng::Vec2 placeOf(eng::SceneObject* o) {
    auto* r = o ? o->getComponent<eng::UiRect>() : nullptr;
    return r ? r->anchoredPosition() : eng::Vec2{};
}

// Direction from a to b in degrees, counter-clockwise from +x.
float degreesTowards(eng::Vec2 a, eng::Vec2 b) { return std::atan2(b.y - a.y, b.x - a.x) * eng::kRadToDeg; }

// How far to turn clockwise to get from one direction to another: (0, 360].
float clockwiseTurn(float from, float to) {
    float d = std::fmod(from - to, 360.0f);
    if (d <= 0) d += 360.0f;
    return d;
}

}  // namespace

void VideoBreakView::breakBegan(float /*lengthSeconds*/) {
    if (overlay) overlay->setActive(true);
    if (skipControl) skipControl->setActive(false);
    animate(0);
}

void VideoBreakView::breakProgress(float elapsed, float secondsLeft, bool canSkip) {
    if (countdown) countdown->text = std::to_string(int(std::ceil(std::max(0.0f, secondsLeft))));
    if (skipControl && skipControl->activeSelf() != canSkip) skipControl->setActive(canSkip);
    animate(elapsed);
}

void VideoBreakView::breakEnded() {
    if (skipControl) skipControl->setActive(false);
    if (overlay) overlay->setActive(false);
}

int VideoBreakView::bubbleAt(float elapsed) const {
    const int n = int(bubbles.size());
    const float period = restSeconds + hopSeconds;
    if (n == 0 || period <= 0) return 0;
    return int(std::floor(std::max(0.0f, elapsed) / period)) % n;
}

void VideoBreakView::animate(float elapsed) {
    const int n = int(bubbles.size());
    const float period = restSeconds + hopSeconds;
    if (!clock || n < 2 || period <= 0) {
        if (hand) hand->setLocalRotation(-120.0f * elapsed);
        return;
    }
    elapsed = std::max(0.0f, elapsed);
    const int hop = int(std::floor(elapsed / period));
    const float u = elapsed - float(hop) * period;
    const int from = hop % n, to = (hop + 1) % n, before = (hop + n - 1) % n;
    const eng::Vec2 a = placeOf(bubbles[std::size_t(from)]);
    const eng::Vec2 b = placeOf(bubbles[std::size_t(to)]);

    // The hand turns clockwise from where it pointed on landing until it points
    // at the next bubble, then the clock jumps along it.
    const float aim = degreesTowards(a, b);
    const float landed = degreesTowards(placeOf(bubbles[std::size_t(before)]), a);
    const float restDone = restSeconds > 0 ? std::min(1.0f, u / restSeconds) : 1.0f;
    if (hand) hand->setLocalRotation(aim - 90.0f + clockwiseTurn(landed, aim) * (1.0f - restDone));

    eng::Vec2 at = a;
    float squash = 1;
    if (u > restSeconds && hopSeconds > 0) {
        const float t = std::min(1.0f, (u - restSeconds) / hopSeconds);
        const float eased = t * t * (3 - 2 * t);
        // Swing outwards from the middle of the ring on the way.
        eng::Vec2 centre{};
        for (auto* o : bubbles) centre += placeOf(o) / float(n);
        eng::Vec2 out = ((a + b) * 0.5f - centre).normalized();
        if (out == eng::Vec2{}) out = {0, 1};
        const float lift = std::sin(t * std::numbers::pi_v<float>);
        at = a + (b - a) * eased + out * (hopHeight * lift);
        squash = 1.0f - 0.12f * lift;
    }
    if (auto* r = clock->getComponent<eng::UiRect>()) r->setAnchoredPosition(at);
    clock->setLocalScale({squash, squash, 1});

    // The bubble under the clock lights up.
    for (int i = 0; i < n; ++i)
        if (auto* img = bubbles[std::size_t(i)]->getComponent<eng::UiImage>())
            img->color.a = i == from && u <= restSeconds ? 0.95f : 0.35f;
}

}  // namespace clockhop
