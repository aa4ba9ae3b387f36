/*
 * Feeds literal JSON to the layout decoder and float vectors to the encoder, and compares the
 * numbers and error texts that come back. A layout is an array of clocks, each with four integers
 * for position and four for scale, read as whole and fraction pairs for x and then y. Decoding
 * yields either the clocks or nothing plus a message, so the refusal tests search that message for
 * the level number and a telling fragment. The last test sends a record through both directions.
 * No state is shared, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "gameplay/layout.h"

using namespace clockhop;

namespace {

struct Decoded {
    const char* text;
    float x, y, sx, sy;
};

}  // namespace

TEST(LayoutDecoding, WholeAndFractionalPartsCombine) {
    // A fraction carries its own sign, since a whole part of 0 cannot: -0.5 is written 0,-50, and
    // -2,-50 adds up to -2.5. For sizes the fraction is divided by 500, so 0,75 gives 0.15 and
    // 1,250 gives 1.5.
    const Decoded cases[] = {
        {R"([{"p":[1,25,-2,-50],"s":[0,75,0,75]}])", 1.25f, -2.5f, 0.15f, 0.15f},
        {R"([{"p":[0,-50,0,0],"s":[1,0,1,0]}])", -0.5f, 0.0f, 1.0f, 1.0f},
        // Size fractions are fifth-hundredths, position fractions hundredths.
        {R"([{"p":[3,5,0,1],"s":[0,25,1,250]}])", 3.05f, 0.01f, 0.05f, 1.5f},
        // Extra numbers and members are ignored.
        {R"([{"p":[1,0,2,0,99,99],"s":[0,40,0,40,7],"note":"x"}])", 1.0f, 2.0f, 0.08f, 0.08f},
    };
    for (const auto& c : cases) {
        std::string err;
        auto clocks = parseLayout(9, c.text, &err);
        // Has to be an ASSERT: the lines below dereference the result and take its first element.
        ASSERT_TRUE(clocks) << c.text << ": " << err;
        ASSERT_EQ(clocks->size(), 1u);
        const DataObject& d = clocks->front();
        EXPECT_FLOAT_EQ(d.position.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(d.position.y, c.y) << c.text;
        // The text has no z; decoding sets it to 0 for the position and 1 for the scale.
        EXPECT_FLOAT_EQ(d.position.z, 0) << c.text;
        EXPECT_FLOAT_EQ(d.scale.x, c.sx) << c.text;
        EXPECT_FLOAT_EQ(d.scale.y, c.sy) << c.text;
        EXPECT_FLOAT_EQ(d.scale.z, 1) << c.text;
    }
}

// A level holds one clock at least and no more than a field can: a file
// beyond the bounds is refused before anything is made of it.
TEST(LayoutDecoding, LayoutsBeyondTheBoundsAreRefused) {
    const std::string clock = R"({"p":[0,0,0,0],"s":[0,40,0,40]})";
    auto clocks = [&](std::size_t n) {
        std::string text = "[";
        for (std::size_t i = 0; i < n; ++i) text += (i ? "," : "") + clock;
        return text + "]";
    };
    struct Case {
        std::string text;
        const char* mentions;  // nullptr: accepted
    };
    // "65 clocks" is spelled out, so it must change along with kLayoutMaxClocks. The last text is
    // two bytes over the size limit because of its brackets; being a valid empty array, it would
    // otherwise be reported as having no clock.
    const Case cases[] = {
        {"[]", "no clock"},
        {clocks(1), nullptr},
        {clocks(kLayoutMaxClocks), nullptr},
        {clocks(kLayoutMaxClocks + 1), "65 clocks"},
        {"[" + std::string(kLayoutMaxBytes, ' ') + "]", "bytes"},
    };
    for (const auto& c : cases) {
        std::string err;
        auto decoded = parseLayout(3, c.text, &err);
        EXPECT_EQ(decoded.has_value(), c.mentions == nullptr) << c.text.size() << " -> " << err;
        if (c.mentions) {
            EXPECT_NE(err.find("level 3"), std::string::npos) << err;
            EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        }
    }
}

TEST(LayoutDecoding, MalformedLayoutsAreRejectedWithTheLevelAndTheFault) {
    struct Bad {
        const char* text;
        const char* mentions;
    };
    // Numbers must be written as integers: 4e1 is refused although it equals 40. The two long
    // values lie one step outside the 32-bit range. In the last case one faulty clock refuses the
    // whole layout, the good first clock included.
    const Bad cases[] = {
        {"", "not valid JSON"},
        {"[{\"p\":[1,2,3,4],", "not valid JSON"},
        {"{\"p\":[1,2,3,4],\"s\":[1,2,3,4]}", "not a JSON array"},
        {"42", "not a JSON array"},
        {"[7]", "clock 0 is not an object"},
        {R"([{"s":[0,40,0,40]}])", "has no \"p\""},
        {R"([{"p":[0,0,0,0]}])", "has no \"s\""},
        {R"([{"p":"0,0,0,0","s":[0,40,0,40]}])", "not an array"},
        {R"([{"p":[0,0,0],"s":[0,40,0,40]}])", "3 numbers where four"},
        {R"([{"p":[0,0,0,0],"s":[]}])", "0 numbers where four"},
        {R"([{"p":[0,0.5,0,0],"s":[0,40,0,40]}])", "\"p\"[1]"},
        {R"([{"p":[0,0,0,0],"s":[0,4e1,0,40]}])", "\"s\"[1]"},
        {R"([{"p":[0,0,0,2147483648],"s":[0,40,0,40]}])", "\"p\"[3]"},
        {R"([{"p":[-2147483649,0,0,0],"s":[0,40,0,40]}])", "\"p\"[0]"},
        {R"([{"p":[0,0,0,0],"s":[0,40,0,"40"]}])", "\"s\"[3]"},
        {R"([{"p":[0,0,0,0],"s":[0,40,0,true]}])", "\"s\"[3]"},
        {R"([{"p":[0,0,0,0],"s":[0,40,0,null]}])", "\"s\"[3]"},
        {R"([{"p":[0,0,0,0],"s":[0,40,0,40]},{"p":[1,0,1,0]}])", "clock 1 has no \"s\""},
    };
    for (const auto& c : cases) {
        std::string err;
        auto clocks = parseLayout(42, c.text, &err);
        EXPECT_FALSE(clocks) << c.text;
        EXPECT_NE(err.find("level 42"), std::string::npos) << c.text << " -> " << err;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.text << " -> " << err;
    }
}

TEST(LayoutDecoding, ThirtyTwoBitLimitsAreAccepted) {
    std::string err;
    auto clocks = parseLayout(1, R"([{"p":[2147483647,0,-2147483648,0],"s":[0,0,0,0]}])", &err);
    ASSERT_TRUE(clocks) << err;
    // A float cannot hold 2147483647 exactly; both sides round to 2147483648.
    EXPECT_FLOAT_EQ(clocks->front().position.x, 2147483647.0f);
}

TEST(LayoutExport, TruncatesTowardZeroIntoHundredths) {
    struct Case {
        float v;
        int whole, hundredths;
    };
    // 2.999 tells cutting from rounding, which would give 3 and 0. Negative values keep the sign
    // on both parts.
    const Case cases[] = {{2.999f, 2, 99}, {1.25f, 1, 25}, {-1.25f, -1, -25},
                          {-0.5f, 0, -50}, {0.0f, 0, 0},   {3.0f, 3, 0}};
    for (const auto& c : cases) {
        auto enc = LevelData::SetVectorToIn2({c.v, 0, 7});
        EXPECT_EQ(enc[0], c.whole) << c.v;
        EXPECT_EQ(enc[1], c.hundredths) << c.v;
        // Yields the hundredths alone, without the whole part: 2.999 gives 99.
        EXPECT_EQ(LevelData::SetFloatToInt(c.v), c.hundredths) << c.v;
    }
}

TEST(LayoutExport, RoundTripKeepsPositionsAndFifthsTheScaleFraction) {
    // Quarters and halves are exact in binary, so cutting to hundredths loses nothing here.
    std::vector<LevelData> recs{LevelData({1.5f, -2.25f, 0}, {1.25f, 0.5f, 0})};
    std::string text = layoutToText(recs);
    EXPECT_EQ(text, R"([{"p":[1,50,-2,-25],"s":[1,25,0,50]}])");
    auto back = parseLayout(1, text, nullptr);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->front().position.x, 1.5f);
    EXPECT_FLOAT_EQ(back->front().position.y, -2.25f);
    // 1.25 is written as 1,25 and read as 1 + 25/500, so scale fractions do not survive a round
    // trip.
    EXPECT_FLOAT_EQ(back->front().scale.x, 1.05f);  // the file format's fifths
    EXPECT_FLOAT_EQ(back->front().scale.y, 0.1f);
}
