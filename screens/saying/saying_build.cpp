// The saying of the day, over the home screen at start-up.
#include "screens/saying/saying_build.h"

#include "engine/core/world.h"
#include "screens/kit/balanced_lines.h"
#include "screens/kit/ui_build.h"
#include "screens/saying/quote_window.h"

namespace clockhop {

namespace screens::saying {

using namespace screens::kit;

namespace {

// The window greets on the home screen and never stands over another one: when
// the home screen is left without it being closed (a level started from the
// command line, a tool's run), it goes at once.
class QuoteLeavesWithHome : public eng::Component {
public:
    eng::Component* home = nullptr;  // a home-screen behaviour: enabled exactly while the home screen shows
    void onFrame(float /*dt*/) override {
        if (home && !home->enabled()) world().destroy(&object());
    }
};

}  // namespace

void build(eng::World& w, eng::SceneObject* canvas, const QuoteTable& quotes, eng::Component* homeBehaviour) {
    // The component decides as soon as the scene is made whether the window stays:
    // everything it reads is set here, before the build ends.
    eng::SceneObject* holder = fill(w, canvas, "quoteOfTheDay");
    auto* q = holder->addComponent<SayingWindow>();

    // The backdrop dims the home screen and keeps its buttons from being pressed.
    eng::SceneObject* backdrop = fill(w, holder, "quoteBackdrop");
    image(backdrop, kFlat, {0, 0, 0, 0.6f}, true);

    // Narrower screens than the window (a phone held upright) get it smaller, whole.
    eng::SceneObject* fit = fill(w, holder, "quoteFit");
    fit->addComponent<WindowFit>()->size = {1120 + 60, 560 + 60};
    eng::SceneObject* window = node(w, fit, "quoteWindow", kCentre, {0, 0}, {1120, 560});
    image(window, "panel", eng::Color::white(), true);
    image(node(w, window, "quoteIcon", kTop, {0, -85}, {96, 96}), "icon_quote");
    text(node(w, window, "quoteTitle", kTop, {0, -170}, {900, 60}), "SAYING OF THE DAY", 46, kWarm);

    eng::UiText* saying = text(node(w, window, "quoteText", kCentre, {0, -70}, {920, 240}), quotes.defaultQuote, 50,
                               kInk, eng::UiAlign::MiddleCenter, "regular");
    saying->horizontalFit = eng::UiHorizontalFit::Wrap;
    // Lines of even length, no word alone on the last; a long saying gets smaller rather than
    // spilling out.
    auto* lines = saying->object().addComponent<BalancedLines>();
    lines->text = saying;
    lines->largest = 50;
    lines->smallest = 28;

    iconButton(w, window, "quoteClose", kTopRight, {-20, -20}, 150, "icon_close", [q] { q->close(); });

    q->window = window;
    q->options = backdrop;
    q->quoteText = saying;
    q->sayings = quotes.sayings;

    holder->addComponent<QuoteLeavesWithHome>()->home = homeBehaviour;
}

}  // namespace screens::saying

}  // namespace clockhop
