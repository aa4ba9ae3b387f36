#include "progress/quote_of_the_day.h"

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

namespace {

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

bool loadQuoteTable(const std::string& text, QuoteTable& out, std::string* error) {
    config::Reader r("sayings", error);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!r.object(doc)) return false;
    if (!doc.contains("defaultQuote")) return r.fail("\"defaultQuote\" is missing");
    if (!doc.contains("sayings")) return r.fail("\"sayings\" is missing");
    QuoteTable t;
    if (!r.text(doc, "defaultQuote", t.defaultQuote) || !r.texts(doc, "sayings", t.sayings)) return false;
    if (blank(t.defaultQuote)) return r.fail("\"defaultQuote\" must not be empty");
    if (t.sayings.size() != QuoteTable::kSayings)
        return r.fail("\"sayings\" needs " + std::to_string(QuoteTable::kSayings) +
                      " entries, one for each of the days 2 to 30, not " + std::to_string(t.sayings.size()));
    for (std::size_t i = 0; i < t.sayings.size(); ++i)
        if (blank(t.sayings[i])) return r.fail("saying " + std::to_string(i + 1) + " is empty");
    out = std::move(t);
    return true;
}

void quoteOfTheDay::onCreate() {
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

void quoteOfTheDay::onStart() {
    optionImage = options ? options->getComponent<eng::UiImage>() : nullptr;
    windowRect = window ? window->getComponent<eng::UiRect>() : nullptr;
    windowImage = window ? window->getComponent<eng::UiImage>() : nullptr;
}

void quoteOfTheDay::close() {
    exec = true;
    if (eng::SceneObject* click = world().find("buttonClick"))
        if (auto* src = click->getComponent<eng::SoundSource>()) src->play();
}

void quoteOfTheDay::onFrame(float /*dt*/) {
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
