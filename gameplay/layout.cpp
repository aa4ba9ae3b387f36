/*
 * Translates clocks between JSON layout text and engine vectors, with every number stored as a
 * whole part and a fractional part. On the way in, parseLayout checks the text step by step and
 * hands four position and four size integers per clock to DataObject, which joins them into
 * floats. On the way out, LevelData splits a node's position and local scale into such integers
 * and layoutToText prints them. Nothing is shared between calls, so the two directions can be used
 * independently.
 */
#include "gameplay/layout.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"

namespace clockhop {

// Both parts of a negative number carry the sign: -2 and -25 give -2.25, while -2 and 25 would
// give -1.75. For a size, 0 and 250 give 0.5.
DataObject::DataObject(int p0, int p1, int p2, int p3, int s0, int s1, int s2, int s3)
    : position(float(p0) + float(p1) / 100.0f, float(p2) + float(p3) / 100.0f, 0.0f),
      // The size fractions are fifth-hundredths: the layouts were made that way.
      scale(float(s0) + float(s1) / 500.0f, float(s2) + float(s3) / 500.0f, 1.0f) {}

LevelData::LevelData(eng::Vec3 position, eng::Vec3 scale) : p(SetVectorToIn2(position)), s(SetVectorToIn2(scale)) {}

LevelData::LevelData(const eng::SceneObject& node) : LevelData(node.position(), node.localScale()) {}

namespace {

// Truncation toward zero that saturates instead of overflowing far from the field.
int truncToInt(float v) {
    // Only NaN differs from itself. Converting it to int is undefined, so it becomes 0.
    if (!(v == v)) return 0;
    // This is the largest float below 2^31. The next one up no longer fits an int, so the cast
    // must not see it.
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(v);
}

}  // namespace

// The remainder keeps the sign of the value: 2.75 gives 75 and -1.5 gives -50. An infinite value
// leaves NaN after the subtraction and so gives 0.
int LevelData::SetFloatToInt(float v) {
    float whole = std::trunc(v);
    return truncToInt((v - whole) * 100.0f);
}

std::array<int, 4> LevelData::SetVectorToIn2(eng::Vec3 v) {
    return {truncToInt(v.x), SetFloatToInt(v.x), truncToInt(v.y), SetFloatToInt(v.y)};
}

namespace {

// On failure `what` is worded to follow "clock N " in the caller's message, and `out` may be
// partly filled, so it must not be used. Entries past the fourth are ignored.
bool readFour(const nlohmann::json& el, const char* member, int out[4], std::string& what) {
    auto it = el.find(member);
    if (it == el.end()) {
        what = std::string("has no \"") + member + "\"";
        return false;
    }
    if (!it->is_array()) {
        what = std::string("has a \"") + member + "\" that is not an array";
        return false;
    }
    if (it->size() < 4) {
        what = std::string("has a \"") + member + "\" with " + std::to_string(it->size()) +
               " numbers where four are needed";
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        const auto& v = (*it)[k];
        bool ok = false;
        // Unsigned numbers are tested first because the library also counts them as integers, and
        // a huge one read as signed could wrap into range. A number written with a decimal point,
        // even 1.0, matches neither test and is refused.
        if (v.is_number_unsigned()) {
            ok = v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
        } else if (v.is_number_integer()) {
            auto x = v.get<std::int64_t>();
            ok = x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max();
        }
        if (!ok) {
            what = std::string("has \"") + member + "\"[" + std::to_string(k) + "] = " + v.dump() +
                   ", which is not a whole number within 32 bits";
            return false;
        }
        out[k] = int(v.get<std::int64_t>());
    }
    return true;
}

}  // namespace

std::optional<std::vector<DataObject>> parseLayout(int level, std::string_view text, std::string* error) {
    auto fail = [&](const std::string& msg) -> std::optional<std::vector<DataObject>> {
        if (error) *error = "level " + std::to_string(level) + ": " + msg;
        return std::nullopt;
    };
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kLayoutMaxBytes)
        return fail("the layout file is " + std::to_string(text.size()) + " bytes, more than a layout may be (" +
                    std::to_string(kLayoutMaxBytes) + ")");
    // The last argument turns exceptions off; bad syntax comes back as a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return fail("the layout is not valid JSON");
    if (!doc.is_array()) return fail("the layout is not a JSON array of clocks");
    if (doc.empty()) return fail("the layout holds no clock; a level needs at least one");
    if (doc.size() > kLayoutMaxClocks)
        return fail("the layout holds " + std::to_string(doc.size()) + " clocks, more than a level may have (" +
                    std::to_string(kLayoutMaxClocks) + ")");
    std::vector<DataObject> out;
    out.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& el = doc[i];
        if (!el.is_object()) return fail("clock " + std::to_string(i) + " is not an object with \"p\" and \"s\"");
        int p[4], s[4];
        std::string what;
        // Stops at the first bad member, so the message describes that one. One bad clock rejects
        // the whole layout.
        if (!readFour(el, "p", p, what) || !readFour(el, "s", s, what))
            return fail("clock " + std::to_string(i) + " " + what);
        out.emplace_back(p[0], p[1], p[2], p[3], s[0], s[1], s[2], s[3]);
    }
    return out;
}

// An empty list gives "[]", which parseLayout refuses because a level needs at least one clock.
std::string layoutToText(const std::vector<LevelData>& records) {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (const auto& r : records) {
        nlohmann::ordered_json o;
        o["p"] = r.p;
        o["s"] = r.s;
        arr.push_back(std::move(o));
    }
    return arr.dump();
}

}  // namespace clockhop
