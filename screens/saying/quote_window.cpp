#include "screens/saying/quote_window.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_source.h"
#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "progress/config_json.h"
#include "progress/keys.h"

namespace clockhop {

void SayingWindow::onCreate() {
    eng::SettingsStore& store = world().settings();
    const eng::LocalTime now = world().wallClock().now();

    // The very first start: day 1, the window greets with the scene's own text.
    if (store.getInt(keys::numberOfDaysPlaying, 0) == 0) {
        store.setInt(keys::numberOfDaysPlaying, 1);
        store.setString(keys::firstStartedPlaying, eng::formatIso(now));
        store.setInt(keys::quoteShown, 1);
        return;
    }

    // A first start that cannot be read back stops the check: nothing is
    // stored and the window stays as the scene made it.
    const auto first = eng::parseIso(store.getString(keys::firstStartedPlaying));
    if (!first) return;
    const double hours = eng::hoursBetween(*first, now);

    store.setInt(keys::quoteShown, 0);
    // At most one new day per start: a long absence catches up one start at a time.
    // A clock set back before the first start gives negative hours and no new day.
    const int days = store.getInt(keys::numberOfDaysPlaying, 1);
    if (hours / double(days) >= 24.0) {
        store.setInt(keys::numberOfDaysPlaying, days + 1);
        store.setInt(keys::quoteShown, 1);
    }

    if (store.getInt(keys::quoteShown, 0) != 1) {
        world().destroy(&object());
        return;
    }

    int n = store.getInt(keys::numberOfDaysPlaying, 1);
    if (n > 30) n = world().random().range(0, 30);  // 0 to 29; 0 and 1 keep the scene's text
    if (n >= 2 && n <= 30 && quoteText && std::size_t(n - 1) <= sayings.size())
        quoteText->text = sayings[std::size_t(n - 2)];
}

void SayingWindow::onStart() {
    optionImage = options ? options->getComponent<eng::UiImage>() : nullptr;
    windowRect = window ? window->getComponent<eng::UiRect>() : nullptr;
    windowImage = window ? window->getComponent<eng::UiImage>() : nullptr;
}

void SayingWindow::close() {
    exec = true;
    if (eng::SceneObject* click = world().find("buttonClick"))
        if (auto* src = click->getComponent<eng::SoundSource>()) src->play();
}

void SayingWindow::onFrame(float /*dt*/) {
    // Steps once a frame: nine frames from the first to the last, at any frame rate.
    if (!exec) return;
    if (scale > 0.6f)
        scale = 0.6f;
    else if (scale <= 0)
        return;
    scale -= 0.07f;
    alpha -= 0.15f;
    if (scale <= 0) {
        exec = false;
        world().destroy(&object());
        return;
    }
    if (optionImage) optionImage->color = {0, 0, 0, scale};
    if (windowImage) windowImage->color = {1, 1, 1, alpha};
    if (windowRect) windowRect->object().setLocalScale({scale, scale, 0});
}

}  // namespace clockhop
