// The home screen's windows: options (upgrades, statistics), shop with its confirmation, author,
// info. Each opens over a backdrop of its own that dims the home screen and takes its taps.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/ui/ui_canvas.h"
#include "progress/keys.h"
#include "progress/statistics.h"
#include "progress/upgrade.h"
#include "scene/builder.h"
#include "screens/home.h"
#include "screens/purchase_prompt_view.h"
#include "services/local_purchase.h"

#ifndef CLOCKHOP_VERSION
// Used when the build passes no version. A value passed in must be a string, since the author
// window appends it to other text.
#define CLOCKHOP_VERSION "unknown"
#endif

namespace scene {

using eng::Vec2;
using namespace scene::ui;

namespace {

const eng::Color kOnTab{0.04f, 0.12f, 0.26f, 1};  // words on the light, chosen tab

// What the next level of each upgrade gives, in words, and the buy button that stops offering
// itself at the top level. Reads the levels as often as the upgrade window refreshes its dots.
class UpgradeRows : public eng::Component {
public:
    // One track's setting key, wording and widgets. The pointers are not owned, and show() skips a
    // widget left null; key and next get no such check, so they must be filled before the first
    // refresh.
    struct Row {
        const char* key = nullptr;
        std::function<std::string(int next)> next;  // the level bought next, 1..4
        std::string top;                            // shown once the track is at its top level
        eng::UiText* hint = nullptr;
        eng::UiButton* buy = nullptr;
        eng::UiText* buyLabel = nullptr;
        eng::SceneObject* unit = nullptr;  // "pts" after the price
    };
    // Row i belongs to entry i of tracks(). upgradePanel indexes one by the other, so both arrays
    // need the same length.
    std::array<Row, 5> rows;
    Upgrade* upgrade = nullptr;  // the rows are refreshed while it is

    void onStart() override { show(); }
    void onFrame(float dt) override {
        // While the Upgrade is inactive or disabled the timer stands still as well. With no
        // Upgrade set, the rows refresh regardless.
        if (upgrade && !upgrade->isActiveAndEnabled()) return;
        timer_ += dt;
        if (timer_ <= 0.1f) return;
        // The surplus is dropped, so refreshes come a little over 0.1 s apart: at 0.04 s a frame,
        // the third frame (0.12) triggers one.
        timer_ = 0;
        show();
    }

private:
    void show() {
        for (Row& r : rows) {
            // A key with no saved value reads as level 0. Level 2 shows "Next: " with next(3), BUY
            // and the unit; level 4 shows the top text and MAX, with the button dead and the unit
            // hidden.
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
    // optionsWindow fills these pointers before a tap can arrive; the methods below use them
    // without null checks.
    openOptionsMenu* menu = nullptr;
    Upgrade* upgrade = nullptr;
    statistics* stats = nullptr;
    eng::UiImage* upgradeTab = nullptr;
    eng::UiText* upgradeLabel = nullptr;
    eng::UiImage* statsTab = nullptr;
    eng::UiText* statsLabel = nullptr;

    // The home screen's options icon: the window opens on the tab it was left on, up to date.
    void open() {
        // openOptions starts the animation and leaves both panels where they are, so the
        // remembered flag decides whether the statistics need a recount too.
        menu->openOptions();
        upgrade->refresh();
        if (statsShown_) stats->refresh();
    }
    void showUpgrade() {
        menu->openUpgrade();
        upgrade->refresh();
        // Disabling it here makes the next showStats take the enabling branch, which recounts.
        stats->setEnabled(false);
        light(false);
    }
    void showStats() {
        menu->openStats();
        // On a second tap the component is enabled already and enabling it again would be no
        // change, so the recount is asked for directly.
        if (stats->enabled())
            stats->refresh();
        else
            stats->setEnabled(true);  // it recounts each time it is enabled
        light(true);
    }
    // The tabs act on taps alone, so they ask for no frame calls.
    bool wantsFrames() const override { return false; }

private:
    // Remembers the choice for open() and changes sprite and label colour together: dark words on
    // the lit tab, the ordinary ink on the other.
    void light(bool statsChosen) {
        statsShown_ = statsChosen;
        upgradeTab->sprite = statsChosen ? "tab_off" : "tab_on";
        upgradeLabel->color = statsChosen ? kInk : kOnTab;
        statsTab->sprite = statsChosen ? "tab_on" : "tab_off";
        statsLabel->color = statsChosen ? kOnTab : kInk;
    }
    // Must agree with the state optionsWindow builds: the upgrade tab lit and the statistics panel
    // pushed away.
    bool statsShown_ = false;
};

// Two handles into one tree, not owned here: the backdrop holds the fit holder, which holds the
// panel. Switching the backdrop off therefore hides the panel too.
struct Window {
    eng::SceneObject* backdrop = nullptr;
    eng::SceneObject* panel = nullptr;
};

// A closed window: a clear backdrop over the whole screen and, centred on it, the panel at scale 0
// inside a holder that shrinks it to fit the screen.
Window makeWindow(eng::World& w, eng::SceneObject* parent, const std::string& name, Vec2 size) {
    Window win;
    win.backdrop = fill(w, parent, name + "Backdrop");
    // Starts clear because windowStep tints it while the window opens. The image has to be on the
    // backdrop object itself, where cacheWindow looks for it.
    image(win.backdrop, kFlat, eng::Color::clear(), false);
    eng::SceneObject* fit = fill(w, win.backdrop, name + "Fit");
    // The fitting goes on a holder because the opening animation overwrites the panel's own scale
    // at each step; on one object the two scales would undo each other.
    fit->addComponent<WindowFit>()->size = size;
    win.panel = node(w, fit, name + "Window", kCentre, {0, 0}, size);
    image(win.panel, "panel");
    // Keeps the panel unseen before its window behaviour has started; windowStep later grows it to
    // about full size.
    win.panel->setLocalScale({0, 0, 0});
    return win;
}

// Puts a text on a rectangle of its own. The text is returned so that callers can keep it for
// later changes; for fixed wording they ignore it.
eng::UiText* words(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor, Vec2 pos,
                   Vec2 size, const std::string& s, int fontSize, eng::Color color = kInk,
                   eng::UiAlign align = eng::UiAlign::MiddleCenter, const char* font = "regular") {
    return text(node(w, parent, name, anchor, pos, size), s, fontSize, color, align, font);
}

// Several lines of words, broken at the rectangle's width.
eng::UiText* paragraph(eng::World& w, eng::SceneObject* parent, const std::string& name, eng::Vec2 anchor, Vec2 pos,
                       Vec2 size, const std::string& s, int fontSize, eng::Color color = kInk,
                       eng::UiAlign align = eng::UiAlign::MiddleCenter) {
    eng::UiText* t = words(w, parent, name, anchor, pos, size, s, fontSize, color, align);
    // Set after creation because words() has no parameter for it.
    t->horizontalFit = eng::UiHorizontalFit::Wrap;
    return t;
}

eng::UiButton* closeButton(eng::World& w, eng::SceneObject* panel, const std::string& name,
                           std::function<void()> onClick) {
    // Both offsets are negative because they are measured from the top right corner: 72 to the
    // left and 72 down.
    return iconButton(w, panel, name, kTopRight, {-72, -72}, 104, "icon_close", std::move(onClick));
}

// A tab: the nine-slice tab with an icon and a word.
eng::UiButton* tab(eng::World& w, eng::SceneObject* parent, const std::string& name, Vec2 pos, const std::string& icon,
                   const std::string& label, bool chosen, eng::UiText** labelOut) {
    // labelOut is written without a check, so it must not be null. chosen sets the first look
    // only; OptionsTabs::light changes the sprite and the colour later, so both places must use
    // the same names.
    eng::SceneObject* o = node(w, parent, name, kTop, pos, {400, 96});
    image(o, chosen ? "tab_on" : "tab_off", eng::Color::white(), true);
    image(node(w, o, name + "Icon", {0, 0.5f}, {62, 2}, {58, 58}), icon);
    *labelOut = words(w, o, name + "Label", kCentre, {36, 2}, {290, 70}, label, 34, chosen ? kOnTab : kInk,
                      eng::UiAlign::MiddleCenter, "bold");
    // Made without a handler; optionsWindow adds one to onClick.
    return button(o, nullptr);
}

// ---- options ---------------------------------------------------------------------------------

struct Track {
    const char* stem;  // the dots are stem1..stem5
    const char* priceName;
    // The button's text is later found under this name plus "Label", for example buyNBLabel.
    const char* buyName;
    const char* icon;
    const char* title;
    const char* key;
    // A member pointer lets one loop wire five different purchases, provided each is an Upgrade
    // method without arguments.
    void (Upgrade::*buy)();
    std::function<std::string(int next)> next;
    std::string top;
};

// The tracks in row order, from the top down. The wording for the highest level is written twice,
// once by next(4) and once in top, so a changed formula needs both: for time, next(4) gives +4 s
// and top repeats it.
std::array<Track, 5> tracks() {
    using std::to_string;
    // The texts are worked out from n, the level to buy. For n = 1 they give 2 shots, +1 s, speed
    // 10 (now 9), 5% and 3°/s. The size grows by 50/11 percent a level, and adding 5 before the
    // division rounds to the nearest whole: n = 2 gives 105 / 11 = 9, n = 4 gives 205 / 11 = 18.
    return {{
        {"NB", "NBprice", "buyNB", "icon_up_shots", "Extra shots", keys::nb, &Upgrade::numberOfBullets,
         [](int n) { return to_string(n + 1) + " shots in every level"; }, "Top level: 5 shots in every level"},
        {"time", "TimePrice", "buyTime", "icon_up_time", "More time", keys::time, &Upgrade::moreTime,
         [](int n) { return "+" + to_string(n) + " s on every level's clock"; },
         "Top level: +4 s on every level's clock"},
        {"bullSpeed", "bullSpeedPrice", "buyBullSpeed", "icon_up_speed", "Shot speed", keys::bullSpeed,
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

// Builds the Upgrade component, the UpgradeRows that puts its levels into words, the track rows
// and the points bar. Upgrade is given no pointers to the dots, the prices or the points text, so
// object names such as NB1, NBprice and upgradePoints are the handles this function leaves; keep
// them stable.
void upgradePanel(Builder& b, eng::SceneObject* panel) {
    eng::World& w = b.w;
    auto* up = panel->addComponent<Upgrade>();
    up->checkDot = "dot_check";  // its purchase sound is "upgrade", with the other effect sources
    auto* rows = panel->addComponent<UpgradeRows>();
    rows->upgrade = up;

    // The rows hang from the panel's top middle, so that they leave with it when the statistics
    // tab pushes the panel out to the right.
    const std::array<Track, 5> all = tracks();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Track& t = all[i];
        const std::string stem = t.stem;
        // Rows are 96 high and 106 apart, which leaves 10 between them. The offsets run -52, -158,
        // -264, -370, -476, and the points bar follows at -592.
        eng::SceneObject* row = node(w, panel, stem + "Track", kTop, {0, -52 - float(i) * 106}, {1560, 96});
        image(row, "panel_dark", {1, 1, 1, 0.8f});
        const Vec2 left{0, 0.5f};
        image(node(w, row, stem + "TrackIcon", left, {66, 0}, {80, 80}), t.icon);
        words(w, row, stem + "TrackName", left, {410, 18}, {560, 44}, t.title, 36, kInk, eng::UiAlign::MiddleLeft,
              "bold");
        UpgradeRows::Row& r = rows->rows[i];
        // Only the pointer is kept, so the key must live as long as the rows. next and top are
        // copied, because the local array of tracks ends with this function.
        r.key = t.key;
        r.next = t.next;
        r.top = t.top;
        // Left empty here; UpgradeRows::show writes it at its start and at each refresh.
        r.hint = words(w, row, stem + "Hint", left, {450, -22}, {640, 36}, "", 28, kMuted, eng::UiAlign::MiddleLeft);
        for (int d = 0; d < 5; ++d)
            image(node(w, row, stem + std::to_string(d + 1), left, {812 + float(d) * 54, 0}, {44, 44}), "dot_empty");
        words(w, row, t.priceName, left, {1130, 0}, {140, 70}, "", 44, kWarm, eng::UiAlign::MiddleRight, "bold");
        // The object is kept rather than the text, since show() switches the whole unit off at the
        // top level.
        r.unit = &words(w, row, stem + "Unit", left, {1242, -3}, {70, 40}, "pts", 28, kMuted, eng::UiAlign::MiddleLeft)
                      ->object();
        // Copied so that the lambda can hold it by value: t refers into a local array that is gone
        // by the time of a tap.
        void (Upgrade::*buy)() = t.buy;
        r.buy = labelButton(
            w, row, t.buyName, left, {1412, 0}, {216, 80}, "BUY", [up, buy] { (up->*buy)(); }, true);
        // Relies on labelButton naming its text after the button plus "Label". Neither lookup is
        // checked, so a change of that naming must be made here as well.
        r.buyLabel = r.buy->object().findChild(std::string(t.buyName) + "Label")->getComponent<eng::UiText>();
    }

    eng::SceneObject* bar = node(w, panel, "pointsBar", kTop, {0, -592}, {820, 76});
    image(bar, "panel_dark");
    words(w, bar, "pointsCaption", kCentre, {-130, 0}, {520, 60}, "POINTS TO SPEND", 32, kMuted,
          eng::UiAlign::MiddleRight, "bold");
    image(node(w, bar, "pointsStar", kCentre, {190, 2}, {52, 52}), "star_on");
    words(w, bar, "upgradePoints", kCentre, {310, 0}, {180, 64}, "0", 44, kWarm, eng::UiAlign::MiddleLeft, "bold");
}

statistics* statisticsPanel(Builder& b, eng::SceneObject* panel, openOptionsMenu* menu) {
    eng::World& w = b.w;
    // The heading follows the window's opacity, as the window's title does.
    eng::UiText* heading =
        words(w, panel, "allStats", kTop, {0, -60}, {1300, 60}, "Everything you have done since your first game", 36,
              kInk, eng::UiAlign::MiddleCenter, "bold");
    // textTransparentcy copies menu->alpha to the heading each frame, so the menu must outlive it.
    // It also replaces the ink colour given above with white.
    heading->object().addComponent<textTransparentcy>()->optionsMenu = menu;
    eng::SceneObject* card = node(w, panel, "statsCard", kCentre, {0, -40}, {1240, 480});
    image(card, "panel_dark", {1, 1, 1, 0.8f});
    image(node(w, card, "statsPicture", kCentre, {-400, 0}, {240, 240}), "icon_stats");
    // Returned at the end so that OptionsTabs can enable it and ask for recounts. Disabling it
    // stops this component alone; the heading and the card stay as they are.
    auto* s = panel->addComponent<statistics>();
    s->gameData = b.data;
    s->stats = words(w, card, "statsText", kCentre, {170, 0}, {760, 420}, "", 36, kInk, eng::UiAlign::MiddleLeft);
    s->setEnabled(false);  // until its tab is shown
    return s;
}

void optionsWindow(Builder& b, eng::SceneObject* canvas) {
    eng::World& w = b.w;
    // The menu is looked up, not added, and used without a check, so the canvas must carry it
    // before this runs.
    auto* menu = canvas->getComponent<openOptionsMenu>();
    const Vec2 size{1640, 900};
    Window win = makeWindow(w, canvas, "options", size);
    // cacheWindow takes the images and the rectangle from these two objects once, when the menu
    // starts, so both must be set before then.
    menu->window = win.panel;
    menu->options = win.backdrop;

    eng::UiText* title = words(w, win.panel, "title", kTop, {0, -70}, {900, 80}, "Upgrade", 54, kInk,
                               eng::UiAlign::MiddleCenter, "bold");
    title->object().addComponent<textTransparentcy>()->optionsMenu = menu;
    menu->title = title;
    closeButton(w, win.panel, "optionsClose", [menu] { menu->closeOptions(); });

    auto* tabs = win.panel->addComponent<OptionsTabs>();
    tabs->menu = menu;
    eng::UiButton* upgradeTab =
        tab(w, win.panel, "upgradeTab", {-210, -165}, "icon_upgrade", "UPGRADE", true, &tabs->upgradeLabel);
    eng::UiButton* statsTab =
        tab(w, win.panel, "statisticsTab", {210, -165}, "icon_stats", "STATISTICS", false, &tabs->statsLabel);
    // tab() puts the sprite and the button on the same object, so the image that light() changes
    // is found through the button.
    tabs->upgradeTab = upgradeTab->object().getComponent<eng::UiImage>();
    tabs->statsTab = statsTab->object().getComponent<eng::UiImage>();
    upgradeTab->onClick.push_back([tabs] { tabs->showUpgrade(); });
    statsTab->onClick.push_back([tabs] { tabs->showStats(); });

    // Both panels fill the area under the tabs; the tabs pull one in and push the other out.
    eng::SceneObject* content = w.createObject("optionsContent", win.panel);
    // The inset of 225 keeps the panels clear of the title and the tabs above them.
    content->addComponent<eng::UiRect>()->stretchToParent({40, 40}, {40, 225});
    eng::SceneObject* upg = fill(w, content, "upgradeWindow");
    upgradePanel(b, upg);
    eng::SceneObject* stat = fill(w, content, "statisticsPanel");
    stat->getComponent<eng::UiRect>()->setOffsetMin({36666, 0});  // as the upgrade tab leaves it
    // openOptionsMenu::onStart takes the rectangles of these two, which openUpgrade and openStats
    // then move.
    menu->upg1 = upg;
    menu->stat = stat;
    tabs->upgrade = upg->getComponent<Upgrade>();
    tabs->stats = statisticsPanel(b, stat, menu);

    // Goes through the tabs rather than straight to the menu, so that opening also refreshes the
    // figures. The home screen's button must exist by now.
    b.h.home.optionsButton->onClick.push_back([tabs] { tabs->open(); });
}

// ---- shop ------------------------------------------------------------------------------------

purchases* shopWindow(Builder& b, eng::SceneObject* canvas) {
    eng::World& w = b.w;
    const Vec2 size{1640, 840};
    Window win = makeWindow(w, canvas, "shop", size);
    // The menu and the grants live on the backdrop, so that object has to stay active for them to
    // run. The author window, whose backdrop is switched off, needs a separate holder instead.
    auto* shop = win.backdrop->addComponent<openShopMenu>();
    shop->window = win.panel;
    shop->options = win.backdrop;
    auto* grants = win.backdrop->addComponent<purchases>();

    words(w, win.panel, "shopTitle", kTop, {0, -70}, {900, 80}, "STAR PACKS", 56, kWarm, eng::UiAlign::MiddleCenter,
          "bold");
    words(w, win.panel, "shopNote", kTop, {0, -136}, {1300, 50},
          "Every pack is a gift: nothing in this game costs money.", 30, kMuted);
    closeButton(w, win.panel, "shopClose", [shop] { shop->closeShop(); });

    // May be null. The window is built all the same, and a tap on ADD is then just logged.
    PurchaseService* service = b.services.purchase;
    for (std::size_t i = 0; i < kStarPacks.size(); ++i) {
        const StarPack& pack = kStarPacks[i];
        const std::string id(pack.id);
        const std::string stars = std::to_string(pack.stars);
        // Cards are 360 wide and 390 apart from -585 on: -585, -195, 195, 585. Four packs thus sit
        // evenly about the middle; another number needs another start.
        eng::SceneObject* card = node(w, win.panel, id + "Card", kTop, {-585 + float(i) * 390, -420}, {360, 460});
        image(card, "panel_dark");
        // The sprite's name comes from the star count, so a pack of 20 stars would need a picture
        // called pack_20.
        image(node(w, card, id + "Picture", kTop, {0, -125}, {210, 210}), "pack_" + stars);
        words(w, card, id + "Stars", kTop, {0, -266}, {340, 56}, stars + " STARS", 42, kWarm,
              eng::UiAlign::MiddleCenter, "bold");
        // Ten points a star: 20 stars would read "200 upgrade points".
        words(w, card, id + "Points", kTop, {0, -315}, {340, 40}, std::to_string(pack.stars * 10) + " upgrade points",
              28, kMuted);
        labelButton(
            w, card, id, kBottom, {0, 64}, {240, 90}, "ADD",
            [service, id, &log = w.log()] {
                // With no service the test stops before request(), and a refused request ends in
                // the same log line. The lambda owns its copy of id but refers to the log, which
                // must outlive the button.
                if (!service || !service->request(id)) log.info("shop: " + id + " was not asked for");
            },
            true);
    }
    eng::SceneObject* bar = node(w, win.panel, "shopPointsBar", kBottom, {0, 84}, {1000, 76});
    image(bar, "panel_dark");
    grants->brojUpgradePoena = words(w, bar, "shopPoints", kCentre, {0, 0}, {960, 64}, "TOTAL UPGRADE POINTS: 0", 36,
                                     kInk, eng::UiAlign::MiddleCenter, "bold");

    // Points can be spent in the options window between visits, so the total is refreshed at each
    // opening.
    b.h.home.shopButton->onClick.push_back([shop, grants] {
        shop->openShop();
        grants->refreshUpgradePoints();
    });
    // Handed on to grantPrompt, which makes it the purchase service's listener.
    return grants;
}

// The question before a pack is added, over everything else.
void grantPrompt(Builder& b, eng::SceneObject* canvas, purchases* grants) {
    eng::World& w = b.w;
    // The view sits on this active holder because the dialog below it starts hidden and would take
    // the view with it.
    eng::SceneObject* holder = fill(w, canvas, "grantPromptHolder");
    auto* view = holder->addComponent<PurchasePromptView>();
    eng::SceneObject* dialog = fill(w, holder, "grantPrompt", false);
    image(dialog, kFlat, kShade, true);
    eng::SceneObject* fit = fill(w, dialog, "grantPromptFit");
    const Vec2 size{1120, 500};
    fit->addComponent<WindowFit>()->size = size;
    eng::SceneObject* panel = node(w, fit, "grantPromptWindow", kCentre, {0, 0}, size);
    image(panel, "panel");
    words(w, panel, "grantPromptTitle", kTop, {0, -72}, {900, 70}, "ADD STARS?", 48, kWarm, eng::UiAlign::MiddleCenter,
          "bold");
    // Made empty and handed to the view, since the question depends on the pack asked for.
    view->question = paragraph(w, panel, "grantQuestion", kCentre, {0, 26}, {980, 150}, "", 36);
    labelButton(
        w, panel, "grantConfirm", kBottom, {170, 100}, {400, 110}, "YES, ADD", [view] { view->confirm(); }, true,
        "icon_check");
    labelButton(
        w, panel, "grantCancel", kBottom, {-230, 100}, {300, 110}, "NO", [view] { view->decline(); }, false,
        "icon_close");
    view->dialog = dialog;
    view->grants = grants;

    // Without a service the dialog is still built but nothing is connected to it. The listener is
    // set for a service of either kind, the prompt just for the local one.
    if (PurchaseService* service = b.services.purchase) {
        service->setListener(grants);
        // The desktop's service asks on the screen; a service of another kind asks in its own way.
        if (auto* local = dynamic_cast<LocalPurchase*>(service)) local->setPrompt(view);
    }
}

// ---- author ----------------------------------------------------------------------------------

void authorWindow(Builder& b, eng::SceneObject* canvas) {
    eng::World& w = b.w;
    // The behaviour stays on an object of its own: the backdrop it switches off when closed.
    eng::SceneObject* holder = fill(w, canvas, "authorMenu");
    auto* menu = holder->addComponent<authorMenu>();
    const Vec2 size{1400, 720};
    Window win = makeWindow(w, holder, "author", size);
    // authorMenu::openMenu switches it on again before the first step of the opening.
    win.backdrop->setActive(false);
    menu->window = win.panel;
    menu->options = win.backdrop;

    words(w, win.panel, "authorTitle", kTop, {0, -70}, {900, 80}, "ABOUT CLOCKHOP", 54, kWarm,
          eng::UiAlign::MiddleCenter, "bold");
    closeButton(w, win.panel, "authorClose", [menu] { menu->closeMenu(); });
    image(node(w, win.panel, "studioMark", kCentre, {-440, -60}, {300, 300}), "studio_mark");
    // The texts share one column: 880 wide about x = 190, it begins at -250, just right of the
    // picture, which ends at -290.
    const float x = 190, width = 880;
    const auto left = eng::UiAlign::MiddleLeft;
    words(w, win.panel, "authorStudio", kCentre, {x, 130}, {width, 60}, "Made by the Clockhop team", 42, kInk, left,
          "bold");
    paragraph(w, win.panel, "authorMade", kCentre, {x, 35}, {width, 90},
              "The art, the sound and music, and all 150 levels were made for this game by the team.", 30, kInk, left);
    paragraph(w, win.panel, "authorFont", kCentre, {x, -95}, {width, 130},
              "Text is set in Comfortaa by Johan Aakerlund, under the SIL Open Font License 1.1 "
              "(Debian's fonts-comfortaa package).",
              30, kInk, left);
    // The std::string is needed because two plain character strings cannot be joined with +.
    words(w, win.panel, "authorVersion", kCentre, {x, -220}, {width, 50}, std::string("Version ") + CLOCKHOP_VERSION,
          32, kMuted, left);

    b.h.home.authorButton->onClick.push_back([menu] { menu->openMenu(); });
}

// ---- info ------------------------------------------------------------------------------------

void infoWindow(Builder& b, eng::SceneObject* canvas) {
    eng::World& w = b.w;
    eng::UiButton* infoButton = b.h.home.infoButton;
    // Looked up on the button's parent and used without a check, so the home screen must have put
    // the behaviour there first.
    auto* info = infoButton->object().parent()->getComponent<showInfo>();
    const Vec2 size{1680, 900};
    Window win = makeWindow(w, canvas, "info", size);
    // The info window never touches its backdrop's taps: the backdrop takes them while it shows,
    // and it shows only while the window is open.
    win.backdrop->getComponent<eng::UiImage>()->catchesTaps = true;
    win.backdrop->setActive(false);
    info->window = win.panel;
    info->options = win.backdrop;

    words(w, win.panel, "infoTitle", kTop, {0, -65}, {900, 80}, "HOW TO PLAY", 54, kWarm, eng::UiAlign::MiddleCenter,
          "bold");
    words(w, win.panel, "infoGoal", kTop, {0, -130}, {1300, 50}, "Reach every bubble before the time runs out.", 32);
    closeButton(w, win.panel, "infoClose", [info] { info->closeInfo(); });

    struct Card {
        const char* name;
        const char* picture;
        const char* caption;
    };
    // The order decides the place: entries 0 to 3 fill the upper row from the left, 4 to 6 the
    // lower.
    const Card cards[] = {
        {"infoTap", "info_tap", "One tap: the shot flies along the hand"},
        {"infoBar", "info_bar", "Bars stop the shot: aim past them"},
        {"infoPropeller", "info_propeller", "Propellers turn: fire through a gap"},
        {"infoLaser", "info_laser", "Lasers blink: fire while they are off"},
        {"infoFade", "info_fade", "Fading bubbles can't be hit while faint"},
        {"infoPulse", "info_pulse", "Pulsing bubbles shrink and grow again"},
        {"infoStars", "info_stars", "Every star gives 10 points for upgrades"},
    };
    int i = 0;
    for (const Card& c : cards) {
        const bool first = i < 4;
        // The upper row stands at -600, -200, 200, 600 and the lower at -400, 0, 400, so both are
        // centred. An eighth card would land at 800 and reach 990, beyond the panel's edge at 840.
        const float x = first ? -600 + float(i) * 400 : -400 + float(i - 4) * 400;
        eng::SceneObject* card = node(w, win.panel, c.name, kTop, {x, first ? -320.0f : -630.0f}, {380, 300});
        image(card, "panel_dark");
        image(node(w, card, std::string(c.name) + "Picture", kTop, {0, -100}, {272, 170}), c.picture);
        paragraph(w, card, std::string(c.name) + "Text", kBottom, {0, 58}, {350, 90}, c.caption, 28);
        ++i;
    }

    infoButton->onClick.push_back([info] { info->openInfo(); });
}

}  // namespace

// Builds the windows in drawing order. The prompt comes last because it needs the grants from
// shopWindow and has to draw over the other windows. The home buttons, the canvas's
// openOptionsMenu and the info button's showInfo must exist before this call, since the functions
// above use them unchecked.
void Builder::windows(eng::SceneObject* canvas) {
    optionsWindow(*this, canvas);
    purchases* grants = shopWindow(*this, canvas);
    authorWindow(*this, canvas);
    infoWindow(*this, canvas);
    grantPrompt(*this, canvas, grants);
}

}  // namespace scene
