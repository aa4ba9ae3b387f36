#pragma once
// Named animation triggers on a scene object. The art decides what a trigger
// plays by registering a routine for it; the game only names the trigger.
#include <functional>
#include <map>
#include <string>

#include "engine/core/scene.h"

namespace eng {

class Animator : public Component {
public:
    using Clip = std::function<Routine(Animator&)>;
    void setTrigger(const std::string& name) {
        ++counts_[name];
        last_ = name;
        auto it = clips_.find(name);
        if (it != clips_.end() && object().activeInHierarchy()) {
            stopAllRoutines();
            startRoutine(it->second(*this));
        }
    }
    void addClip(const std::string& trigger, Clip clip) { clips_[trigger] = std::move(clip); }
    int triggerCount(const std::string& name) const {
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }
    const std::string& lastTrigger() const { return last_; }
    bool wantsFrames() const override { return false; }

private:
    std::map<std::string, Clip> clips_;
    std::map<std::string, int> counts_;
    std::string last_;
};

}  // namespace eng
