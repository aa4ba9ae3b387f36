#pragma once
// Level select: ten swipeable pages of fifteen level buttons.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll.h"
#include "engine/ui/ui_text.h"

namespace clockhop {

class GameManagerData;
namespace screens {
class Navigator;
}

// The widgets of one level button and its three looks.
class LevelUiData {
public:
    GameManagerData* data = nullptr;
    eng::UiImage* levelImage = nullptr;
    eng::UiText* textLevel = nullptr;
    eng::UiButton* button = nullptr;
    eng::UiImage* StarBackGround = nullptr;
    eng::UiImage* starImage = nullptr;

    void LockLevel();
    void UnLockLevel();
    void ActiveLevel();
};

class LevelUi : public eng::Component {
public:
    int chapter = 1;
    int level = 1;
    LevelUiData uiData;
    screens::Navigator* navigator = nullptr;  // asked to start the level
    // While true the tile plays its level's kept run back instead (set by the screen).
    const bool* watchMode = nullptr;

    void onCreate() override;
    void refresh();
    void ButtonLevel();
    bool wantsFrames() const override { return false; }

private:
    float numberAlpha_ = 1;  // the number's opacity as the scene made it, shown again once the level opens
};

class ScrollSnapRect : public eng::Component, public eng::UiDragHandler {
public:
    int startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    int fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    eng::SceneObject* prevButton = nullptr;
    eng::SceneObject* nextButton = nullptr;
    std::string unselectedPage;
    std::string selectedPage;
    eng::SceneObject* pageSelectionIcons = nullptr;
    std::vector<eng::SceneObject*> scrollPages;
    int _fastSwipeThresholdMaxLimit = 0;
    eng::UiScroll* _scrollRectComponent = nullptr;
    eng::UiRect* _scrollRectRect = nullptr;
    eng::UiRect* _container = nullptr;
    bool _horizontal = true;
    int _pageCount = 0;
    int _laidOutSpan = 0;  // the viewport's width (or height) the page positions were set for
    int _currentPage = 0;
    bool _lerp = false;
    eng::Vec2 _lerpTo{};
    std::vector<eng::Vec2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    eng::Vec2 _startPosition{};
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<eng::UiImage*> _pageSelectionImages;

    void onStart() override;
    void onFrame(float dt) override;
    void onBeginDrag(const eng::UiPointer& e) override;
    void onDrag(const eng::UiPointer& e) override;
    void onEndDrag(const eng::UiPointer& e) override;

    void NextScreen();
    void PreviousScreen();
    void SetPage(int aPageIndex);
    void LerpToPage(int aPageIndex);
    int GetNearestPage();
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(int aPageIndex);
    void SetCurrentPages();
};

class LevelPagesAtStart : public eng::Component {
public:
    std::vector<eng::SceneObject*> chapter;
    void onStart() override;
    bool wantsFrames() const override { return false; }
};

class ScrollViewControl : public eng::Component {
public:
    float speedScroll = 0.2f;
    GameManagerData* gameData = nullptr;
    eng::UiRect* _rectTransform = nullptr;
    float beginMouse = 0;
    int delta = 800;
    eng::Vec3 newPosition{};
    bool move = false;

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;
};

}  // namespace clockhop
