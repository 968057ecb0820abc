/*
 * Writes, parses and checks JSON through nlohmann::ordered_json, which keeps members in insertion
 * order. Parse failures come back as nullopt instead of exceptions. The ReadMember overloads are
 * lenient about absent members, while CheckJsonMembers demands the exact set; its number checks go
 * through ReadMember, so both accept the same ranges.
 */
#include "engine/io/JsonText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kravix {

std::string DumpCompact(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string DumpIndented(const OrderedJson& json) {
    return json.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<OrderedJson> ParseJson(std::string_view text) {
    // The last argument turns exceptions off; malformed text then yields a discarded value, which
    // is tested next.
    OrderedJson json = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::optional<OrderedJson> ParseJsonObject(std::string_view text) {
    auto json = ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

// Goes through the shortest decimal text: 0.7f widened directly is about 0.699999988, but its text
// "0.7" read back as a double is written as 0.7 again.
double JsonFloat(float value) {
    // Infinity and NaN have no JSON number, so they pass through unchanged.
    if (!std::isfinite(value)) return value;
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    double result = value;
    if (ec == std::errc()) std::from_chars(text, end, result);
    return result;
}

// On a value that is not an object, find gives end(), so the read counts as an absent member and
// succeeds; check for an object beforehand. On failure out is untouched.
bool ReadMember(const OrderedJson& object, const char* key, int32_t& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // The parser stores non-negative integers as unsigned. They are compared before any signed
    // conversion, as 18446744073709551615 would otherwise turn into -1 and pass.
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    // A number with a fraction or exponent is stored as floating point, so 5.0 is refused here.
    if (!it->is_number_integer()) return false;
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ReadMember(const OrderedJson& object, const char* key, float& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return false;
    double v = it->get<double>();
    // Converting a double beyond the float range is undefined, so 1e39 has to be refused before
    // the cast.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

bool ReadMember(const OrderedJson& object, const char* key, bool& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool ReadMember(const OrderedJson& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

namespace {

std::string_view KindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::Text:
            return "a text";
        case JsonKind::Int32:
            return "an int32";
        case JsonKind::Number:
            return "a number";
        case JsonKind::Bool:
            return "true or false";
        case JsonKind::IntPair:
            break;
    }
    return "an object {\"x\":int32,\"y\":int32}";
}

// Wrapping the value in a one-member object lets ReadMember do the range check: 2147483647 passes,
// 2147483648 does not.
bool IsInt32(const OrderedJson& value) {
    OrderedJson holder = OrderedJson::object();
    holder["v"] = value;
    int32_t out = 0;
    return (value.is_number_integer() || value.is_number_unsigned()) &&
           ReadMember(holder, "v", out);
}

bool IsKind(const OrderedJson& value, JsonKind kind) {
    switch (kind) {
        case JsonKind::Text:
            return value.is_string();
        case JsonKind::Int32:
            return IsInt32(value);
        case JsonKind::Number: {
            OrderedJson holder = OrderedJson::object();
            holder["v"] = value;
            float out = 0;
            return value.is_number() && ReadMember(holder, "v", out);
        }
        case JsonKind::Bool:
            return value.is_boolean();
        case JsonKind::IntPair:
            break;
    }
    // Exactly two members that include both names leave no room for extras. The contains tests
    // must precede the lookups, because [] on a const object requires the key to exist.
    return value.is_object() && value.size() == 2 && value.contains("x") && value.contains("y") &&
           IsInt32(value["x"]) && IsInt32(value["y"]);
}

// A value as a message quotes it: short, whatever the file held.
std::string Shown(const OrderedJson& value) {
    std::string text = DumpCompact(value);
    if (text.size() <= 40) return text;
    // 37 bytes plus the three dots make at most 40. The loop steps back while the cut would fall
    // on a UTF-8 continuation byte, so no character is split: a two-byte letter at 36 and 37 moves
    // the cut to 36.
    size_t cut = 37;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text = text.substr(0, cut) + "...";
    return text;
}

}  // namespace

// The first pass finds missing or mistyped members in the order of the list, the second finds
// members the list does not name. A missing member is therefore reported ahead of an unknown one.
std::string CheckJsonMembers(const OrderedJson& object, std::span<const JsonMember> members) {
    if (!object.is_object()) return "not a JSON object";
    for (const JsonMember& m : members) {
        auto it = object.find(std::string(m.name));
        if (it == object.end()) return "member \"" + std::string(m.name) + "\" is missing";
        if (!IsKind(*it, m.kind))
            return "member \"" + std::string(m.name) + "\" is " + Shown(*it) + ", not " +
                   std::string(KindName(m.kind));
    }
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const JsonMember& m : members)
            known = known || key == m.name;
        if (!known) return "member \"" + key + "\" is not part of the record";
    }
    return {};
}

}  // namespace kravix
