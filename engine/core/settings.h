#pragma once
// The settings store as the game sees it: a persistent map from text keys to
// 32-bit integers or strings. Every write is visible to the next read at once.
#include <cstdint>
#include <map>
#include <string>

namespace eng {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int getInt(const std::string& key, int fallback = 0) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) = 0;
    virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
};

// A store that lives only as long as the program: for tests and tools.
class MemorySettings : public SettingsStore {
public:
    int getInt(const std::string& key, int fallback = 0) override {
        auto it = ints_.find(key);
        return it == ints_.end() ? fallback : it->second;
    }
    void setInt(const std::string& key, int value) override {
        strings_.erase(key);
        ints_[key] = value;
    }
    bool hasKey(const std::string& key) override { return ints_.count(key) || strings_.count(key); }
    std::string getString(const std::string& key, const std::string& fallback = "") override {
        auto it = strings_.find(key);
        return it == strings_.end() ? fallback : it->second;
    }
    void setString(const std::string& key, const std::string& value) override {
        ints_.erase(key);
        strings_[key] = value;
    }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

}  // namespace eng
