// The game service's own screens: achievements, leaderboards, and the unlock banner.
#include <string>

#include "engine/store/records.h"
#include "screens/records/records_build.h"

#include "engine/core/world.h"
#include "screens/kit/ui_build.h"
#include "screens/kit/windows.h"
#include "screens/records/records_buttons.h"
#include "screens/records/records_view.h"
#include "services/local_game_service.h"
#include "services/online_game_service.h"

namespace clockhop {

namespace screens::records {

using eng::Vec2;
using namespace screens::kit;

namespace {

constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};
// Words on the banner's amber face.
const eng::Color kOnAmber{0.30f, 0.12f, 0.03f, 1};

eng::UiText* leftText(eng::World& w, eng::SceneObject* parent, const std::string& name, float left, float y, Vec2 size,
                      const std::string& s, int fontSize, eng::Color color, const char* font = "bold") {
    eng::SceneObject* o = node(w, parent, name, kLeft, {left + size.x * 0.5f, y}, size);
    return text(o, s, fontSize, color, eng::UiAlign::MiddleLeft, font);
}

eng::UiText* rightText(eng::World& w, eng::SceneObject* parent, const std::string& name, float right, float y,
                       Vec2 size, const std::string& s, int fontSize, eng::Color color, const char* font = "bold") {
    eng::SceneObject* o = node(w, parent, name, kRight, {-right - size.x * 0.5f, y}, size);
    return text(o, s, fontSize, color, eng::UiAlign::MiddleRight, font);
}

// Where the banner comes to rest follows the screen's shape: on a tall one under the row of the
// play screen's corner buttons (the pause button stands at the top right there), on a wide one
// in that row, between them.
class BannerRest : public eng::Component {
public:
    RecordsView* view = nullptr;
    void onFrame(float) override {
        if (view) view->bannerRestY = onTallCanvas(object()) ? -250.0f : -110.0f;
    }
};

void clickSound(eng::World& w) {
    if (eng::SceneObject* o = w.find("buttonClick"))
        if (auto* s = o->getComponent<eng::SoundSource>()) s->play();
}

// The leaderboards page offers survival's best run to watch while one is kept: asked each time
// the page comes up.
class SurvivalReplayOffer : public eng::Component {
public:
    eng::SceneObject* page = nullptr;
    eng::SceneObject* button = nullptr;
    Navigator* navigator = nullptr;
    void onFrame(float /*dt*/) override {
        const bool shown = page && page->activeInHierarchy();
        if (shown == shown_) return;
        shown_ = shown;
        if (button) button->setActive(shown && navigator && navigator->hasKeptRun(true, 0));
    }

private:
    bool shown_ = false;
};

}  // namespace

void build(eng::World& w, eng::SceneObject* canvas, const Setup& setup) {
    // The two buttons of the home's records group: the leaderboards (after the
    // campaign total is reported) and the achievements of the game service.
    // It signs in when the home screen is first shown.
    eng::UiButton* achButton = setup.achievementsButton;
    eng::UiButton* boardButton = setup.leaderboardsButton;
    eng::SceneObject* group = achButton ? achButton->object().parent() : nullptr;
    auto* buttons = (group ? group : canvas)->addComponent<RecordsButtons>();
    buttons->gameService = setup.gameService;
    buttons->totalScoreLeaderboardId = setup.totalScoreLeaderboard;
    if (achButton) achButton->onClick.push_back([buttons] { buttons->achievements(); });
    if (boardButton) boardButton->onClick.push_back([buttons] { buttons->leaderboard(); });

    eng::SceneObject* holder = fill(w, canvas, "records");
    auto* view = holder->addComponent<RecordsView>();
    view->doneColor = kInk;
    view->statusColor = kWarm;
    // The best line's amber wash stays light enough for its muted rank and date to read.
    view->bestRowColor = {1.0f, 0.74f, 0.28f, 0.22f};

    // One frame for both pages, over a shade that takes every tap.
    eng::SceneObject* screen = fill(w, holder, "recordsScreen", false);
    image(screen, kFlat, {0.02f, 0.04f, 0.10f, 0.86f}, true);
    view->screen = screen;
    eng::SceneObject* fit = fill(w, screen, "recordsFit");
    // Upright, the panel takes the height: the rows one under the other, the two boards stacked.
    auto* fits = fit->addComponent<WindowFit>();
    fits->size = {1860, 1030};
    fits->tallSize = {1030, 1820};
    eng::SceneObject* panel = node(w, fit, "recordsPanel", kCentre, {0, 0}, {1860, 1030});
    image(panel, "panel");
    auto& tall = *panel->addComponent<TallArrangement>();
    tall.move(panel, at(kCentre, {0, 0}, {1030, 1820}));
    // The text's object, to place it.
    auto of = [](eng::Component* c) { return &c->object(); };
    view->titleIcon = image(node(w, panel, "recordsTitleIcon", kTopLeft, {110, -82}, {84, 84}), "icon_achievements");
    tall.move(of(view->titleIcon), at(kTopLeft, {84, -90}, {80, 80}));
    view->title = text(node(w, panel, "recordsTitle", kTopLeft, {170 + 400, -82}, {800, 90}), "ACHIEVEMENTS", 58, kWarm,
                       eng::UiAlign::MiddleLeft);
    tall.move(of(view->title), at(kTopLeft, {145 + 330, -90}, {660, 90}));
    tall.font(view->title, 56);
    view->summary = text(node(w, panel, "achievementsSummary", kTopRight, {-200 - 280, -82}, {560, 60}), "", kTallBody,
                         kMuted, eng::UiAlign::MiddleRight);
    tall.move(of(view->summary), at(kTop, {0, -195}, {900, 60}));
    tall.font(view->summary, 42, false, eng::UiAlign::MiddleCenter, false);
    // Whose scores the leaderboards show: this device's only, or every player's on the server.
    // Wide, under the title in the band over the boards; upright where the achievements'
    // summary stands (the two pages never show together).
    view->source = text(node(w, panel, "leaderboardsSource", kTopLeft, {110 + 400, -152}, {800, 46}), "", kTallBody,
                        kMuted, eng::UiAlign::MiddleLeft);
    view->source->bestFit = true;
    view->source->minSize = 38;  // 14 dp
    tall.move(of(view->source), at(kTop, {0, -195}, {900, 60}));
    tall.font(view->source, 42, false, eng::UiAlign::MiddleCenter, false);
    // The close button is a thumb's size on either shape.
    iconButton(w, panel, "recordsClose", kTopRight, {-82, -82}, kTallTouch + 4, "icon_close", [world = &w, view] {
        clickSound(*world);
        view->close();
    });
    const Hang tallPage = at(kTop, {0, -250 - 780}, {960, 1560});

    // Achievements: five rows, each with its badge, name, what it asks and where it stands.
    eng::SceneObject* achPage = node(w, panel, "achievementsPage", kCentre, {0, -75}, {1760, 820});
    tall.move(achPage, tallPage);
    view->achievementsPage = achPage;
    constexpr int kAchievements = 5;
    for (int i = 0; i < kAchievements; ++i) {
        const std::string n = std::to_string(i + 1);
        eng::SceneObject* row = node(w, achPage, "achievement" + n, kTop, {0, -75 - float(i) * 165}, {1760, 150});
        image(row, "panel_dark", {1, 1, 1, 0.92f})->pixelsPerUnitMultiplier = 1.5f;
        // Upright: the badge and the name over what it asks, where it stands under them.
        tall.move(row, at(kTop, {0, -150 - float(i) * 310}, {960, 290}));
        RecordsView::AchievementRow r;
        r.row = row;
        r.icon = image(node(w, row, "achievementIcon" + n, kLeft, {86, 2}, {112, 112}), "ach_locked");
        r.icon->preserveAspect = true;
        tall.move(of(r.icon), at(kLeft, {86, 50}, {112, 112}));
        r.name = leftText(w, row, "achievementName" + n, 170, 32, {1000, 60}, "", 46, kInk);
        tall.move(of(r.name), at(kLeft, {165 + 370, 82}, {740, 60}));
        r.description = leftText(w, row, "achievementText" + n, 170, -32, {1100, 56}, "", kTallBody, kMuted, "regular");
        tall.move(of(r.description), at(kLeft, {165 + 385, 2}, {770, 100}));
        tall.font(r.description, kTallBody, true);
        balanceWhenTall(r.description);
        r.status = rightText(w, row, "achievementStatus" + n, 44, 32, {400, 56}, "", 42, kWarm);
        tall.move(of(r.status), at(kLeft, {165 + 200, -100}, {400, 56}));
        tall.font(r.status, 42, false, eng::UiAlign::MiddleLeft, false);
        r.date = rightText(w, row, "achievementDate" + n, 44, -32, {400, 56}, "", kTallBody, kMuted, "regular");
        tall.move(of(r.date), at(kRight, {-40 - 190, -100}, {380, 56}));
        view->achievementRows.push_back(r);
    }

    // Leaderboards: the total score and survival side by side, the kept entries best first.
    eng::SceneObject* boardPage = node(w, panel, "leaderboardsPage", kCentre, {0, -75}, {1760, 820}, false);
    tall.move(boardPage, tallPage);
    view->leaderboardsPage = boardPage;
    for (int b = 0; b < 2; ++b) {
        const std::string bn = "board" + std::to_string(b + 1);
        eng::SceneObject* column = node(w, boardPage, bn, kCentre, {b == 0 ? -445.0f : 445.0f, 0}, {860, 820});
        image(column, "panel_dark", {1, 1, 1, 0.92f});
        // Upright, the boards stand one over the other, each a column of rows.
        tall.move(column, at(kTop, {0, -390 - float(b) * 780}, {960, 760}));
        RecordsView::BoardColumn c;
        c.title = text(node(w, column, bn + "Title", kTop, {0, -48}, {800, 64}), "", 46, kInk);
        tall.move(of(c.title), at(kTop, {0, -52}, {900, 64}));
        c.empty = node(w, column, bn + "Empty", kCentre, {0, 0}, {800, 70}, false);
        tall.move(c.empty, at(kCentre, {0, 0}, {900, 70}));
        text(c.empty, "No scores yet", kTallBody, kMuted, eng::UiAlign::MiddleCenter, "regular");
        for (int k = 0; k < eng::RecordStore::kEntriesKept; ++k) {
            // "board1Score3": the part of line 3 of board 1.
            auto named = [&bn, k](const char* part) {
                std::string name = bn;
                name += part;
                name += std::to_string(k + 1);
                return name;
            };
            // Wide, the rows begin a line under the board's title and fill the column to its foot.
            eng::SceneObject* row = node(w, column, named("Row"), kTop, {0, -185 - float(k) * 62}, {820, 58});
            tall.move(row, at(kTop, {0, -122 - float(k) * 62}, {920, 58}));
            RecordsView::EntryRow e;
            e.row = row;
            e.highlight = image(row, kFlat, {1, 1, 1, 0.1f});
            e.medal = node(w, row, named("Medal"), kLeft, {36, 0}, {52, 52}, false);
            image(e.medal, "medal_best")->preserveAspect = true;
            // A shared board's rank may run to five digits; it may reach under the medal,
            // which only rank 1 shows.
            e.rank = text(node(w, row, named("Rank"), kLeft, {104, 0}, {116, 56}), "", kTallBody, kMuted);
            e.rank->bestFit = true;
            e.rank->minSize = 38;  // 14 dp
            tall.move(of(e.rank), at(kLeft, {104, 0}, {116, 56}));
            e.score = leftText(w, row, named("Score"), 170, 0, {270, 56}, "", 44, kInk);
            tall.move(of(e.score), at(kLeft, {145 + 200, 0}, {400, 56}));
            // The date of a local entry, the player's name on a shared board.
            e.date = rightText(w, row, named("Date"), 20, 0, {340, 56}, "", kTallBody, kMuted, "regular");
            e.date->bestFit = true;
            e.date->minSize = 38;
            tall.move(of(e.date), at(kRight, {-20 - 180, 0}, {360, 56}));
            c.entries.push_back(e);
        }
        view->boards.push_back(c);
    }

    // Survival's best run, watched in the field; the home screen comes back when it ends.
    if (Navigator* nav = setup.navigator) {
        eng::UiButton* watch = labelButton(w, panel, "WatchSurvivalReplay", kTopRight, {-168 - 230, -82}, {460, 136},
                                           "WATCH BEST", nullptr, true, "icon_video");
        watch->onClick.push_back([world = &w, view, nav] {
            clickSound(*world);
            view->close();
            nav->watchKept(true, 0);
        });
        watch->object().setActive(false);
        // Upright the header has no room for its words beside the title: the button keeps its
        // icon alone, beside the close control.
        tall.move(&watch->object(), at(kTopRight, {-82 - 70 - 20 - 68, -82}, {136, 136}));
        tall.move(watch->object().findChild("WatchSurvivalReplayIcon"), at(kCentre, {0, 0}, {72, 72}));
        tall.onlyWide(watch->object().findChild("WatchSurvivalReplayLabel"));
        auto* offer = holder->addComponent<SurvivalReplayOffer>();
        offer->page = boardPage;
        offer->button = &watch->object();
        offer->navigator = nav;
    }

    // The banner: drops in from the top for a few seconds; taps go through it.
    eng::SceneObject* banner = node(w, holder, "achievementBanner", kTop, {0, view->bannerAwayY}, {900, 140}, false);
    image(banner, "banner");
    view->banner = banner;
    holder->addComponent<BannerRest>()->view = view;
    view->bannerIcon = image(node(w, banner, "bannerIcon", kLeft, {150, 6}, {88, 88}), "ach_locked");
    view->bannerIcon->preserveAspect = true;
    // A caption over the name, each at least its size on a phone (12 and 14 dp).
    leftText(w, banner, "bannerTitle", 212, 28, {560, 40}, "Achievement unlocked", 34, kOnAmber);
    view->bannerName = leftText(w, banner, "bannerName", 212, -14, {560, 54}, "", 42, kOnAmber);
    view->bannerName->bestFit = true;
    view->bannerName->minSize = 38;

    // The local service asks for its screens when a show call is answered, and
    // tells of each achievement the first time it is completed. Should it
    // outlive the scene, its hooks find the view gone and do nothing.
    if (services::LocalGameService* local = setup.localService) {
        const eng::ObjectRef alive(holder);
        services::OnlineGameService* online = setup.onlineService;
        local->onShowAchievements = [alive, view, local] {
            if (alive) view->showAchievements(local->achievements());
        };
        // With a server, the local boards show while the shared ones are asked for.
        local->onShowLeaderboards = [alive, view, local, online] {
            if (alive) view->showLeaderboards(local->leaderboards(), online ? kConnecting : kLocalScoresOnly);
        };
        if (online)
            online->onBoards = [alive, view](const services::SharedBoards& shared) {
                if (alive) view->showSharedLeaderboards(shared);
            };
        local->onAchievementUnlocked = [alive, view](const services::AchievementState& a) {
            if (alive) view->achievementUnlocked(a);
        };
    }
}

}  // namespace screens::records

}  // namespace clockhop
