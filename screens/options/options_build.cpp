// The options window: its upgrade and statistics tabs, over a backdrop of its own that dims the
// home screen and takes its taps.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "screens/options/options_build.h"

#include "engine/core/world.h"
#include "progress/keys.h"
#include "screens/kit/windows.h"
#include "screens/options/options_window.h"
#include "screens/options/statistics.h"
#include "screens/options/upgrade.h"

namespace clockhop {

namespace screens::options {

using eng::Vec2;
using namespace screens::kit;

namespace {

const eng::Color kOnTab{0.04f, 0.12f, 0.26f, 1};  // words on the light, chosen tab

// What the next level of each upgrade gives, in words, and the buy button that stops offering
// itself at the top level. Reads the levels as often as the upgrade window refreshes its dots.
class UpgradeRows : public eng::Component {
public:
    struct Row {
        const char* key = nullptr;
        std::function<std::string(int next)> next;  // the level bought next, 1..4
        std::string top;                            // shown once the track is at its top level
        eng::UiText* hint = nullptr;
        eng::UiButton* buy = nullptr;
        eng::UiText* buyLabel = nullptr;
        eng::SceneObject* unit = nullptr;  // "pts" after the price
    };
    std::array<Row, 5> rows;
    Upgrade* upgrade = nullptr;  // the rows are refreshed while it is

    void onStart() override { show(); }
    void onFrame(float dt) override {
        if (upgrade && !upgrade->isActiveAndEnabled()) return;
        timer_ += dt;
        if (timer_ <= 0.1f) return;
        timer_ = 0;
        show();
    }

private:
    void show() {
        for (Row& r : rows) {
            int level = world().settings().getInt(r.key, 0);
            if (level < 0 || level > 4) continue;  // not a level: shown as it was
            const bool top = level == 4;
            if (r.hint) r.hint->text = top ? r.top : "Next: " + r.next(level + 1);
            if (r.buy) r.buy->interactable = !top;
            if (r.buyLabel) r.buyLabel->text = top ? "MAX" : "BUY";
            if (r.unit) r.unit->setActive(!top);
        }
    }
    float timer_ = 0;
};

// The options window's two tabs: the chosen one is lit, and the statistics are recounted each
// time their tab is shown or the window opens on it.
class OptionsTabs : public eng::Component {
public:
    OptionsWindow* menu = nullptr;
    Upgrade* upgrade = nullptr;
    StatisticsPanel* stats = nullptr;
    eng::UiImage* upgradeTab = nullptr;
    eng::UiText* upgradeLabel = nullptr;
    eng::UiImage* statsTab = nullptr;
    eng::UiText* statsLabel = nullptr;

    // The home screen's options icon: the window opens on the tab it was left on, up to date.
    void open() {
        menu->openOptions();
        upgrade->refresh();
        if (statsShown_) stats->refresh();
    }
    void showUpgrade() {
        menu->openUpgrade();
        upgrade->refresh();
        stats->setEnabled(false);
        light(false);
    }
    void showStats() {
        menu->openStats();
        if (stats->enabled())
            stats->refresh();
        else
            stats->setEnabled(true);  // it recounts each time it is enabled
        light(true);
    }
    bool wantsFrames() const override { return false; }

private:
    void light(bool statsChosen) {
        statsShown_ = statsChosen;
        upgradeTab->sprite = statsChosen ? "tab_off" : "tab_on";
        upgradeLabel->color = statsChosen ? kInk : kOnTab;
        statsTab->sprite = statsChosen ? "tab_on" : "tab_off";
        statsLabel->color = statsChosen ? kOnTab : kInk;
    }
    bool statsShown_ = false;
};

// A tab: the nine-slice tab with an icon and a word.
eng::UiButton* tab(eng::World& w, eng::SceneObject* parent, const std::string& name, Vec2 pos, float tallX,
                   const std::string& icon, const std::string& label, bool chosen, eng::UiText** labelOut,
                   TallArrangement& tall) {
    // A thumb's height on either shape: wide, in the title's row; upright, sharing the width under it.
    eng::SceneObject* o = node(w, parent, name, kTop, pos, {450, 140});
    image(o, chosen ? "tab_on" : "tab_off", eng::Color::white(), true);
    eng::SceneObject* glyph = node(w, o, name + "Icon", {0, 0.5f}, {68, 2}, {70, 70});
    image(glyph, icon);
    *labelOut = words(w, o, name + "Label", kCentre, {40, 2}, {320, 100}, label, 44, chosen ? kOnTab : kInk,
                      eng::UiAlign::MiddleCenter, "bold");
    tall.move(o, at(kTop, {tallX, -245}, {450, 140}));
    return button(o, nullptr);
}

// ---- options ---------------------------------------------------------------------------------

struct Track {
    const char* stem;  // the dots are stem1..stem5
    const char* priceName;
    const char* buyName;
    const char* icon;
    const char* title;
    const char* key;
    void (Upgrade::*buy)();
    std::function<std::string(int next)> next;
    std::string top;
};

std::array<Track, 5> tracks() {
    using std::to_string;
    return {{
        {"NB", "NBprice", "buyNB", "icon_up_shots", "Extra shots", keys::nb, &Upgrade::numberOfBullets,
         [](int n) { return to_string(n + 1) + " shots in every level"; }, "Top level: 5 shots in every level"},
        {"time", "TimePrice", "buyTime", "icon_up_time", "More time", keys::time, &Upgrade::moreTime,
         [](int n) {
             std::string words = "+";  // appended, not inserted before: GCC 12 reads a 1-letter insert as an overlap
             words += to_string(n);
             return words + " s on every level's clock";
         },
         "Top level: +4 s on every level's clock"},
        {"bullSpeed", "bullSpeedPrice", "buyBullSpeed", "icon_up_speed", "Shot speed", keys::shotSpeed,
         &Upgrade::bulletSpeed,
         [](int n) { return "the shot flies at " + to_string(9 + n) + " (now " + to_string(8 + n) + ")"; },
         "Top level: the shot flies at 13"},
        // A campaign bubble of middle size (scale 0.055) grows by 1/400 a level: about 4.5 % of it.
        {"bubbleSize", "bubbleSizePrice", "buyBubbleSize", "icon_up_size", "Bigger bubbles", keys::bubbleScale,
         &Upgrade::bubbleSize, [](int n) { return "bubbles about " + to_string((n * 50 + 5) / 11) + "% bigger"; },
         "Top level: bubbles about 18% bigger"},
        {"arrowSpeed", "arrowSpeedPrice", "buyArrowSpeed", "icon_up_hand", "Hand speed", keys::arrowSpeed,
         &Upgrade::slowerArrow, [](int n) { return "hands turn " + to_string(3 * n) + "°/s more clockwise"; },
         "Top level: hands turn 12°/s more clockwise"},
    }};
}

void upgradePanel(eng::World& w, eng::SceneObject* panel, TallArrangement& tall) {
    auto* up = panel->addComponent<Upgrade>();
    up->checkDot = "dot_check";  // its purchase sound is "upgrade", with the other effect sources
    auto* rows = panel->addComponent<UpgradeRows>();
    rows->upgrade = up;

    // The rows hang from the panel's top middle, so that they leave with it when the statistics
    // tab pushes the panel out to the right. A track is a card of its own: the name and what the
    // next level gives on the left, the dots under them; the price over the buy button on the
    // right. Wide, the cards stand in two columns, three rows of two with the points in the last
    // place; upright, in one column. The card is a little narrower wide, and what stands on its
    // right comes in with its edge.
    const std::array<Track, 5> all = tracks();
    constexpr float kCardWidth = 885, kTallCardWidth = 960, kColumn = 457.5f, kRowStep = 270;
    auto cell = [&](std::size_t i) { return Vec2{i % 2 == 0 ? -kColumn : kColumn, -125 - float(i / 2) * kRowStep}; };
    const float in = kTallCardWidth - kCardWidth;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Track& t = all[i];
        const std::string stem = t.stem;
        eng::SceneObject* row = node(w, panel, stem + "Track", kTop, cell(i), {kCardWidth, 250});
        image(row, "panel_dark", {1, 1, 1, 0.8f});
        const Vec2 left{0, 0.5f};
        tall.move(row, at(kTop, {0, -125 - float(i) * 258}, {kTallCardWidth, 240}));
        eng::SceneObject* icon = node(w, row, stem + "TrackIcon", left, {72, 70}, {88, 88});
        image(icon, t.icon);
        eng::UiText* name = words(w, row, stem + "TrackName", left, {395, 72}, {510, 56}, t.title, 46, kInk,
                                  eng::UiAlign::MiddleLeft, "bold");
        tall.move(&name->object(), at(left, {430, 72}, {580, 56}));
        UpgradeRows::Row& r = rows->rows[i];
        r.key = t.key;
        r.next = t.next;
        r.top = t.top;
        r.hint =
            words(w, row, stem + "Hint", left, {390, -2}, {500, 92}, "", kTallBody, kMuted, eng::UiAlign::MiddleLeft);
        r.hint->horizontalFit = eng::UiHorizontalFit::Wrap;
        tall.move(&r.hint->object(), at(left, {428, -2}, {576, 92}));
        balanceWhenTall(r.hint);
        for (int d = 0; d < 5; ++d) {
            eng::SceneObject* dot =
                node(w, row, stem + std::to_string(d + 1), left, {158 + float(d) * 62, -84}, {48, 48});
            image(dot, "dot_empty");
        }
        eng::UiText* price = words(w, row, t.priceName, left, {795 - in, 62}, {150, 70}, "", 52, kWarm,
                                   eng::UiAlign::MiddleRight, "bold");
        tall.move(&price->object(), at(left, {795, 62}, {150, 70}));
        eng::UiText* unit = words(w, row, stem + "Unit", left, {910 - in, 58}, {64, 50}, "pts", kTallBody, kMuted,
                                  eng::UiAlign::MiddleLeft);
        r.unit = &unit->object();
        tall.move(r.unit, at(left, {910, 58}, {64, 50}));
        void (Upgrade::*buy)() = t.buy;
        r.buy = labelButton(
            w, row, t.buyName, left, {830 - in, -45}, {220, kTallTouch}, "BUY", [up, buy] { (up->*buy)(); }, true);
        tall.button(r.buy, at(left, {830, -45}, {220, kTallTouch}), 46);
        r.buyLabel = r.buy->object().findChild(std::string(t.buyName) + "Label")->getComponent<eng::UiText>();
    }

    // Wide, the points take the sixth place of the grid, the caption over the figure.
    eng::SceneObject* bar = node(w, panel, "pointsBar", kTop, cell(all.size()), {kCardWidth, 250});
    image(bar, "panel_dark");
    tall.move(bar, at(kTop, {0, -1345}, {900, 110}));
    eng::UiText* caption = words(w, bar, "pointsCaption", kCentre, {0, 50}, {800, 80}, "POINTS TO SPEND", kTallBody,
                                 kMuted, eng::UiAlign::MiddleCenter, "bold");
    tall.move(&caption->object(), at(kCentre, {-120, 0}, {560, 80}));
    tall.font(caption, kTallBody, false, eng::UiAlign::MiddleRight, false);
    eng::SceneObject* star = node(w, bar, "pointsStar", kCentre, {-60, -45}, {64, 64});
    image(star, "star_on");
    tall.move(star, at(kCentre, {212, 2}, {64, 64}));
    eng::UiText* points =
        words(w, bar, "upgradePoints", kCentre, {76, -45}, {180, 80}, "0", 52, kWarm, eng::UiAlign::MiddleLeft, "bold");
    tall.move(&points->object(), at(kCentre, {340, 0}, {180, 80}));
}

StatisticsPanel* statisticsPanel(eng::World& w, eng::SceneObject* panel, OptionsWindow* menu, GameManagerData* data,
                                 OptionsScreen& part, TallArrangement& tall) {
    // The heading follows the window's opacity, as the window's title does.
    eng::UiText* heading =
        words(w, panel, "allStats", kTop, {0, -50}, {1700, 80}, "Everything you have done since your first game", 42,
              kInk, eng::UiAlign::MiddleCenter, "bold");
    tall.move(&heading->object(), at(kTop, {0, -75}, {900, 120}));
    tall.font(heading, 42, true);
    balanceWhenTall(heading);
    part.headingFollower = heading->object().addComponent<OptionsWindowText>();
    part.headingFollower->optionsMenu = menu;
    // Upright: the picture over the figures, the card as tall as the panel allows.
    // Wide, the picture beside the figures, the card as tall as the panel leaves under the heading.
    eng::SceneObject* card = node(w, panel, "statsCard", kCentre, {0, -50}, {1500, 680});
    image(card, "panel_dark", {1, 1, 1, 0.8f});
    tall.move(card, at(kCentre, {0, -110}, {940, 960}));
    eng::SceneObject* picture = node(w, card, "statsPicture", kCentre, {-460, 0}, {280, 280});
    image(picture, "icon_stats");
    tall.move(picture, at(kCentre, {0, 270}, {220, 220}));
    auto* s = panel->addComponent<StatisticsPanel>();
    s->gameData = data;
    s->stats = words(w, card, "statsText", kCentre, {200, 0}, {900, 600}, "", 50, kInk, eng::UiAlign::MiddleLeft);
    tall.move(&s->stats->object(), at(kCentre, {0, -150}, {820, 520}));
    s->setEnabled(false);  // until its tab is shown
    return s;
}

}  // namespace

OptionsScreen* build(eng::World& w, eng::SceneObject* canvas, OptionsWindow* menu, GameManagerData* data,
                     eng::UiButton* opener) {
    const Vec2 size{1860, 1030};
    Window win = makeWindow(w, canvas, "options", size, {1030, 1800});
    TallArrangement& tall = *win.tall;
    menu->window = win.panel;
    menu->options = win.backdrop;

    // Wide, the title on the left of the row the tabs share.
    eng::UiText* title = words(w, win.panel, "title", kTop, {-560, -95}, {560, 90}, "Upgrade", 54, kInk,
                               eng::UiAlign::MiddleCenter, "bold");
    tall.move(&title->object(), at(kTop, {0, -90}, {640, 90}));
    tall.font(title, 60);
    auto* part = win.panel->addComponent<OptionsScreen>();
    part->titleFollower = title->object().addComponent<OptionsWindowText>();
    part->titleFollower->optionsMenu = menu;
    menu->title = title;
    closeButton(w, win.panel, "optionsClose", [menu] { menu->closeOptions(); });

    auto* tabs = win.panel->addComponent<OptionsTabs>();
    tabs->menu = menu;
    eng::UiButton* upgradeTab =
        tab(w, win.panel, "upgradeTab", {60, -95}, -235, "icon_upgrade", "UPGRADE", true, &tabs->upgradeLabel, tall);
    eng::UiButton* statsTab =
        tab(w, win.panel, "statisticsTab", {530, -95}, 235, "icon_stats", "STATISTICS", false, &tabs->statsLabel, tall);
    tabs->upgradeTab = upgradeTab->object().getComponent<eng::UiImage>();
    tabs->statsTab = statsTab->object().getComponent<eng::UiImage>();
    upgradeTab->onClick.push_back([tabs] { tabs->showUpgrade(); });
    statsTab->onClick.push_back([tabs] { tabs->showStats(); });

    // Both panels fill the area under the tabs; the tabs pull one in and push the other out.
    eng::SceneObject* content = w.createObject("optionsContent", win.panel);
    content->addComponent<eng::UiRect>()->stretchToParent({30, 30}, {30, 185});
    tall.move(content, inset({35, 40}, {35, 330}));
    eng::SceneObject* upg = fill(w, content, "upgradeWindow");
    upgradePanel(w, upg, tall);
    eng::SceneObject* stat = fill(w, content, "statisticsPanel");
    stat->getComponent<eng::UiRect>()->setOffsetMin({36666, 0});  // as the upgrade tab leaves it
    menu->upg1 = upg;
    menu->stat = stat;
    tabs->upgrade = upg->getComponent<Upgrade>();
    tabs->stats = statisticsPanel(w, stat, menu, data, *part, tall);
    part->upgrade = tabs->upgrade;

    if (opener) opener->onClick.push_back([tabs] { tabs->open(); });
    return part;
}

void OptionsScreen::show(bool on) {
    for (eng::Component* c : {static_cast<eng::Component*>(headingFollower),
                              static_cast<eng::Component*>(titleFollower), static_cast<eng::Component*>(upgrade)})
        if (c) c->setEnabled(on);
}

}  // namespace screens::options

}  // namespace clockhop
