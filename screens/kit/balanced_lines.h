#pragma once
// Words broken into lines of even length: a wrapped text's rectangle is narrowed to the least
// width that keeps its number of lines, so that no word stands alone on the last line when the
// line before can give it company. The text keeps its size, or takes the largest size down to
// its smallest that fits its rectangle's height (instead of the text's own best fit, which would
// shrink it again in the narrower rectangle).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "screens/kit/tall_arrangement.h"

namespace clockhop {

namespace screens::kit {

class BalancedLines : public eng::Component {
public:
    eng::UiText* text = nullptr;  // a wrapped text on this object
    int largest = 0;              // with smallest: the size is chosen to fit the height
    int smallest = 0;
    bool tallOnly = false;  // balanced on a tall canvas only; a wide one keeps the lines as they fall

    void onStart() override { balance(); }
    // While its window is scaled away it skips its frames, and catches up when the window is back.
    void onFrame(float) override {
        balance();
        if (object().scaledAway()) skipFramesWhileScaledAway();
    }
    void onFramesGivenBack() override { balance(); }

private:
    void balance() {
        auto* rect = object().getComponent<eng::UiRect>();
        const eng::Graphics* g = eng::uiGraphics(world());
        if (!text || !rect || text->text.empty() || !g) return;
        const float width = rect->sizeDelta().x;
        if (width != set_) {  // placed anew: its room is what it was given
            room_ = width;
            at_ = rect->anchoredPosition();
        }
        if (tallOnly && !onTallCanvas(object())) {
            if (width != room_) rect->setSizeDelta({room_, rect->sizeDelta().y});
            rect->setAnchoredPosition(at_);
            set_ = room_;
            balancedFor_ = -1;
            return;
        }
        // Measured again when the words, the room or what measures them change (a headless run
        // gets its fonts with its first picture).
        if (text->text == words_ && text->font == font_ && room_ == balancedFor_ && g == graphics_) return;
        graphics_ = g;
        words_ = text->text;
        font_ = text->font;
        balancedFor_ = room_;
        const float height = rect->size().y;
        rect->setSizeDelta({room_, rect->sizeDelta().y});
        if (largest > 0) {
            int size = largest;
            text->fontSize = size;
            while (size > smallest && text->preferredSize().y > height) text->fontSize = size -= 2;
        }
        // The least width with as few lines as the full one: halved ten times between a half and
        // the whole of the room.
        const float lines = text->preferredSize().y;
        float lo = room_ * 0.5f, hi = room_;
        for (int i = 0; i < 10; ++i) {
            float mid = (lo + hi) * 0.5f;
            rect->setSizeDelta({mid, rect->sizeDelta().y});
            if (text->preferredSize().y > lines + 0.5f)
                lo = mid;
            else
                hi = mid;
        }
        set_ = std::ceil(hi) + 2;  // a little slack for the renderer's own rounding
        set_ = std::min(set_, room_);
        rect->setSizeDelta({set_, rect->sizeDelta().y});
        // Words set from the left or the right keep that edge where it was.
        const eng::UiAlign a = text->alignment;
        const bool left = a == eng::UiAlign::UpperLeft || a == eng::UiAlign::MiddleLeft || a == eng::UiAlign::LowerLeft;
        const bool right =
            a == eng::UiAlign::UpperRight || a == eng::UiAlign::MiddleRight || a == eng::UiAlign::LowerRight;
        const float shift = (room_ - set_) * rect->pivot().x;
        rect->setAnchoredPosition({at_.x + (left ? -shift : right ? (room_ - set_) - shift : 0), at_.y});
    }

    std::string words_, font_;
    float room_ = 0, set_ = -1, balancedFor_ = -1;
    eng::Vec2 at_{};  // where it stood in its whole room
    const eng::Graphics* graphics_ = nullptr;
};

}  // namespace screens::kit

}  // namespace clockhop
