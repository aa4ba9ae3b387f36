// The home screen: the title, the play button and the two modes, the corner
// groups and the totals.
#include <string>

#include "engine/ui/ui_shape_layout.h"
#include "scene/builder.h"
#include "screens/home.h"
#include "screens/ui_control.h"
#include "services/audio_switches.h"
#include "services/exit_on_double_tap.h"

namespace scene {

using eng::Vec2;
using namespace scene::ui;

namespace {

// Turns its object at a steady speed: the hands of the home screen's clocks.
class SpinningHand : public eng::Component {
public:
    float degreesPerSecond = 45;
    void onFrame(float dt) override { object().rotateZ(-degreesPerSecond * dt); }
};

}  // namespace

void Builder::home(eng::SceneObject* canvas) {
    // The whole home screen folds away with the title's scale when play is shown.
    eng::SceneObject* homeRoot = fill(w, canvas, "homeScreen");
    uc->uiData.TitGameHome = homeRoot;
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
        image(hand, c.active ? "hand_active" : "hand_idle",
              c.active ? cfg.gameData.Clock : eng::Color{0.09f, 0.16f, 0.32f, 1});
        hand->setLocalRotation(float(d) * 83.0f);
        hand->addComponent<SpinningHand>()->degreesPerSecond = c.speed;
    }

    eng::SceneObject* titleMain = node(w, homeRoot, "titleMain", kTop, {0, -250}, {1000, 300});
    image(titleMain, "logo");
    titleMain->addComponent<titleAnimation>();
    shape->add(titleMain->getComponent<eng::UiRect>(), spot(kTop, {0, -250}, {1000, 300}),
               spot(kTop, {0, -420}, {1000, 300}));

    eng::SceneObject* pb = node(w, homeRoot, "playButton", kCentre, {0, -90}, {230, 230});
    image(pb, "button_round_warm", eng::Color::white(), true);
    image(node(w, pb, "playIcon", kCentre, {8, 0}, {120, 120}), "icon_play");
    auto* play = pb->addComponent<playButton>();
    button(pb, [play] { play->onPlayClick(); });

    auto* story = labelButton(
        w, homeRoot, "campaignButton", kCentre, {-400, -90}, {400, 120}, "CAMPAIGN", [uc = uc] { uc->LoadLevelMenu(); },
        false, "icon_campaign");
    auto* survival = labelButton(
        w, homeRoot, "survivalButton", kCentre, {400, -90}, {400, 120}, "SURVIVAL", [uc = uc] { uc->SurvivalButton(); },
        false, "icon_survival");
    play->story = story;
    play->survival = survival;
    uc->uiData.Survival = survival;
    play->leftLine = node(w, homeRoot, "leftLine", kCentre, {-160, -90}, {60, 6});
    image(play->leftLine, kFlat, {1, 1, 1, 0});
    play->rightLine = node(w, homeRoot, "rightLine", kCentre, {160, -90}, {60, 6});
    image(play->rightLine, kFlat, {1, 1, 1, 0});
    // Tall: campaign and survival stacked under the play button, the lines joining them downwards.
    shape->add(story->object().getComponent<eng::UiRect>(), spot(kCentre, {-400, -90}, {400, 120}),
               spot(kCentre, {0, -330}, {440, 120}));
    shape->add(survival->object().getComponent<eng::UiRect>(), spot(kCentre, {400, -90}, {400, 120}),
               spot(kCentre, {0, -490}, {440, 120}));
    shape->add(play->leftLine->getComponent<eng::UiRect>(), spot(kCentre, {-160, -90}, {60, 6}),
               spot(kCentre, {0, -238}, {6, 44}));
    shape->add(play->rightLine->getComponent<eng::UiRect>(), spot(kCentre, {160, -90}, {60, 6}),
               spot(kCentre, {0, -410}, {6, 28}));

    // Totals of the campaign, under the play button (under the title on a tall screen).
    eng::SceneObject* totals = node(w, homeRoot, "totals", kBottom, {0, 150}, {900, 70});
    shape->add(totals->getComponent<eng::UiRect>(), spot(kBottom, {0, 150}, {900, 70}),
               spot(kTop, {0, -720}, {900, 70}));
    image(totals, "panel_dark", {1, 1, 1, 0.85f});
    text(node(w, totals, "totalScore", kCentre, {-120, 0}, {560, 60}), "TOTAL SCORE: 0", 34);
    image(node(w, totals, "totalStarsIcon", kCentre, {250, 2}, {54, 54}), "star_on");
    text(node(w, totals, "totalStars", kCentre, {330, 0}, {120, 60}), "0", 38, kWarm);

    // Top left: the windows of the home screen; top right: how to play.
    h.home.optionsButton =
        iconButton(w, homeRoot, "optionsButton", kTopLeft, {100, -100}, 120, "icon_options", nullptr);
    h.home.shopButton = iconButton(w, homeRoot, "shopButton", kTopLeft, {250, -100}, 120, "icon_shop", nullptr);
    h.home.authorButton = iconButton(w, homeRoot, "authorButton", kTopLeft, {400, -100}, 120, "icon_author", nullptr);
    eng::SceneObject* options = node(w, homeRoot, "optionsMenu", kTopRight, {-100, -100}, {130, 130});
    options->addComponent<showInfo>();
    h.home.infoButton = iconButton(w, options, "infoButton", kCentre, {0, 0}, 120, "icon_info", nullptr);

    // The two corner groups: a toggle, and the buttons that fade in above it.
    // Bottom left: sound and music (each with its off mark) and the store link.
    eng::SceneObject* settings = node(w, homeRoot, "settingsButton", kBottomLeft, {110, 110}, {150, 150});
    auto* groupA = settings->addComponent<showButtons>();
    iconButton(w, settings, "settingsToggle", kCentre, {0, 0}, 130, "icon_menu", [groupA] { groupA->buttonShow(); });
    auto groupButton = [&](eng::SceneObject* group, const std::string& name, float up, const std::string& icon) {
        eng::UiButton* b = iconButton(w, group, name, kCentre, {0, up}, 110, icon, nullptr);
        b->interactable = false;  // the group starts hidden
        return b;
    };
    // An off mark: a red stroke across the switch's icon, shown while it is off.
    auto offMark = [&](eng::UiButton* b, const std::string& name) {
        eng::SceneObject* mark = node(w, &b->object(), name, kCentre, {0, 0}, {84, 12});
        image(mark, kFlat);
        mark->setLocalRotation(-45);
        return mark;
    };
    h.home.soundButton = groupButton(settings, "soundButton", 160, "icon_sound_on");
    h.home.musicButton = groupButton(settings, "musicButton", 300, "icon_music_on");
    // The store link is a word on a pill: the group fades the pill and its word (`more`).
    h.home.storeButton = labelButton(w, settings, "storeButton", kCentre, {40, 430}, {230, 96}, "STORE", nullptr);
    h.home.storeButton->interactable = false;
    h.home.soundOff = offMark(h.home.soundButton, "soundOff");
    h.home.musicOff = offMark(h.home.musicButton, "musicOff");
    // The switches apply the stored state when they are first enabled, at start-up: the group is
    // always there, only faded out, so the player's choice holds from the first frame.
    auto* soundSwitch = h.home.soundButton->object().addComponent<::sound>();
    soundSwitch->sprite = h.home.soundOff;
    h.home.soundButton->onClick.push_back([soundSwitch] { soundSwitch->onOff(); });
    auto* musicSwitch = h.home.musicButton->object().addComponent<::music>();
    musicSwitch->sprite = h.home.musicOff;
    h.home.musicButton->onClick.push_back([musicSwitch] { musicSwitch->onOff(); });
    auto* store = h.home.storeButton->object().addComponent<moreGames>();
    store->packageId = cfg.storePackage;
    h.home.storeButton->onClick.push_back([store] { store->more(); });
    groupA->button1 = h.home.soundButton;
    groupA->button2 = h.home.musicButton;
    groupA->image1 = h.home.soundButton->object().findChild("soundButtonIcon");
    groupA->image2 = h.home.musicButton->object().findChild("musicButtonIcon");
    groupA->image3 = h.home.soundOff;
    groupA->image4 = h.home.musicOff;
    groupA->moreGames = h.home.storeButton;
    groupA->more = h.home.storeButton->object().findChild("storeButtonLabel")->getComponent<eng::UiText>();
    // Bottom right: achievements and leaderboards.
    eng::SceneObject* achLeader = node(w, homeRoot, "ach&leaderButton", kBottomRight, {-110, 110}, {150, 150});
    auto* groupB = achLeader->addComponent<showButtons>();
    iconButton(w, achLeader, "achToggle", kCentre, {0, 0}, 130, "icon_achievements",
               [groupB] { groupB->buttonShow(); });
    h.home.achievementsButton = groupButton(achLeader, "achievementsButton", 160, "icon_achievements");
    h.home.leaderboardsButton = groupButton(achLeader, "leaderboardsButton", 300, "icon_leaderboard");
    groupB->button1 = h.home.achievementsButton;
    groupB->button2 = h.home.leaderboardsButton;
    groupB->image1 = h.home.achievementsButton->object().findChild("achievementsButtonIcon");
    groupB->image2 = h.home.leaderboardsButton->object().findChild("leaderboardsButtonIcon");
}

}  // namespace scene
