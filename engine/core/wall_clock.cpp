/*
 * Converts calendar dates to seconds since 1970-01-01 and back, and writes and reads them as ISO
 * text. Date arithmetic goes through a day number: toSeconds gets it from daysFromCivil and adds
 * the time of day, while fromSeconds splits the seconds and hands the days to civilFromDays. No
 * time zone plays a part except in SystemClock::now, which asks the platform for local time.
 */
#include "engine/core/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace eng {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before. 1970-01-01 becomes day 306 of the year 1969 and comes out as 0.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are taken out before dividing by 365, so the last day of a leap year does not
    // spill into the next.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int((long long)yoe + era * 400 + (m <= 2 ? 1 : 0));
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

std::string formatIso(const LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

std::optional<LocalTime> parseIso(const std::string& text) {
    // Exactly YYYY-MM-DDTHH:MM:SS, every field in range.
    if (text.size() != 19) return std::nullopt;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            // Signs and spaces fail here, so no field can be negative and the time fields need
            // only upper bounds below.
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    LocalTime t;
    if (!digits(0, 4, t.year) || text[4] != '-' || !digits(5, 2, t.month) || text[7] != '-' || !digits(8, 2, t.day) ||
        text[10] != 'T' || !digits(11, 2, t.hour) || text[13] != ':' || !digits(14, 2, t.minute) || text[16] != ':' ||
        !digits(17, 2, t.second))
        return std::nullopt;
    // The month is checked before daysInMonth uses it as an index.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

long long toSeconds(const LocalTime& t) {
    return daysFromCivil(t.year, unsigned(t.month), unsigned(t.day)) * 86400LL + t.hour * 3600LL + t.minute * 60LL +
           t.second;
}

LocalTime fromSeconds(long long s) {
    // Rounds down rather than toward zero, which keeps the time of day non-negative: -1 gives day
    // -1 and 86399 seconds left, 1969-12-31T23:59:59.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    LocalTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    return t;
}

double hoursBetween(const LocalTime& from, const LocalTime& to) {
    return double(toSeconds(to) - toSeconds(from)) / 3600.0;
}

LocalTime SystemClock::now() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. A leap second, 60, becomes 0 to stay in the
    // range parseIso accepts.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec % 60};
}

}  // namespace eng
