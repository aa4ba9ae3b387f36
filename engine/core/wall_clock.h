#pragma once
// The wall clock: the date and time of day where the player is, for what counts
// days of play or stamps a record. The host gives the world the system's clock;
// tests and scripts give it one they set.
#include <compare>
#include <optional>
#include <string>

namespace eng {

// A local calendar date and time of day, to the second.
struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    auto operator<=>(const LocalTime&) const = default;
};

// ISO 8601 without a zone, as the player's calendar reads it: "2026-12-23T20:05:49".
std::string formatIso(const LocalTime& t);
// The same form read back; nullopt unless the whole text is such a date and time.
std::optional<LocalTime> parseIso(const std::string& text);
// Seconds from 1970-01-01T00:00:00 on the same calendar (no zone, no summer time).
long long toSeconds(const LocalTime& t);
LocalTime fromSeconds(long long seconds);
// Hours from `from` to `to` with fractions; negative when `to` is earlier.
double hoursBetween(const LocalTime& from, const LocalTime& to);

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual LocalTime now() const = 0;
};

// The machine's own clock, in its local time zone.
class SystemClock : public WallClock {
public:
    LocalTime now() const override;
};

// A clock that shows what it is told: for tests and scenario scripts.
class FixedClock : public WallClock {
public:
    explicit FixedClock(LocalTime t = {}) : t_(t) {}
    LocalTime now() const override { return t_; }
    void set(LocalTime t) { t_ = t; }
    void advanceSeconds(long long s) { t_ = fromSeconds(toSeconds(t_) + s); }

private:
    LocalTime t_;
};

}  // namespace eng
