#pragma once
// A settings store laid over another: reads fall through to the store below unless this one was
// written, and writes stay here and go with it. A kept run played back writes what play writes
// (counters, records, the level opened) without touching the player's progress.
#include <map>
#include <string>

#include "engine/core/settings.h"

namespace clockhop {

namespace progress {

class SettingsOverlay : public eng::SettingsStore {
public:
    explicit SettingsOverlay(eng::SettingsStore& below) : below_(below) {}

    int getInt(const std::string& key, int fallback = 0) override {
        if (own_.hasKey(key)) return own_.getInt(key, fallback);
        return below_.getInt(key, fallback);
    }
    void setInt(const std::string& key, int value) override { own_.setInt(key, value); }
    bool hasKey(const std::string& key) override { return own_.hasKey(key) || below_.hasKey(key); }
    std::string getString(const std::string& key, const std::string& fallback = "") override {
        if (own_.hasKey(key)) return own_.getString(key, fallback);
        return below_.getString(key, fallback);
    }
    void setString(const std::string& key, const std::string& value) override { own_.setString(key, value); }
    eng::SettingsStore& below() { return below_; }

private:
    eng::SettingsStore& below_;
    eng::MemorySettings own_;
};

}  // namespace progress

}  // namespace clockhop
