#pragma once
// Level layouts: one JSON array per level, each element a clock with its
// position "p" and size "s" stored as whole and fractional integer parts.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class SceneObject;
}

namespace clockhop {

// One clock as the loader decodes it.
class DataObject {
public:
    eng::Vec3 position;
    eng::Vec3 scale;
    DataObject(int p0, int p1, int p2, int p3, int s0, int s1, int s2, int s3);
};

// One clock as the export writes it.
class LevelData {
public:
    std::array<int, 4> p{};
    std::array<int, 4> s{};
    explicit LevelData(const eng::SceneObject& node);
    LevelData(eng::Vec3 position, eng::Vec3 scale);
    // [whole x, hundredths x, whole y, hundredths y], each truncated toward zero.
    static std::array<int, 4> SetVectorToIn2(eng::Vec3 v);
    // The hundredths of one value alone, truncated toward zero.
    static int SetFloatToInt(float v);
};

// Decodes a layout text. On failure returns nullopt and sets error to a
// message that names the level and what is wrong.
// A layout file holds at most this many bytes and from one to this many clocks.
inline constexpr std::size_t kLayoutMaxBytes = 1 << 20;
inline constexpr std::size_t kLayoutMaxClocks = 64;
std::optional<std::vector<DataObject>> parseLayout(int level, std::string_view text, std::string* error);

// The compact JSON text the export writes for these records.
std::string layoutToText(const std::vector<LevelData>& records);

}  // namespace clockhop
