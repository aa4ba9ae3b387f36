#include "scene/scene.h"

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/render/sprite_view.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_scroll.h"
#include "gameplay/level_control.h"
#include "gameplay/point.h"
#include "progress/achievements.h"
#include "progress/sound_manager.h"
#include "progress/upgrade.h"
#include "scene/ui_build.h"
#include "screens/home.h"
#include "screens/level_select.h"
#include "screens/pause.h"
#include "screens/reset_position.h"
#include "screens/results.h"
#include "screens/ui_control.h"
#include "services/exit_on_double_tap.h"

namespace scene {

using eng::Vec2;
using namespace scene::ui;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kBottomLeft{0, 0};
constexpr Vec2 kBottomRight{1, 0};

// Keeps the safe area of the field in view on any window: on windows narrower
// than 4:3 the camera sees more height instead of cutting clocks off the sides.
class CameraFit : public eng::Component {
public:
    eng::SceneObject* background = nullptr;
    void onFrame(float) override { fit(); }
    void onStart() override { fit(); }
    void fit() {
        auto& cam = world().camera();
        float aspect = cam.aspect();
        const float wanted = 5.0f * 4.0f / 3.0f;  // half-width of a 4:3 view
        cam.orthographicSize = aspect > 0 && 5.0f * aspect < wanted ? wanted / aspect : 5.0f;
        if (background) {
            // The 17.8 x 10 unit picture covers the view whatever its shape.
            float k = std::max(cam.orthographicSize / 5.0f, cam.halfWidth() / (5.0f * 16.0f / 9.0f));
            background->setLocalScale({k * 1.02f, k * 1.02f, 1});
        }
    }
};

// Turns its object at a steady speed: the hands of the home screen's clocks.
class SpinningHand : public eng::Component {
public:
    float degreesPerSecond = 45;
    void onFrame(float dt) override { object().rotateZ(-degreesPerSecond * dt); }
};

// A short message at the bottom of the screen for about two seconds: what the
// platform's toast is on the desktop.
class ToastView : public eng::Component {
public:
    eng::UiText* label = nullptr;
    eng::SceneObject* panel = nullptr;
    void show(const std::string& message) {
        if (!label || !panel) return;
        label->text = message;
        panel->setActive(true);
        stopAllRoutines();
        startRoutine(hideLater());
    }
    bool wantsFrames() const override { return false; }

private:
    eng::Routine hideLater() {
        co_await eng::waitRealSeconds(2.2);
        panel->setActive(false);
    }
};

eng::SoundSource* sound(eng::World& w, eng::SceneObject* parent, const char* name, const char* clip, float volume = 1) {
    eng::SceneObject* o = w.createObject(name, parent);
    return o->addComponent<eng::SoundSource>(clip, volume, false);
}

struct Builder {
    eng::World& w;
    Config& cfg;
    GameManagerData* data;
    Handles h;
    UiControl* uc = nullptr;

    // ---- home ---------------------------------------------------------------------------
    void home(eng::SceneObject* canvas) {
        // The whole home screen folds away with the title's scale when play is shown.
        eng::SceneObject* homeRoot = fill(w, canvas, "homeScreen");
        uc->uiData.TitGameHome = homeRoot;
        eng::SceneObject* bg = fill(w, homeRoot, "homeBackground");
        image(bg, "bg_menu");

        // A few clocks tick away around the title, one of them in its active look.
        struct Decor {
            Vec2 at;
            float size, speed;
            bool active;
        };
        const Decor decor[] = {{{-700, 120}, 190, 38, false},
                               {{720, 60}, 160, -55, true},
                               {{-520, -300}, 120, 70, false},
                               {{560, -330}, 110, -30, false}};
        int d = 0;
        for (const Decor& c : decor) {
            eng::SceneObject* clock =
                node(w, homeRoot, "homeClock" + std::to_string(d++), kCentre, c.at, {c.size, c.size});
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

        eng::SceneObject* pb = node(w, homeRoot, "playButton", kCentre, {0, -90}, {230, 230});
        image(pb, "button_round_warm", eng::Color::white(), true);
        image(node(w, pb, "playIcon", kCentre, {8, 0}, {120, 120}), "icon_play");
        auto* play = pb->addComponent<playButton>();
        button(pb, [play] { play->onPlayClick(); });

        auto* story = labelButton(
            w, homeRoot, "campaignButton", kCentre, {-400, -90}, {400, 120}, "CAMPAIGN",
            [uc = uc] { uc->LoadLevelMenu(); }, false, "icon_campaign");
        auto* survival = labelButton(
            w, homeRoot, "survivalButton", kCentre, {400, -90}, {400, 120}, "SURVIVAL",
            [uc = uc] { uc->SurvivalButton(); }, false, "icon_survival");
        play->story = story;
        play->survival = survival;
        uc->uiData.Survival = survival;
        play->leftLine = node(w, homeRoot, "leftLine", kCentre, {-160, -90}, {60, 6});
        image(play->leftLine, "white", {1, 1, 1, 0});
        play->rightLine = node(w, homeRoot, "rightLine", kCentre, {160, -90}, {60, 6});
        image(play->rightLine, "white", {1, 1, 1, 0});

        // Totals of the campaign, under the play button.
        eng::SceneObject* totals = node(w, homeRoot, "totals", kBottom, {0, 150}, {900, 70});
        image(totals, "panel_dark", {1, 1, 1, 0.85f});
        text(node(w, totals, "totalScore", kCentre, {-120, 0}, {560, 60}), "TOTAL SCORE: 0", 34);
        image(node(w, totals, "totalStarsIcon", kCentre, {250, 2}, {54, 54}), "star_on");
        text(node(w, totals, "totalStars", kCentre, {330, 0}, {120, 60}), "0", 38, kWarm);

        // The corner groups; their windows arrive with the menus.
        eng::SceneObject* settings = node(w, homeRoot, "settingsButton", kBottomLeft, {110, 110}, {150, 150});
        auto* groupA = settings->addComponent<showButtons>();
        auto* settingsButton = iconButton(w, settings, "settingsToggle", kCentre, {0, 0}, 130, "icon_menu",
                                          [groupA] { groupA->buttonShow(); });
        (void)settingsButton;
        eng::SceneObject* achLeader = node(w, homeRoot, "ach&leaderButton", kBottomRight, {-110, 110}, {150, 150});
        auto* groupB = achLeader->addComponent<showButtons>();
        iconButton(w, achLeader, "achToggle", kCentre, {0, 0}, 130, "icon_achievements",
                   [groupB] { groupB->buttonShow(); });

        eng::SceneObject* options = node(w, homeRoot, "optionsMenu", kTopRight, {-100, -100}, {130, 130});
        options->addComponent<showInfo>();
        iconButton(w, options, "infoButton", kCentre, {0, 0}, 120, "icon_info", nullptr);

        eng::SceneObject* heading = node(w, homeRoot, "title", kTop, {0, -60}, {600, 60}, false);
        text(heading, "Upgrade", 40);
        heading->addComponent<textTransparentcy>()->text = heading->getComponent<eng::UiText>();
        eng::SceneObject* stats = node(w, homeRoot, "allStats", kTop, {0, -60}, {600, 60}, false);
        text(stats, "", 30);
        stats->addComponent<textTransparentcy>()->text = stats->getComponent<eng::UiText>();
        eng::SceneObject* upgrade = node(w, homeRoot, "upgradeWindow", kCentre, {0, 0}, {0, 0});
        upgrade->addComponent<Upgrade>();
    }

    // ---- level select -------------------------------------------------------------------
    void levelSelect(eng::SceneObject* canvas) {
        eng::SceneObject* view = fill(w, canvas, "Scroll View");
        uc->scrollView = view;
        eng::SceneObject* back = fill(w, view, "levelSelectBackground");
        uc->levelSelectBackgroundImage = back;
        auto* backImage = image(back, "bg_menu", eng::Color::white(), true);
        backImage->setEnabled(false);
        auto* scroll = back->addComponent<eng::UiScroll>();
        scroll->vertical = false;
        scroll->horizontal = true;
        scroll->inertia = false;
        eng::SceneObject* content = w.createObject("Content", back);
        auto* contentRect = place(content, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        scroll->setContent(contentRect);

        text(node(w, view, "levelSelectTitle", kTop, {0, -80}, {900, 90}), "CHOOSE A LEVEL", 58);

        auto* snap = back->addComponent<ScrollSnapRect>();
        snap->setEnabled(false);
        snap->unselectedPage = "page_dot_off";
        snap->selectedPage = "page_dot_on";
        auto* menu = back->addComponent<deactiveLevelMenu>();

        const char* pageNames[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
        for (int c = 1; c <= 10; ++c) {
            eng::SceneObject* page = w.createObject("Page" + std::to_string(c), content);
            place(page, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
            snap->scrollPages.push_back(page);
            menu->chapter.push_back(page);
            for (int k = 0; k < 15; ++k) {
                int col = k % 5, row = k / 5;
                eng::SceneObject* b = w.createObject("levelButton", page);
                place(b, {0.5f, 0.5f}, {float(col - 2) * 250.0f, 170.0f - float(row) * 235.0f}, {200, 200});
                b->setTag("level");
                auto* face = image(b, "level_button", eng::Color::white(), true);
                auto* lu = b->addComponent<LevelUi>();
                lu->chapter = c;
                lu->uiControl = uc;
                lu->uiData.data = data;
                lu->uiData.levelIma = face;
                eng::SceneObject* number = node(w, b, "number", kCentre, {0, 28}, {180, 90});
                lu->uiData.textLevel = text(number, "", 64);
                for (int s = 0; s < 3; ++s) {
                    eng::SceneObject* star =
                        node(w, b, "star" + std::to_string(s + 1), kCentre, {float(s - 1) * 48.0f, -30}, {44, 44});
                    image(star, "star_on", {0.15f, 0.18f, 0.3f, 0.9f});
                }
                eng::SceneObject* score = node(w, b, "scoreText", kCentre, {0, -72}, {190, 30});
                text(score, "HIGH SCORE: 0", 17, kMuted, eng::UiAlign::MiddleCenter, "regular");
                auto* bt = button(b, [lu] { lu->ButtonLevel(); });
                lu->uiData.button = bt;
            }
            // After the buttons: a button's level comes from its place among its siblings.
            text(node(w, page, "chapterName", kTop, {0, -160}, {600, 50}), std::string("CHAPTER ") + pageNames[c - 1],
                 30, kMuted);
        }

        snap->prevButton = &iconButton(w, view, "prevPage", {0, 0.5f}, {110, 0}, 140, "arrow_left", nullptr)->object();
        snap->nextButton =
            &iconButton(w, view, "nextPage", {1, 0.5f}, {-110, 0}, 140, "arrow_right", nullptr)->object();
        eng::SceneObject* dots = node(w, view, "pageIcons", kBottom, {0, 80}, {10 * 44.0f, 40});
        for (int i = 0; i < 10; ++i) {
            eng::SceneObject* dot =
                node(w, dots, "dot" + std::to_string(i), {0, 0.5f}, {22 + 44.0f * float(i), 0}, {32, 32});
            image(dot, "page_dot_off");
        }
        snap->pageSelectionIcons = dots;
        iconButton(w, view, "levelSelectHome", kTopLeft, {100, -100}, 120, "icon_home", [uc = uc] { uc->LoaHome(); });
    }

    // ---- play HUD -----------------------------------------------------------------------
    void hud(eng::SceneObject* canvas) {
        eng::SceneObject* shoot = fill(w, canvas, "Shoot", false);
        image(shoot, "", {0, 0, 0, 0}, true);
        auto* tap = shoot->addComponent<eng::UiButton>();
        tap->normalColor = tap->pressedColor = {1, 1, 1, 1};
        LevelControl* control = h.play.control;
        tap->onPress.push_back([control] { control->InputControl(); });
        uc->uiData.Shoot = shoot;

        eng::SceneObject* panel = node(w, canvas, "timeAndBullets", kTopLeft, {190, -75}, {330, 110}, false);
        image(panel, "panel_dark", {1, 1, 1, 0.9f});
        eng::SceneObject* timeIcon = node(w, panel, "timeIcon", {0, 0.5f}, {50, 0}, {56, 56});
        image(timeIcon, "clock_body");
        eng::SceneObject* bulletsIcon = node(w, panel, "bulletsIcon", {0, 0.5f}, {200, 0}, {44, 44});
        image(bulletsIcon, "point");
        text(node(w, panel, "bullets", {0, 0.5f}, {270, 0}, {90, 80}), "1", 52, kWarm);
        uc->timeAndBullets = panel;

        eng::SceneObject* timeText = node(w, canvas, "TimeGame", kTopLeft, {145, -75}, {130, 90}, false);
        uc->uiData.TimeGame = text(timeText, "0", 58);

        // The pause button's object fills the screen: the pause slide moves the lower edge of the
        // rectangle it sits on, and the button hangs from the top right, out of the slide's way.
        eng::SceneObject* pauseObj = fill(w, canvas, "ButtonMenu", false);
        eng::SceneObject* pauseFace = node(w, pauseObj, "pauseButtonFace", kTopRight, {-100, -90}, {130, 130});
        auto* faceImage = image(pauseFace, "button_round", eng::Color::white(), true);
        image(node(w, pauseFace, "pauseIcon", kCentre, {0, 0}, {70, 70}), "icon_pause");
        auto* toggle = pauseObj->addComponent<class pause>();
        auto* slide = pauseObj->addComponent<stopGame>();
        auto* pauseBt = button(pauseObj, [toggle] { toggle->pauza(); });
        pauseBt->setTarget(faceImage);
        uc->pauseButton = pauseObj;
        uc->uiData.Menu = pauseBt;
        h.pauseToggle = toggle;

        // Survival: the running score and the bonus labels.
        eng::SceneObject* survival = node(w, canvas, "survivalData", kTop, {0, -70}, {520, 100}, false);
        image(survival, "panel_dark", {1, 1, 1, 0.9f});
        text(node(w, survival, "survivalCurrentScore", kCentre, {0, 0}, {500, 90}), "SCORE: 0", 50);
        // During survival the time text shows the best score: say so above it.
        text(node(w, survival, "survivalBestCaption", kCentre, {-815, 52}, {200, 30}), "BEST", 24, kMuted);
        uc->survivalData = survival;
        eng::SceneObject* quick = node(w, canvas, "quickShotLabel", kBottomLeft, {200, 60}, {360, 60}, false);
        text(quick, "QUICK SHOT +2", 30, kWarm);
        eng::SceneObject* longLabel = node(w, canvas, "longShotLabel", kBottomRight, {-200, 60}, {360, 60}, false);
        text(longLabel, "LONG SHOT +3", 30, kWarm);
        uc->quickShoot = quick;
        uc->longShot = longLabel;
        (void)slide;
    }

    // ---- pause and "FAILED" ---------------------------------------------------------------
    void pauseScreen(eng::SceneObject* canvas) {
        eng::SceneObject* screen = fill(w, canvas, "pauseScreen", false);
        image(screen, "white", kShade, true);
        uc->pauseMenu = screen;
        h.pauseToggle->pauseScreen = screen;
        h.pauseToggle->object().getComponent<stopGame>()->pauseScreen = screen;

        // The title hangs from the top edge: its lower edge (the slide's "title" offset) drops from
        // 300 above the screen to 700 below the top, and the text sits on that edge.
        eng::SceneObject* titleObj = w.createObject("pauseTitle", screen);
        auto* titleRect = titleObj->addComponent<eng::UiRect>();
        titleRect->setAnchors(kTop, kTop);
        titleRect->setOffsetMax({450, 1400});
        titleRect->setOffsetMin({-450, 300});
        text(titleObj, "PAUSE", 110, kInk, eng::UiAlign::LowerCenter);
        uc->title = titleObj;

        // The panel fills the screen; its lower edge (the slide's "bottom") rises from 200 below
        // the screen to the screen's edge, and the card rides on it.
        eng::SceneObject* panel = w.createObject("pauseTextAndButtons", screen);
        auto* panelRect = panel->addComponent<eng::UiRect>();
        panelRect->setAnchors({0, 0}, {1, 1});
        panelRect->setOffsetMax({0, 0});
        panelRect->setOffsetMin({0, -200});
        auto* panelSlide = panel->addComponent<stopGame>();
        panelSlide->pauseScreen = screen;
        panelSlide->titleText = titleObj;
        h.pauseToggle->object().getComponent<stopGame>()->titleText = titleObj;
        h.pauseToggle->pauseTextAndButtons = panel;

        eng::SceneObject* card = w.createObject("pauseCard", panel);
        place(card, kBottom, {0, 40}, {980, 330}, {0.5f, 0});
        image(card, "panel", {1, 1, 1, 0.96f});
        class pause* toggle = h.pauseToggle;
        // Playing on: resume, restart, level select.
        eng::SceneObject* resume = node(w, card, "resumeGroup", kCentre, {0, 0}, {900, 260});
        labelButton(
            w, resume, "resumeButton", kCentre, {-310, 0}, {290, 120}, "PLAY", [toggle] { toggle->pauza(); }, true,
            "icon_play");
        labelButton(
            w, resume, "pauseRestart", kCentre, {0, 0}, {290, 120}, "RESTART",
            [uc = uc] {
                uc->ResetButton();
                uc->closePauseScreen();
            },
            false, "icon_restart");
        labelButton(
            w, resume, "pauseMenuButton", kCentre, {310, 0}, {290, 120}, "LEVELS", [uc = uc] { uc->MenuButton(); },
            false, "icon_menu");
        // After a loss: restart, level select, continue by video.
        eng::SceneObject* lost = node(w, card, "lostGroup", kCentre, {0, 0}, {900, 260}, false);
        auto* restart = labelButton(
            w, lost, "lostRestart", kCentre, {-170, -55}, {300, 120}, "RETRY",
            [uc = uc] {
                uc->ResetButton();
                uc->closePauseScreen();
            },
            true, "icon_restart");
        labelButton(
            w, lost, "lostMenu", kCentre, {170, -55}, {300, 120}, "LEVELS", [uc = uc] { uc->MenuButton(); }, false,
            "icon_menu");
        auto* save = labelButton(w, lost, "continueButton", kCentre, {0, 75}, {380, 110}, "CONTINUE", nullptr, false,
                                 "icon_video");
        save->object().setActive(false);
        // A hint where the continue offer stands when there is none.
        std::string tip =
            cfg.tips.gameOverTip.empty() ? "Watch the hand, not the bubble." : cfg.tips.gameOverTip.front();
        eng::SceneObject* hint = node(w, lost, "lostTip", kCentre, {0, 80}, {860, 60});
        text(hint, tip, 34, kMuted, eng::UiAlign::MiddleCenter, "regular");
        save->object().setParent(lost, false);  // drawn over the hint when it shows
        uc->uiData.Restart = restart;
        uc->uiData.Save = save;
        uc->playAndAds[0] = resume;
        uc->playAndAds[1] = lost;
    }

    // ---- level complete and survival over ---------------------------------------------------
    void results(eng::SceneObject* canvas) {
        auto* lc = canvas->addComponent<levelComplete>();
        lc->setEnabled(false);
        auto* so = canvas->addComponent<survivalOver>();
        so->setEnabled(false);

        // Level complete.
        eng::SceneObject* backdrop = fill(w, canvas, "levelCompleteBackdrop");
        image(backdrop, "white", {0, 0, 0, 0}, true);
        backdrop->setLocalScale({0, 0, 0});
        auto* stars = backdrop->addComponent<LevelCompleteStars>();
        stars->levelsThreshold = cfg.levelsThreshold;
        eng::SceneObject* window = node(w, backdrop, "levelCompleteWindow", kCentre, {0, 0}, {900, 720});
        window->setLocalScale({0, 0, 0});
        image(window, "panel");
        text(node(w, window, "levelCompleteTitle", kTop, {0, -90}, {800, 100}), "LEVEL COMPLETE", 64, kWarm);
        eng::SceneObject* ringParents[3];
        eng::SceneObject* starObjs[3];
        for (int i = 0; i < 3; ++i) {
            float x = float(i - 1) * 190.0f;
            float y = i == 1 ? 110.0f : 80.0f;
            eng::SceneObject* ring = node(w, window, "ring" + std::to_string(i + 1), kCentre, {x, y}, {200, 200});
            image(ring, "star_ring", {1, 1, 1, 0.5f});
            eng::SceneObject* star = node(w, window, "star" + std::to_string(i + 1), kCentre, {x, y},
                                          i == 1 ? Vec2{170, 170} : Vec2{140, 140});
            image(star, "star_on", {1, 1, 1, 0.2f});
            ring->addComponent<starFrameAnim>()->star = star;
            ringParents[i] = ring;
            starObjs[i] = star;
        }
        stars->star1 = starObjs[0];
        stars->star2 = starObjs[1];
        stars->star3 = starObjs[2];
        stars->score = text(node(w, window, "levelScore", kCentre, {0, -60}, {800, 80}), "SCORE: 0", 56);
        stars->highScore =
            text(node(w, window, "levelHighScore", kCentre, {0, -130}, {800, 60}), "HIGH SCORE: 0", 34, kMuted);
        stars->ach = canvas->addComponent<achievements>();
        lc->window = window;
        lc->options = backdrop;
        lc->s1 = ringParents[0];
        lc->s2 = ringParents[1];
        lc->s3 = ringParents[2];
        auto next = labelButton(
            w, window, "nextButton", kBottom, {210, 110}, {330, 120}, "NEXT",
            [uc = uc, lc] {
                lc->closeOptions();
                uc->NextButton();
            },
            true, "icon_next");
        h.nextButton = &next->object();
        uc->uiData.Next = next;
        labelButton(
            w, window, "winRestart", kBottom, {-80, 110}, {280, 120}, "AGAIN",
            [uc = uc, lc] {
                lc->closeOptions();
                uc->levelWinReset();
                uc->ResetButton();
            },
            false, "icon_restart");
        iconButton(w, window, "winMenu", kBottom, {-330, 110}, 120, "icon_menu", [uc = uc] { uc->MenuButton(); });
        uc->_levelComplete = lc;

        // Survival over.
        eng::SceneObject* sBackdrop = fill(w, canvas, "survivalOverBackdrop");
        image(sBackdrop, "white", {0, 0, 0, 0}, true);
        sBackdrop->setLocalScale({0, 0, 0});
        eng::SceneObject* sWindow = node(w, sBackdrop, "survivalOverWindow", kCentre, {0, 0}, {900, 620});
        sWindow->setLocalScale({0, 0, 0});
        image(sWindow, "panel");
        text(node(w, sWindow, "survivalOverTitle", kTop, {0, -90}, {800, 100}), "GAME OVER", 64, kWarm);
        text(node(w, sWindow, "survivalScore", kCentre, {0, 40}, {800, 90}), "SCORE: 0", 60);
        text(node(w, sWindow, "survivalHighScore", kCentre, {0, -50}, {800, 60}), "HIGH SCORE: 0", 36, kMuted);
        labelButton(
            w, sWindow, "survivalRestart", kBottom, {150, 110}, {330, 120}, "AGAIN", [uc = uc] { uc->ResetButton(); },
            true, "icon_restart");
        labelButton(
            w, sWindow, "survivalHome", kBottom, {-200, 110}, {300, 120}, "HOME", [uc = uc] { uc->LoadLevelMenu(); },
            false, "icon_home");
        so->window = sWindow;
        so->options = sBackdrop;
    }

    void overlays(eng::SceneObject* canvas) {
        eng::SceneObject* restartFade = fill(w, canvas, "restartOverlay", false);
        image(restartFade, "white", {0, 0, 0, 0}, true);
        auto* rp = canvas->addComponent<resetPosition>();
        rp->transitionImage = restartFade;
        rp->setEnabled(false);

        eng::SceneObject* fade = fill(w, canvas, "transitionImage", false);
        image(fade, "white", {0, 0, 0, 0}, true);
        uc->transitionImage = fade;
    }

    void toast(eng::SceneObject* canvas) {
        eng::SceneObject* holder = fill(w, canvas, "toast");
        auto* view = holder->addComponent<ToastView>();
        eng::SceneObject* panel = node(w, holder, "toastPanel", kBottom, {0, 150}, {1100, 90}, false);
        image(panel, "panel_dark", {1, 1, 1, 0.95f});
        view->panel = panel;
        view->label = text(node(w, panel, "toastText", kCentre, {0, 0}, {1040, 80}), "", 34, kInk,
                           eng::UiAlign::MiddleCenter, "regular");
        view->label->horizontalFit = eng::UiHorizontalFit::Wrap;
        view->label->bestFit = true;
        view->label->minSize = 20;
        w.platform().toast = [view](const std::string& m) { view->show(m); };
    }

    void sounds(eng::SceneObject* root) {
        eng::SceneObject* audio = w.createObject("audio", root);
        eng::SceneObject* mgr = w.createObject("soundManager", audio);
        auto* sm = mgr->addComponent<SoundManager>();
        sm->gameData = data;
        sm->audioSound = mgr->addComponent<eng::SoundSource>();
        h.sounds = sm;
        sound(w, audio, "buttonClick", "click", 0.8f);
        sound(w, audio, "gameover", "gameover");
        sound(w, audio, "level", "page", 0.8f);
        sound(w, audio, "starSound", "star1");
        sound(w, audio, "starSound1", "star2");
        sound(w, audio, "starSound2", "star3");
        auto* music = sound(w, audio, "music", "music", 0.45f);
        music->setLoop(true);
        music->playOnEnable = true;
    }
};

}  // namespace

Handles buildPlayOnly(eng::World& w, Config& cfg) {
    Handles h;
    w.beginBuild();
    registerPlayTemplates(w, &cfg.gameData, cfg);
    h.play = buildPlayfield(w, &cfg.gameData, cfg, nullptr);
    w.createObject("cameraFit")->addComponent<CameraFit>()->background = h.play.background;
    w.endBuild();
    return h;
}

Handles build(eng::World& w, Config& cfg) {
    w.beginBuild();
    Builder b{w, cfg, &cfg.gameData, {}};
    b.sounds(&w.root());
    registerPlayTemplates(w, &cfg.gameData, cfg);
    b.h.play = buildPlayfield(w, &cfg.gameData, cfg, b.h.sounds);
    w.createObject("cameraFit")->addComponent<CameraFit>()->background = b.h.play.background;

    eng::SceneObject* canvas = w.createObject("Canvas");
    canvas->addComponent<eng::UiRect>();
    canvas->addComponent<eng::UiCanvas>();
    b.uc = canvas->addComponent<UiControl>();
    b.uc->canvas = canvas;
    b.uc->control = b.h.play.control;
    b.uc->gameData = &cfg.gameData;
    b.uc->soungMana = b.h.sounds;
    b.uc->backGround = b.h.play.background->getComponent<eng::SpriteView>();
    b.uc->totalScoreLeaderboard = cfg.leaderboardTotalScore;
    canvas->addComponent<openOptionsMenu>();
    b.h.play.control->uiControl = b.uc;
    b.h.play.control->survivalLeaderboard = cfg.leaderboardSurvival;
    if (cfg.achievementIds.size() > 4) b.h.play.control->survivalAchievement = cfg.achievementIds[4];

    b.hud(canvas);
    b.home(canvas);
    b.levelSelect(canvas);
    b.pauseScreen(canvas);
    b.results(canvas);
    b.overlays(canvas);
    b.toast(canvas);
    w.createObject("exitOnDoubleTap")->addComponent<exitOnDoubleTap>();

    b.h.ui = b.uc;
    b.h.canvas = canvas;
    w.endBuild();
    return b.h;
}

}  // namespace scene
