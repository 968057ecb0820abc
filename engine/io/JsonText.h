#pragma once
// JSON records as the save files hold them: members in field order, compact text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kravix {

using OrderedJson = nlohmann::ordered_json;

// Compact text, no white space; ill-formed UTF-8 in strings is replaced, never thrown about.
std::string DumpCompact(const OrderedJson& json);
// Indented text for people to read.
std::string DumpIndented(const OrderedJson& json);
// The parsed value, or nullopt for empty or malformed text.
std::optional<OrderedJson> ParseJson(std::string_view text);
// The parsed value when the text is a JSON object, else nullopt.
std::optional<OrderedJson> ParseJsonObject(std::string_view text);

// The double whose shortest text is that of the float, so 0.7f is written as 0.7.
double JsonFloat(float value);

// Member readers for records: an absent member leaves the field as it is and succeeds, as a
// record keeps its defaults; a member of the wrong type or out of range fails.
bool ReadMember(const OrderedJson& object, const char* key, int32_t& out);
bool ReadMember(const OrderedJson& object, const char* key, float& out);
bool ReadMember(const OrderedJson& object, const char* key, bool& out);
bool ReadMember(const OrderedJson& object, const char* key, std::string& out);

// The members of a plain record, for checking a text against it strictly.
enum class JsonKind { Text, Int32, Number, Bool, IntPair };
struct JsonMember {
    std::string_view name;
    JsonKind kind;
};
// "" when the object has exactly these members, each of its kind (an IntPair is an object of
// the int32 members "x" and "y"); otherwise the first difference, as a short sentence.
std::string CheckJsonMembers(const OrderedJson& object, std::span<const JsonMember> members);

}  // namespace kravix
