// The home screen: the title, the play button and the two modes, the corner
// groups and the totals.
#include <string>

#include "screens/home/home_build.h"

#include "engine/ui/ui_shape_layout.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "screens/home/audio_switches.h"
#include "screens/home/home.h"
#include "screens/kit/ui_build.h"
#include "services/exit_on_double_tap.h"

namespace clockhop {

namespace screens::home {

using eng::Vec2;
using namespace screens::kit;

namespace {

// Turns its object at a steady speed: the hands of the home screen's clocks.
class SpinningHand : public eng::Component {
public:
    float degreesPerSecond = 45;
    void onFrame(float dt) override { object().rotateZ(-degreesPerSecond * dt); }
};

}  // namespace

void HomeScreen::show(bool on) {
    for (eng::Component* c : {static_cast<eng::Component*>(title), static_cast<eng::Component*>(settingsGroup),
                              static_cast<eng::Component*>(recordsGroup)})
        if (c) c->setEnabled(on);
    if (root) root->setLocalScale(on ? eng::Vec3{1, 1, 0} : eng::Vec3{0, 0, 0});
}

void HomeScreen::refresh() {
    auto& store = world().settings();
    if (totalScore) totalScore->text = "TOTAL SCORE: " + std::to_string(store.getInt(keys::totalScore, 0));
    if (totalStars) totalStars->text = std::to_string(store.getInt(keys::allStarsSum, 0));
}

HomeScreen* buildTop(eng::World& w, eng::SceneObject* canvas, const GameManagerData& data) {
    // The whole home screen folds away with the title's scale when play is shown.
    eng::SceneObject* homeRoot = fill(w, canvas, "homeScreen");
    auto* home = homeRoot->addComponent<HomeScreen>();
    home->root = homeRoot;
    eng::SceneObject* bg = fill(w, homeRoot, "homeBackground");
    image(bg, "bg_menu")->cropToFill = true;  // whatever the screen's shape
    // On a tall screen (a phone held upright) the screen is arranged anew: the two modes stacked
    // under the play button, the title and the totals clear of the corner buttons.
    auto* shape = homeRoot->addComponent<eng::UiShapeLayout>();
    auto spot = [](Vec2 anchor, Vec2 at, Vec2 size) { return eng::UiShapeLayout::Spot{anchor, at, size}; };

    // A few clocks tick away around the title, one of them in its active look.
    struct Decor {
        Vec2 at, tallAt;
        float size, speed;
        bool active;
    };
    const Decor decor[] = {{{-660, 200}, {-340, 40}, 190, 38, false},
                           {{720, 60}, {340, 40}, 160, -55, true},
                           {{-560, -250}, {-100, -720}, 120, 70, false},
                           {{600, -250}, {120, -770}, 110, -30, false}};
    int d = 0;
    for (const Decor& c : decor) {
        eng::SceneObject* clock = node(w, homeRoot, "homeClock" + std::to_string(d++), kCentre, c.at, {c.size, c.size});
        shape->add(clock->getComponent<eng::UiRect>(), spot(kCentre, c.at, {c.size, c.size}),
                   spot(kCentre, c.tallAt, {c.size, c.size}));
        image(clock, "clock_body");
        eng::SceneObject* face = node(w, clock, "face", kCentre, {0, 0}, {c.size, c.size});
        image(face, "clock_face", c.active ? eng::Color{0.1f, 0.1f, 0.1f, 0.9f} : eng::Color::white());
        eng::SceneObject* hand = node(w, clock, "hand", kCentre, {0, 0}, {c.size, c.size});
        image(hand, c.active ? "hand_active" : "hand_idle", c.active ? data.Clock : eng::Color{0.09f, 0.16f, 0.32f, 1});
        hand->setLocalRotation(float(d) * 83.0f);
        hand->addComponent<SpinningHand>()->degreesPerSecond = c.speed;
    }

    eng::SceneObject* titleMain = node(w, homeRoot, "titleMain", kTop, {0, -250}, {1000, 300});
    image(titleMain, "logo");
    home->title = titleMain->addComponent<TitleSway>();
    shape->add(titleMain->getComponent<eng::UiRect>(), spot(kTop, {0, -250}, {1000, 300}),
               spot(kTop, {0, -420}, {1000, 300}));

    return home;
}

Buttons buildRest(eng::World& w, HomeScreen& home, const std::string& storePackage) {
    Buttons b;
    eng::SceneObject* homeRoot = home.root;
    auto* shape = homeRoot->getComponent<eng::UiShapeLayout>();
    auto spot = [](Vec2 anchor, Vec2 at, Vec2 size) { return eng::UiShapeLayout::Spot{anchor, at, size}; };

    // Totals of the campaign, under the play button (under the title on a tall screen).
    eng::SceneObject* totals = node(w, homeRoot, "totals", kBottom, {0, 150}, {900, 70});
    shape->add(totals->getComponent<eng::UiRect>(), spot(kBottom, {0, 150}, {900, 70}),
               spot(kTop, {0, -720}, {900, 70}));
    image(totals, "panel_dark", {1, 1, 1, 0.85f});
    home.totalScore = text(node(w, totals, "totalScore", kCentre, {-120, 0}, {560, 60}), "TOTAL SCORE: 0", 40);
    image(node(w, totals, "totalStarsIcon", kCentre, {250, 2}, {54, 54}), "star_on");
    home.totalStars = text(node(w, totals, "totalStars", kCentre, {330, 0}, {120, 60}), "0", 38, kWarm);

    // Top left: the windows of the home screen (upgrades and statistics, the shop, the author);
    // top right: how to play. Every button is at least 48 dp on a phone (2.7 units a dp).
    b.optionsButton = iconButton(w, homeRoot, "optionsButton", kTopLeft, {100, -100}, 132, "icon_upgrade", nullptr);
    b.shopButton = iconButton(w, homeRoot, "shopButton", kTopLeft, {250, -100}, 132, "icon_shop", nullptr);
    b.authorButton = iconButton(w, homeRoot, "authorButton", kTopLeft, {400, -100}, 132, "icon_author", nullptr);
    eng::SceneObject* options = node(w, homeRoot, "optionsMenu", kTopRight, {-100, -100}, {140, 140});
    b.infoHolder = options;
    b.infoButton = iconButton(w, options, "infoButton", kCentre, {0, 0}, 132, "icon_info", nullptr);

    // The two corner groups: a toggle, and the buttons that fade in above it.
    // Bottom left: sound and music (each with its off mark) and the store link.
    eng::SceneObject* settings = node(w, homeRoot, "settingsButton", kBottomLeft, {110, 110}, {150, 150});
    auto* groupA = settings->addComponent<FadingButtonGroup>();
    home.settingsGroup = groupA;
    iconButton(w, settings, "settingsToggle", kCentre, {0, 0}, 132, "icon_options", [groupA] { groupA->buttonShow(); });
    auto groupButton = [&](eng::SceneObject* group, const std::string& name, float up, const std::string& icon) {
        eng::UiButton* button = iconButton(w, group, name, kCentre, {0, up}, 132, icon, nullptr);
        button->interactable = false;  // the group starts hidden
        return button;
    };
    // An off mark: a red stroke across the switch's icon, shown while it is off.
    auto offMark = [&](eng::UiButton* button, const std::string& name) {
        eng::SceneObject* mark = node(w, &button->object(), name, kCentre, {0, 0}, {84, 12});
        image(mark, kFlat);
        mark->setLocalRotation(-45);
        return mark;
    };
    b.soundButton = groupButton(settings, "soundButton", 160, "icon_sound_on");
    b.musicButton = groupButton(settings, "musicButton", 310, "icon_music_on");
    // The store link is a word on a pill: the group fades the pill and its word (`more`).
    b.storeButton = labelButton(w, settings, "storeButton", kCentre, {40, 450}, {240, 132}, "STORE", nullptr);
    b.storeButton->interactable = false;
    // Its label fades in white with the group's icons: it stands on a dark pill.
    b.storeButton->object().getComponent<eng::UiImage>()->sprite = "tab_off";
    b.soundOff = offMark(b.soundButton, "soundOff");
    b.musicOff = offMark(b.musicButton, "musicOff");
    // The switches apply the stored state when they are first enabled, at start-up: the group is
    // always there, only faded out, so the player's choice holds from the first frame.
    auto* soundSwitch = b.soundButton->object().addComponent<SoundSwitch>();
    soundSwitch->sprite = b.soundOff;
    b.soundButton->onClick.push_back([soundSwitch] { soundSwitch->onOff(); });
    auto* musicSwitch = b.musicButton->object().addComponent<MusicSwitch>();
    musicSwitch->sprite = b.musicOff;
    b.musicButton->onClick.push_back([musicSwitch] { musicSwitch->onOff(); });
    auto* store = b.storeButton->object().addComponent<StoreLink>();
    store->packageId = storePackage;
    b.storeButton->onClick.push_back([store] { store->more(); });
    groupA->button1 = b.soundButton;
    groupA->button2 = b.musicButton;
    groupA->image1 = b.soundButton->object().findChild("soundButtonIcon");
    groupA->image2 = b.musicButton->object().findChild("musicButtonIcon");
    groupA->image3 = b.soundOff;
    groupA->image4 = b.musicOff;
    groupA->moreGames = b.storeButton;
    groupA->more = b.storeButton->object().findChild("storeButtonLabel")->getComponent<eng::UiText>();
    // Bottom right: achievements and leaderboards.
    eng::SceneObject* achLeader = node(w, homeRoot, "ach&leaderButton", kBottomRight, {-110, 110}, {150, 150});
    auto* groupB = achLeader->addComponent<FadingButtonGroup>();
    home.recordsGroup = groupB;
    iconButton(w, achLeader, "achToggle", kCentre, {0, 0}, 132, "medal_best", [groupB] { groupB->buttonShow(); });
    b.achievementsButton = groupButton(achLeader, "achievementsButton", 160, "icon_achievements");
    b.leaderboardsButton = groupButton(achLeader, "leaderboardsButton", 310, "icon_leaderboard");
    groupB->button1 = b.achievementsButton;
    groupB->button2 = b.leaderboardsButton;
    groupB->image1 = b.achievementsButton->object().findChild("achievementsButtonIcon");
    groupB->image2 = b.leaderboardsButton->object().findChild("leaderboardsButtonIcon");
    return b;
}

}  // namespace screens::home

}  // namespace clockhop
