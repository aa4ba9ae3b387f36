#pragma once
// The upgrade tab of the options window: stars buy more shots, more time, a faster shot,
// bigger clocks and a calmer hand.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/scene.h"

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

namespace clockhop {

// Every star, earned or granted, is worth 10 upgrade points. Each track has
// levels 0..4 under its own key; a purchase lifts it by one when the points
// cover the price, and the window shows the next price and the levels reached.
class Upgrade : public eng::Component {
public:
    // Points earned, earned and granted stars together; what was spent is not taken off.
    int totalStars = 0;
    // Art name of a reached level's dot.
    std::string checkDot;
    // Time gathered since the display was last refreshed.
    float timer = 0;
    // The window's labels and dots, found under the window when it is created.
    eng::UiText* numberOfBulletPrice = nullptr;
    eng::UiImage* nbDot1 = nullptr;
    eng::UiImage* nbDot2 = nullptr;
    eng::UiImage* nbDot3 = nullptr;
    eng::UiImage* nbDot4 = nullptr;
    eng::UiImage* nbDot5 = nullptr;
    eng::UiText* timePrice = nullptr;
    eng::UiImage* time1 = nullptr;
    eng::UiImage* time2 = nullptr;
    eng::UiImage* time3 = nullptr;
    eng::UiImage* time4 = nullptr;
    eng::UiImage* time5 = nullptr;
    eng::UiText* bulletSpeedPrice = nullptr;
    eng::UiImage* speed1 = nullptr;
    eng::UiImage* speed2 = nullptr;
    eng::UiImage* speed3 = nullptr;
    eng::UiImage* speed4 = nullptr;
    eng::UiImage* speed5 = nullptr;
    eng::UiText* bubbleSizePrice = nullptr;
    eng::UiImage* bubble1 = nullptr;
    eng::UiImage* bubble2 = nullptr;
    eng::UiImage* bubble3 = nullptr;
    eng::UiImage* bubble4 = nullptr;
    eng::UiImage* bubble5 = nullptr;
    eng::UiText* arrowPrice = nullptr;
    eng::UiImage* arrow1 = nullptr;
    eng::UiImage* arrow2 = nullptr;
    eng::UiImage* arrow3 = nullptr;
    eng::UiImage* arrow4 = nullptr;
    eng::UiImage* arrow5 = nullptr;

    // One level of a track each; the window's buttons call them.
    void numberOfBullets();
    void moreTime();
    void bulletSpeed();
    void bubbleSize();
    void slowerArrow();
    // Takes in stars earned or granted since the window was last enabled.
    void refresh();

    void onCreate() override;
    void onEnable() override;
    void onFrame(float dt) override;

private:
    struct TrackView {
        const char* key;
        const std::array<int, 4>* prices;
        eng::UiText* label;
        std::array<eng::UiImage*, 5> dots;
    };
    std::array<TrackView, 5> tracks() const;
    void buy(const char* key, const std::array<int, 4>& prices);
    void showTrack(const TrackView& t);
    void showPoints();
    void playSound();
    // Under the window first, whatever its activity, then anywhere among the active objects.
    eng::SceneObject* lookUp(std::string_view name) const;

    bool warnedPoints_ = false;
    bool warnedSound_ = false;
};

}  // namespace clockhop
