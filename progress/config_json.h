/*
 * Copies typed members of a parsed JSON object into the caller's variables, one call a member. A
 * helper returns true both when it read the member and when the member is absent, so calls can be
 * chained with && and the first fault ends the chain with its message in the error string. An
 * output is written only after its member has passed, so an absent or faulty one leaves the old
 * value. Call object() first: on a value that is no object the lookups find nothing, and the
 * helpers would report success.
 */
#pragma once
// Strict reading of configuration members: each helper takes a member that
// may be absent, and fails with a message naming it when it has the wrong kind.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace clockhop {

namespace config {

class Reader {
public:
    Reader(std::string what, std::string* error) : what_(std::move(what)), error_(error) {}

    // Returns false so that a helper can report and leave in one statement. The message reads
    // like: game settings: "Alpha" must be a number.
    bool fail(const std::string& msg) {
        if (error_) *error_ = what_ + ": " + msg;
        return false;
    }
    bool object(const nlohmann::json& doc) {
        // A parse with exceptions turned off marks bad text as discarded. Tested first, because
        // such a value is no object either and would get the less exact message.
        if (doc.is_discarded()) return fail("the text is not valid JSON");
        if (!doc.is_object()) return fail("expected a JSON object");
        return true;
    }
    // The library counts unsigned values as integers too, so each kind gets its own range test:
    // -2147483648 passes, 2147483648 does not. A number written 3.0 is a float and is refused.
    static bool isInt32(const nlohmann::json& v) {
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            auto x = v.get<std::int64_t>();
            return x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max();
        }
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
        return false;
    }
    // The minimum is inclusive: with min 1, a 0 fails and a 1 passes.
    bool integer(const nlohmann::json& doc, const char* key, int& out, int min = std::numeric_limits<int>::min()) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        if (!isInt32(v)) return fail(std::string("\"") + key + "\" must be a whole number");
        // Only reached once isInt32 has passed, since get<int>() would convert an out-of-range
        // number without complaint.
        int x = v.get<int>();
        if (x < min) return fail(std::string("\"") + key + "\" must be at least " + std::to_string(min));
        out = x;
        return true;
    }
    // Whole numbers pass as well, so 1 is read as 1.0.
    bool number(const nlohmann::json& doc, const char* key, float& out) {
        if (!doc.contains(key)) return true;
        if (!doc[key].is_number()) return fail(std::string("\"") + key + "\" must be a number");
        out = doc[key].get<float>();
        return true;
    }
    bool boolean(const nlohmann::json& doc, const char* key, bool& out) {
        if (!doc.contains(key)) return true;
        if (!doc[key].is_boolean()) return fail(std::string("\"") + key + "\" must be true or false");
        out = doc[key].get<bool>();
        return true;
    }
    bool text(const nlohmann::json& doc, const char* key, std::string& out) {
        if (!doc.contains(key)) return true;
        if (!doc[key].is_string()) return fail(std::string("\"") + key + "\" must be text");
        out = doc[key].get<std::string>();
        return true;
    }
    bool texts(const nlohmann::json& doc, const char* key, std::vector<std::string>& out) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        if (!v.is_array()) return fail(std::string("\"") + key + "\" must be a list of texts");
        // Gathered aside, so a wrong element late in the list does not leave half of it in the
        // output. A list that is present but empty does replace the old one.
        std::vector<std::string> r;
        for (const auto& e : v) {
            if (!e.is_string()) return fail(std::string("\"") + key + "\" must hold only texts");
            r.push_back(e.get<std::string>());
        }
        out = std::move(r);
        return true;
    }
    // Elements must fit 32 bits as in integer(), but no minimum is applied to them.
    bool integers(const nlohmann::json& doc, const char* key, std::vector<int>& out) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        if (!v.is_array()) return fail(std::string("\"") + key + "\" must be a list of whole numbers");
        std::vector<int> r;
        for (const auto& e : v) {
            if (!isInt32(e)) return fail(std::string("\"") + key + "\" must hold only whole numbers");
            r.push_back(e.get<int>());
        }
        out = std::move(r);
        return true;
    }
    // Gives no message, so that color() and colors() can each word their own. The colour is
    // assigned only after all four parts pass.
    static bool toColor(const nlohmann::json& v, eng::Color& c) {
        if (!v.is_array() || v.size() != 4) return false;
        float f[4];
        for (int i = 0; i < 4; ++i) {
            if (!v[i].is_number()) return false;
            f[i] = v[i].get<float>();
            // Both ends are allowed, and the test sees the value already rounded to float:
            // 1.00000001 becomes 1 and passes.
            if (f[i] < 0 || f[i] > 1) return false;
        }
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
    bool color(const nlohmann::json& doc, const char* key, eng::Color& out) {
        if (!doc.contains(key)) return true;
        if (!toColor(doc[key], out))
            return fail(std::string("\"") + key + "\" must be a colour [red, green, blue, opacity], each 0 to 1");
        return true;
    }
    bool colors(const nlohmann::json& doc, const char* key, std::vector<eng::Color>& out) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        if (!v.is_array()) return fail(std::string("\"") + key + "\" must be a list of colours");
        std::vector<eng::Color> r;
        for (const auto& e : v) {
            eng::Color c;
            if (!toColor(e, c)) return fail(std::string("\"") + key + "\" must hold only colours");
            r.push_back(c);
        }
        out = std::move(r);
        return true;
    }
    bool vec2(const nlohmann::json& doc, const char* key, eng::Vec2& out) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        // The size is tested before the elements, because indexing a constant array past its end
        // is undefined.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return fail(std::string("\"") + key + "\" must be a pair of numbers");
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }
    bool vec3(const nlohmann::json& doc, const char* key, eng::Vec3& out) {
        if (!doc.contains(key)) return true;
        const auto& v = doc[key];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return fail(std::string("\"") + key + "\" must be three numbers");
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

private:
    std::string what_;
    // May be null when only the result matters; otherwise the string must outlive the Reader.
    std::string* error_;
};

}  // namespace config

}  // namespace clockhop
