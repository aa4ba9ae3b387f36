/*
 * Checks the conversions between LocalTime, ISO text and seconds, the hours between two times, and
 * a clock that the test advances by hand.
 */
#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

namespace {

using eng::LocalTime;

TEST(WallClock, IsoTextRoundTrips) {
    // 2000 is a leap year only by the 400-year rule, and the last case lies one second before
    // 1970.
    const LocalTime cases[] = {{2026, 12, 23, 20, 5, 49}, {2000, 2, 29, 0, 0, 0}, {1969, 12, 31, 23, 59, 59}};
    for (const LocalTime& t : cases) {
        std::string text = eng::formatIso(t);
        auto back = eng::parseIso(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
        EXPECT_EQ(eng::fromSeconds(eng::toSeconds(t)), t) << text;
    }
    EXPECT_EQ(eng::formatIso({2026, 1, 2, 3, 4, 5}), "2026-01-02T03:04:05");
}

TEST(WallClock, ParsingRefusesAnythingButACompleteDate) {
    // 2026 is no leap year, so its 29 February is refused, and the last hour of a day is 23.
    for (const char* bad : {"", "2026-12-23", "2026-12-23 20:05:49", "2026-13-01T00:00:00", "2026-02-29T00:00:00",
                            "2026-12-23T24:00:00", "2026-12-23T20:05:49Z", "20x6-12-23T20:05:49"})
        EXPECT_FALSE(eng::parseIso(bad).has_value()) << bad;
}

TEST(WallClock, HoursCountAcrossMonthsYearsAndBackwards) {
    LocalTime first{2026, 12, 31, 22, 0, 0};
    EXPECT_DOUBLE_EQ(eng::hoursBetween(first, {2027, 1, 1, 22, 0, 0}), 24.0);
    EXPECT_DOUBLE_EQ(eng::hoursBetween(first, {2027, 1, 1, 21, 30, 0}), 23.5);
    EXPECT_DOUBLE_EQ(eng::hoursBetween(first, {2026, 12, 29, 22, 0, 0}), -48.0);
    // The leap day of 2024 lies between these two, which makes 48 hours instead of 24.
    EXPECT_DOUBLE_EQ(eng::hoursBetween({2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}), 48.0);
}

TEST(WallClock, FixedClockMovesOnlyWhenTold) {
    eng::FixedClock clock({2026, 12, 23, 23, 0, 0});
    clock.advanceSeconds(2LL * 3600);
    EXPECT_EQ(clock.now(), (LocalTime{2026, 12, 24, 1, 0, 0}));
}

}  // namespace
