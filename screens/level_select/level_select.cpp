/*
 * Draws and pages through the level tiles, starting a level or a kept replay when one is pressed.
 * Each LevelUi works out its level number once, and refresh() then repaints it from the settings
 * store, the game data and the screen's watch flag. ScrollSnapRect lays the pages out one viewport
 * apart; arrows and drags both end in LerpToPage, and onFrame glides the container there while the
 * dots, arrows and neighbouring pages follow. Its page positions must be laid out before a page is
 * chosen, because pages are looked up by index. ScrollViewControl is a separate scroll that polls
 * the pointer itself.
 */
#include "screens/level_select/level_select.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "progress/game_data.h"
#include "progress/keys.h"
#include "screens/kit/navigator.h"

namespace clockhop {

namespace {

void playSource(eng::World& w, const char* name) {
    if (eng::SceneObject* o = w.find(name))
        if (auto* src = o->getComponent<eng::SoundSource>()) src->play();
}

// Null is accepted, so lookups that may find nothing can be passed straight in.
void setActive(eng::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// ---- one level button ------------------------------------------------------------

void LevelUiData::LockLevel() {
    // This is what stops a locked level from starting: ButtonLevel does not check whether its
    // level is open.
    if (button) button->interactable = false;
    if (levelImage && data) levelImage->color = data->colorUiLock;
}

void LevelUiData::UnLockLevel() {
    if (button) button->interactable = true;
    if (levelImage && data) levelImage->color = data->colorUiUnlock;
}

// Pressable just like an unlocked tile; only the colour sets the newest open level apart.
void LevelUiData::ActiveLevel() {
    if (button) button->interactable = true;
    if (levelImage && data) levelImage->color = data->colorUiActive;
}

// Needs chapter and uiData filled in beforehand, and the tiles as their page's first children. In
// chapter 2 the first tile gets 0 + 30 - 14 = 16 and the last 14 + 30 - 14 = 30.
void LevelUi::onCreate() {
    // Page c holds levels 15(c - 1) + 1 to 15c, in sibling order.
    level = object().siblingIndex() + chapter * 15 - 14;
    if (uiData.textLevel) {
        uiData.textLevel->text = std::to_string(level);
        // Remembered before refresh() can fade the number, so that the original opacity can be put
        // back.
        numberAlpha_ = uiData.textLevel->color.a;
    }
}

// Repaints the tile in layers: stars and score, then the look that progress gives it, then watch
// mode on top, and last which parts show. Later steps overwrite earlier ones, so their order
// matters.
void LevelUi::refresh() {
    auto& store = world().settings();
    int s = store.getInt(keys::levelStars(level), 0);
    const char* names[3] = {"star1", "star2", "star3"};
    for (int i = 0; i < 3; ++i) {
        // With two stars, star1 and star2 are brightened and the loop stops at i = 2.
        if (s <= i) break;
        if (eng::SceneObject* star = object().findChild(names[i]))
            if (auto* img = star->getComponent<eng::UiImage>()) img->color = {1, 1, 1, 0.92f};
    }
    // Written on each refresh, which also clears the "WATCH REPLAY" words once watch mode ends.
    if (eng::SceneObject* line = object().findChild("scoreText"))
        if (auto* text = line->getComponent<eng::UiText>())
            text->text = "HIGH SCORE: " + std::to_string(store.getInt(keys::levelHighScore(level), 0));
    // Without game data only level 1 counts as open.
    int u = uiData.data ? uiData.data->levelUnlock : 1;
    if (level <= u && uiData.textLevel) {
        // A level opened since the last count loses the faded number of its locked look.
        eng::Color c = uiData.textLevel->color;
        c.a = numberAlpha_;
        uiData.textLevel->color = c;
    }
    // With levelUnlock at 7, level 6 looks unlocked, level 7 active and level 8 locked.
    if (level < u) {
        uiData.UnLockLevel();
    } else if (level == u) {
        uiData.ActiveLevel();
    } else {
        uiData.LockLevel();
        if (uiData.textLevel && uiData.data) {
            eng::Color c = uiData.textLevel->color;
            c.a = uiData.data->Alpha;
            uiData.textLevel->color = c;
        }
    }
    // A locked tile shows its lock where an open one shows its stars and best score.
    bool locked = level > u;
    // The flag belongs to the screen and is read through a pointer, so all tiles switch together
    // at their next refresh.
    if (watchMode && *watchMode) {
        // Choosing a replay: only the tiles with a kept run open, and they say what they play.
        locked = !(navigator && navigator->hasKeptRun(false, level));
        if (locked) {
            uiData.LockLevel();
            if (uiData.textLevel && uiData.data) uiData.textLevel->color.a = uiData.data->Alpha;
        } else {
            uiData.UnLockLevel();
            if (eng::SceneObject* line = object().findChild("scoreText"))
                if (auto* text = line->getComponent<eng::UiText>()) text->text = "WATCH REPLAY";
        }
    }
    setActive(object().findChild("lock"), locked);
    for (const char* part : {"star1", "star2", "star3", "scoreText"}) setActive(object().findChild(part), !locked);
}

void LevelUi::ButtonLevel() {
    playSource(world(), "buttonClick");
    if (!navigator) return;
    // The flag is read at the moment of the press, so one click handler serves both modes.
    if (watchMode && *watchMode) {
        navigator->watchKept(false, level);
        return;
    }
    navigator->startLevel(level);
}

// ---- paged scroll -----------------------------------------------------------------

void ScrollSnapRect::onStart() {
    _scrollRectComponent = object().getComponent<eng::UiScroll>();
    _scrollRectRect = object().getComponent<eng::UiRect>();
    _container = _scrollRectComponent ? _scrollRectComponent->content() : nullptr;
    _pageCount = _container ? int(_container->object().childCount()) : 0;
    // Vertical only when the scroll allows vertical movement and not horizontal; in every other
    // case pages run sideways.
    _horizontal = !(_scrollRectComponent && _scrollRectComponent->vertical && !_scrollRectComponent->horizontal);
    _lerp = false;
    // The order counts: SetPage reads the positions laid out here, and SetPageSelection needs the
    // dot images that InitPageSelection gathers.
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    SetPageSelection(startingPage);
    // The handlers capture this component, so it must live as long as the buttons can call them.
    if (nextButton)
        if (auto* b = nextButton->getComponent<eng::UiButton>()) b->onClick.push_back([this] { NextScreen(); });
    if (prevButton)
        if (auto* b = prevButton->getComponent<eng::UiButton>()) b->onClick.push_back([this] { PreviousScreen(); });
}

void ScrollSnapRect::onFrame(float dt) {
    // The window changed shape: the pages stand one new viewport apart, on the same page.
    if (_container && _scrollRectRect && !_dragging) {
        eng::UiBox view = _scrollRectRect->rect();
        // Compared in whole units, as SetPagePositions stores it, so a width of 1920.6 does not
        // cause a new layout every frame.
        if (int(_horizontal ? view.w : view.h) != _laidOutSpan) {
            SetPagePositions();
            // Laying out moves the container to half the total span, so a resting page must be set
            // again, while a running glide only needs its new target.
            if (_lerp && !_pagePositions.empty())
                _lerpTo = _pagePositions[std::size_t(_currentPage)];
            else
                SetPage(_currentPage);
        }
    }
    if (!_lerp || !_container) return;
    // The share of the remaining way covered this frame: at rate 10 and 0.02 s it is 0.2. The cap
    // at 1 keeps a long frame from overshooting the page.
    float t = std::min(decelerationRate * dt, 1.0f);
    eng::Vec2 cur = _container->anchoredPosition();
    eng::Vec2 next{eng::lerp(cur.x, _lerpTo.x, t), eng::lerp(cur.y, _lerpTo.y, t)};
    _container->setAnchoredPosition(next);
    eng::Vec2 d = next - _lerpTo;
    // Each step covers only part of the distance, so the glide is ended by hand within half a unit
    // (0.5 squared is 0.25) and put exactly on the page.
    if (d.dot(d) < 0.25f) {
        _container->setAnchoredPosition(_lerpTo);
        _lerp = false;
        if (_scrollRectComponent) _scrollRectComponent->setVelocity({0, 0});
    }
    // Also runs on the landing frame, so the dot ends on the page that was reached.
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::SetPagePositions() {
    if (!_container || !_scrollRectRect) return;
    eng::SceneObject& content = _container->object();
    _pagePositions.clear();
    if (_horizontal) {
        int w = int(_scrollRectRect->rect().w);
        _laidOutSpan = w;
        _fastSwipeThresholdMaxLimit = w;
        int total = w * _pageCount;
        _container->setSizeDelta({float(total), 0});
        _container->setAnchoredPosition({float(total / 2), 0});
        for (int i = 0; i < _pageCount; ++i) {
            // With ten pages of 1920, total is 19200 and page 0 stands at 960 - 9600 = -8640, page
            // 1 at -6720. The container must move the opposite way to centre a page, hence the
            // negated position that is stored.
            eng::Vec2 at{float(w / 2 - total / 2 + i * w), 0};
            if (auto* r = content.child(std::size_t(i))->getComponent<eng::UiRect>()) r->setAnchoredPosition(at);
            _pagePositions.push_back(-at);
        }
    } else {
        int h = int(_scrollRectRect->rect().h);
        _laidOutSpan = h;
        _fastSwipeThresholdMaxLimit = h;
        int total = h * _pageCount;
        _container->setSizeDelta({0, float(total)});
        _container->setAnchoredPosition({0, float(total / 2)});
        for (int i = 0; i < _pageCount; ++i) {
            // Pages run downwards here: with ten pages of 1080, page 0 stands at 5400 - 540 = 4860
            // and page 1 at 3780.
            eng::Vec2 at{0, float(total / 2 - h / 2 - i * h)};
            if (auto* r = content.child(std::size_t(i))->getComponent<eng::UiRect>()) r->setAnchoredPosition(at);
            _pagePositions.push_back(-at);
        }
    }
}

// Jumps without a glide. An index out of range is clamped to the first or last page.
void ScrollSnapRect::SetPage(int aPageIndex) {
    if (_pageCount <= 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _container->setAnchoredPosition(_pagePositions[std::size_t(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapRect::LerpToPage(int aPageIndex) {
    if (_pageCount <= 0) return;
    aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
    _lerpTo = _pagePositions[std::size_t(aPageIndex)];
    // Changed at once rather than on landing, so a second arrow press during a glide counts on
    // from the target page.
    _currentPage = aPageIndex;
    _lerp = true;
}

void ScrollSnapRect::NextScreen() {
    playSource(world(), "level");
    LerpToPage(_currentPage + 1);
}

void ScrollSnapRect::PreviousScreen() {
    playSource(world(), "level");
    LerpToPage(_currentPage - 1);
}

// Compares squared distances, which order the same as real ones. With the container at 8000, page
// 0 at 8640 is 640 away and page 1 at 6720 is 1280 away, so page 0 is returned. With no pages the
// result is 0.
int ScrollSnapRect::GetNearestPage() {
    if (!_container) return 0;
    eng::Vec2 cur = _container->anchoredPosition();
    int nearest = 0;
    float best = 0;
    for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
        eng::Vec2 d = _pagePositions[i] - cur;
        float dist = d.dot(d);
        // On equal distances the lower page wins.
        if (i == 0 || dist < best) {
            best = dist;
            nearest = int(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::InitPageSelection() {
    // Dots are used only when both sprites are named and there is exactly one icon per page;
    // otherwise paging works without them.
    _showPageSelection = !unselectedPage.empty() && !selectedPage.empty() && pageSelectionIcons &&
                         int(pageSelectionIcons->childCount()) == _pageCount;
    if (!_showPageSelection) return;
    // -1 means no dot is lit yet, so the first selection has none to switch off.
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (auto& dot : pageSelectionIcons->children()) _pageSelectionImages.push_back(dot->getComponent<eng::UiImage>());
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
    // Comes before the early return, so arrows and pages stay up to date even without dots or when
    // the dot is unchanged. It goes by _currentPage, not by the index passed in.
    SetCurrentPages();
    if (aPageIndex == _previousPageSelectionIndex || !_showPageSelection) return;
    auto dot = [&](int i) -> eng::UiImage* {
        return i >= 0 && i < int(_pageSelectionImages.size()) ? _pageSelectionImages[std::size_t(i)] : nullptr;
    };
    if (_previousPageSelectionIndex >= 0)
        if (auto* img = dot(_previousPageSelectionIndex)) {
            img->sprite = unselectedPage;
            img->setNativeSize();
        }
    if (auto* img = dot(aPageIndex)) {
        img->sprite = selectedPage;
        img->setNativeSize();
    }
    _previousPageSelectionIndex = aPageIndex;
}

// Keeps the current page's neighbours active and switches off those further away. On page 5 of
// ten, pages 4 and 6 are switched on and 0 to 3 and 7 to 9 off; page 5 itself is left as it is. On
// page 0 only the arrows change.
void ScrollSnapRect::SetCurrentPages() {
    int c = _currentPage;
    int n = int(scrollPages.size());
    auto page = [&](int i) { return i >= 0 && i < n ? scrollPages[std::size_t(i)] : nullptr; };
    auto deactivateIfActive = [&](int i) {
        if (auto* p = page(i); p && p->activeSelf()) p->setActive(false);
    };
    if (c == 0) {
        setActive(prevButton, false);
        setActive(nextButton, true);
        return;
    }
    setActive(prevButton, true);
    // Skipped when c + 2 is the last page, as with c = 7 of ten; the step that shows the next page
    // switches that one off.
    if (c + 2 < n - 1)
        for (int i = c + 2; i <= n - 1; ++i) deactivateIfActive(i);
    if (c >= 3)
        for (int i = 0; i <= c - 3; ++i) deactivateIfActive(i);
    if (c + 1 < n) {
        setActive(page(c + 1), true);
        if (c + 2 < n) deactivateIfActive(c + 2);
    }
    if (c - 1 >= 0) {
        setActive(page(c - 1), true);
        if (c - 2 >= 0) deactivateIfActive(c - 2);
    }
    // Index 9 is the last of the ten pages the builder makes; this number does not follow the size
    // of scrollPages.
    setActive(nextButton, c != 9);
}

// Stops a running glide so that it does not pull against the drag. The drag counts as begun only
// at the first onDrag, which records where and when it started.
void ScrollSnapRect::onBeginDrag(const eng::UiPointer& /*e*/) {
    _dragging = false;
    _lerp = false;
}

void ScrollSnapRect::onDrag(const eng::UiPointer& /*e*/) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = float(world().time().unscaledTime);
        _startPosition = _container ? _container->anchoredPosition() : eng::Vec2{};
        return;
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::onEndDrag(const eng::UiPointer& /*e*/) {
    if (!_container) return;
    eng::Vec2 cur = _container->anchoredPosition();
    // Positive means towards the next page: sideways the container's x falls, as from 8640 to 8400
    // giving 240, and in a vertical scroll its y rises.
    float d = _horizontal ? _startPosition.x - cur.x : cur.y - _startPosition.y;
    float elapsed = float(world().time().unscaledTime) - _timeStamp;
    float ad = std::fabs(d);
    // With the default limits, 240 units in 0.2 s is a swipe and turns one page from where the
    // drag began. A slower, shorter or viewport-long drag settles on the nearest page instead.
    if (elapsed < fastSwipeThresholdTime && ad > float(fastSwipeThresholdDistance) &&
        ad < float(_fastSwipeThresholdMaxLimit)) {
        if (d > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

// ---- start-up state of the pages -------------------------------------------------------

void LevelPagesAtStart::onStart() {
    // Flattened to zero height rather than deactivated, the same hidden state
    // LevelSelectScreen::show(false) gives it.
    if (eng::SceneObject* view = world().find("Scroll View")) view->setLocalScale({1, 0, 1});
    // The first two pages stay active, the opening page and its neighbour; SetCurrentPages
    // switches the others on as they come near.
    for (std::size_t i = 2; i < chapter.size() && i < 10; ++i) setActive(chapter[i], false);
}

// ---- a simpler drag-and-snap scroll ---------------------------------------------------------

void ScrollViewControl::onCreate() { _rectTransform = object().getComponent<eng::UiRect>(); }

void ScrollViewControl::onEnable() {
    if (!gameData) return;
    eng::Vec3 p = object().localPosition();
    // One delta to the left for every twenty levels: at level 40 with delta 800, x becomes -1600.
    p.x = float(delta * ((-gameData->currentLevel) / 20));
    object().setLocalPosition(p);
}

void ScrollViewControl::onFrame(float dt) {
    auto& in = world().input();
    eng::Vec3 p = object().localPosition();
    if (in.pointerPressedThisFrame()) {
        beginMouse = in.pointerPixels().x;
        move = false;
    }
    // Snaps only strictly between the two ends, 0 and -3200 with the default delta; elsewhere a
    // release starts no movement.
    if (in.pointerReleasedThisFrame() && p.x < 0 && p.x > -4.0f * float(delta)) {
        int pages = int(p.x / float(delta));  // truncates toward zero
        // From x = -1000, pages is -1: a release left of the press goes on to -1600, any other
        // goes back to -800.
        float target = in.pointerPixels().x < beginMouse ? float(delta * (pages - 1)) : float(delta * pages);
        newPosition = {target, p.y, p.z};
        move = true;
    }
    if (move) {
        // Movement stops once x is within 0.1 of the target, leaving the object where it is.
        if (std::fabs(newPosition.x - p.x) > 0.1f) {
            float k = speedScroll * dt;
            object().setLocalPosition(
                {eng::lerp(p.x, newPosition.x, k), eng::lerp(p.y, newPosition.y, k), eng::lerp(p.z, newPosition.z, k)});
        } else {
            move = false;
        }
    }
}

// ---- a scroll that moves only while the options window shows ------------------------------

}  // namespace clockhop
