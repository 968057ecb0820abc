/*
 * Turns untyped JSON into checked C++ values. A typed reader looks its member up through Member,
 * tests the type and range, and writes the caller's variable only once the whole value has passed.
 * Problems go to Fail instead of being thrown, so a parser can read on through a document and ask
 * ok() at the end. The two free functions cover the file side: ReadDataObject loads and parses the
 * text, and LoadDataAsset hands the result to a parse callback and logs a refusal.
 */
#include "game/character/weapons/DataReader.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/Resources.h"

namespace kravix {
namespace {

// The magnitude is tested as a double, before narrowing: 1e39 is a finite double but lies beyond
// the largest float, about 3.4e38, so it is refused here and never reaches the cast.
std::optional<float> FiniteNumber(const DataJson& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

}  // namespace

// An empty error_ is what ok() takes as success, so the text stored here must never be empty. The
// problem is worded to follow the member's name, as in "magAmmo is out of range" after the file's
// name.
void DataReader::Fail(std::string_view member, std::string_view problem) {
    if (!error_.empty()) return;
    error_ = file_ + ": " + std::string(member) + " " + std::string(problem);
}

// Null means either absent or failed, and readers just stop on it because any failure is already
// recorded. A parent that is not an object fails even for an optional member. The pointer leads
// into the caller's document, so it is good only while that document lives unchanged.
const DataJson* DataReader::Member(const DataJson& o, const char* key, bool required) {
    if (!o.is_object()) {
        Fail(key, "is inside something that is not an object");
        return nullptr;
    }
    auto it = o.find(key);
    if (it == o.end()) {
        if (required) Fail(key, "is missing");
        return nullptr;
    }
    return &*it;
}

void DataReader::Int(const DataJson& o, const char* key, int32_t& out, bool required, int32_t min,
                     int32_t max) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    // A number written as 5.0 is parsed as floating point and is refused here, although its value
    // is whole.
    if (!v->is_number_integer()) return Fail(key, "is not a whole number");
    // Read as 64 bits so that the range test sees the real number: 3000000000 is found too large
    // instead of wrapping to a negative int32_t.
    const int64_t n = v->get<int64_t>();
    if (n < min || n > max) return Fail(key, "is out of range");
    out = static_cast<int32_t>(n);
}

void DataReader::Float(const DataJson& o, const char* key, float& out, bool required, float min,
                       float max) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    auto f = FiniteNumber(*v);
    if (!f) return Fail(key, "is not a finite number");
    if (*f < min || *f > max) return Fail(key, "is out of range");
    out = *f;
}

void DataReader::Bool(const DataJson& o, const char* key, bool& out, bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    if (!v->is_boolean()) return Fail(key, "is not true or false");
    out = v->get<bool>();
}

void DataReader::Text(const DataJson& o, const char* key, std::string& out, bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    if (!v->is_string()) return Fail(key, "is not a text");
    out = v->get<std::string>();
}

void DataReader::Vec3(const DataJson& o, const char* key, Vector3& out, bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    auto p = AsVec3(*v);
    if (!p) return Fail(key, "is not three finite numbers");
    out = *p;
}

void DataReader::Rgb(const DataJson& o, const char* key, Color& out, bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    auto c = AsRgb(*v);
    if (!c) return Fail(key, "is not a colour of three numbers from 0 to 1");
    out = *c;
}

void DataReader::Rgba(const DataJson& o, const char* key, Color& out, bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    // Four entries are judged here for good: a bad one fails at once and does not fall back to the
    // three-number reading below. Other lengths reach AsRgb, which accepts exactly three.
    if (v->is_array() && v->size() == 4) {
        // AsRgb wants an array of exactly three, so the colour part is copied into a new one and
        // alpha is checked on its own.
        auto rgb = AsRgb(DataJson::array({(*v)[0], (*v)[1], (*v)[2]}));
        auto a = FiniteNumber((*v)[3]);
        if (!rgb || !a || *a < 0.0f || *a > 1.0f) return Fail(key, "is not four numbers 0..1");
        out = Color(rgb->r, rgb->g, rgb->b, *a);
        return;
    }
    auto c = AsRgb(*v);
    if (!c) return Fail(key, "is not a colour of three or four numbers 0..1");
    out = *c;
}

void DataReader::Floats(const DataJson& o, const char* key, std::vector<float>& out,
                        bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    if (!v->is_array()) return Fail(key, "is not a list");
    // Entries gather in a local list, so a bad one halfway through leaves the caller's list as it
    // was. A good list replaces the old contents, it does not add to them, and an empty one is
    // accepted.
    std::vector<float> read;
    for (const DataJson& e : *v) {
        auto f = FiniteNumber(e);
        if (!f) return Fail(key, "holds something that is not a finite number");
        read.push_back(*f);
    }
    out = std::move(read);
}

void DataReader::Vec2s(const DataJson& o, const char* key, std::vector<Vector2>& out,
                       bool required) {
    const DataJson* v = Member(o, key, required);
    if (!v) return;
    if (!v->is_array()) return Fail(key, "is not a list");
    std::vector<Vector2> read;
    for (const DataJson& e : *v) {
        // The size is checked before e[0] and e[1] are touched, since indexing a const array past
        // its end is undefined.
        if (!e.is_array() || e.size() != 2) return Fail(key, "holds an entry that is not [x, y]");
        auto x = FiniteNumber(e[0]), y = FiniteNumber(e[1]);
        if (!x || !y) return Fail(key, "holds an entry that is not two finite numbers");
        read.emplace_back(*x, *y);
    }
    out = std::move(read);
}

const DataJson* DataReader::Object(const DataJson& o, const char* key, bool required) {
    const DataJson* v = Member(o, key, required);
    // A wrong type is turned into null as well, so callers need a single test before they read
    // members from the result.
    if (v && !v->is_object()) {
        Fail(key, "is not an object");
        return nullptr;
    }
    return v;
}

const DataJson* DataReader::Array(const DataJson& o, const char* key, bool required) {
    const DataJson* v = Member(o, key, required);
    if (v && !v->is_array()) {
        Fail(key, "is not a list");
        return nullptr;
    }
    return v;
}

std::optional<Vector3> DataReader::AsVec3(const DataJson& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    auto x = FiniteNumber(v[0]), y = FiniteNumber(v[1]), z = FiniteNumber(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return Vector3(*x, *y, *z);
}

// Reuses AsVec3 for the shape and finiteness checks, then holds each component to 0..1 with both
// ends allowed: [1, 0.5, 0] passes, [255, 128, 0] does not.
std::optional<Color> DataReader::AsRgb(const DataJson& v) {
    auto c = AsVec3(v);
    if (!c) return std::nullopt;
    for (float f : {c->x, c->y, c->z})
        if (f < 0.0f || f > 1.0f) return std::nullopt;
    return Color(c->x, c->y, c->z, 1.0f);
}

std::optional<DataJson> ReadDataObject(std::string_view path, std::string& error) {
    auto text = Resources::ReadText(path, {".json"});
    if (!text) {
        error = std::string(path) + ": no such data file";
        return std::nullopt;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // which the next line tests.
    DataJson doc = DataJson::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = std::string(path) + ": not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// The parsed document is a local that dies on return, so the asset must not keep pointers or
// references into it.
std::shared_ptr<void> LoadDataAsset(
    std::string_view path,
    const std::function<std::shared_ptr<void>(const DataJson&, std::string&)>& parse) {
    std::string error;
    auto doc = ReadDataObject(path, error);
    // When the file could not be read, parse is skipped and error already holds the reason.
    // Otherwise parse must fill error itself whenever it returns null, as that text is what gets
    // logged.
    std::shared_ptr<void> asset = doc ? parse(*doc, error) : nullptr;
    if (!asset) Log::Error(error);
    return asset;
}

}  // namespace kravix
