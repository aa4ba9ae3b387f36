#pragma once
// The saying of the day: a small window that greets the player when a new day
// of play begins and otherwise removes itself before it is seen. Days are
// counted from the very first start; closing shrinks and fades it away.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "progress/sayings.h"

namespace eng {
class UiImage;
class UiRect;
class UiText;
}  // namespace eng

namespace clockhop {

class SayingWindow : public eng::Component {
public:
    eng::SceneObject* window = nullptr;   // the quote window
    eng::SceneObject* options = nullptr;  // the dark backdrop behind it
    bool start = false;                   // declared, not used
    float scale = 1;                      // the window's scale while closing
    float alpha = 0;                      // opacity of the window's image while closing
    bool exec = false;                    // closing in progress
    eng::UiImage* optionImage = nullptr;
    eng::UiRect* windowRect = nullptr;
    eng::UiImage* windowImage = nullptr;
    eng::UiRect* upgradeRect = nullptr;  // declared, not used
    eng::UiRect* statRect = nullptr;     // declared, not used
    eng::UiText* quoteText = nullptr;    // receives the saying; holds the default text from the scene
    std::vector<std::string> sayings;    // saying k at index k - 1; set where the scene is built

    // The day check: decides once whether the window stays.
    void onCreate() override;
    void onStart() override;
    // The close control.
    void close();
    // The closing step.
    void onFrame(float dt) override;
};

}  // namespace clockhop
