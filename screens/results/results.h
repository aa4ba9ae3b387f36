#pragma once
// The level-complete window: the score counts up, the stars light, the records are written; it
// grows onto the screen over a dimmed backdrop.
#include <vector>

#include "engine/core/scene.h"
#include "screens/kit/screen_part.h"

namespace eng {
class UiButton;
class UiImage;
class UiText;
class UiRect;
}  // namespace eng

namespace clockhop {

class AchievementChecks;
struct PlayState;
class StarRing;

class LevelCompleteStars : public eng::Component {
public:
    std::vector<int> levelsThreshold;  // three per level: one, two and three stars
    int threshold1 = 0, threshold2 = 0, threshold3 = 0;
    // Play's state: the level won (its `level`) and the time it was won with (its `timeLeft`).
    const PlayState* play = nullptr;
    eng::UiText* score = nullptr;
    eng::UiText* highScore = nullptr;
    eng::SceneObject* star1 = nullptr;
    eng::SceneObject* star2 = nullptr;
    eng::SceneObject* star3 = nullptr;
    float levelScore = 0;
    float scoreCounter = 0;
    bool s1OnlyOnce = true, s2OnlyOnce = true, s3OnlyOnce = true;
    AchievementChecks* ach = nullptr;

    void onEnable() override;
    void onDisable() override;
    void onFrame(float dt) override;
    void checkAgain();

private:
    void lightStar(int which);
    int wonLevel_ = 1;   // the level whose records this showing writes
    float wonTime_ = 0;  // and the time it was won with
};

class LevelCompleteWindow : public eng::Component, public screens::ResultsPart {
public:
    eng::UiButton* next = nullptr;  // offered while there is a next level
    eng::SceneObject* window = nullptr;
    eng::SceneObject* options = nullptr;
    bool start = false;
    float scale = 0;
    eng::UiImage* optionImage = nullptr;
    eng::UiRect* windowRect = nullptr;
    LevelCompleteStars* _levelCompleteStars = nullptr;
    eng::SceneObject* s1 = nullptr;
    eng::SceneObject* s2 = nullptr;
    eng::SceneObject* s3 = nullptr;
    StarRing* _s1 = nullptr;
    StarRing* _s2 = nullptr;
    StarRing* _s3 = nullptr;

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;
    void openOptions();
    void closeOptions();
    void resetAll();

    void open(bool offerNext) override;
    void stop() override { start = false; }
};

class StarRing : public eng::Component {
public:
    eng::SceneObject* star = nullptr;
    float scale = 0.99f;
    float alpha = 0.5f;
    float timer = 0;

    void onEnable() override;
    void onDisable() override;
    void onFrame(float dt) override;
    void reset();
};

}  // namespace clockhop
