/*
 * Implements a tagged value and a small string-keyed table that contain each other, so copying,
 * comparing and measuring recurse through nested arrays and tables. A table is a vector searched
 * from the front, and Set is the one place that appends, which keeps its keys unique; equality
 * relies on that. The special members are defaulted here because Property is still incomplete
 * where the header declares Properties.
 */
#include "services/net/protocol/Value.h"

#include <algorithm>
#include <cstring>

namespace kravix::net {

Properties::Properties() = default;
// Going through Set merges repeated keys: {a:1, b:2, a:3} becomes {a:3, b:2}.
Properties::Properties(std::initializer_list<Property> entries) {
    for (const Property& p : entries)
        Set(p.key, p.value);
}
Properties::Properties(const Properties&) = default;
Properties::Properties(Properties&&) noexcept = default;
Properties& Properties::operator=(const Properties&) = default;
Properties& Properties::operator=(Properties&&) noexcept = default;
Properties::~Properties() = default;

// A null value is stored like any other; Merge is what treats null as removal. The value arrives
// as its own copy, so it may come from this same table.
void Properties::Set(std::string_view key, Value value) {
    for (Property& p : entries_) {
        if (p.key == key) {
            p.value = std::move(value);
            return;
        }
    }
    entries_.push_back({std::string(key), std::move(value)});
}

// The pointer aims into the vector, so a later Set that appends or an Erase can leave it dangling.
const Value* Properties::Find(std::string_view key) const {
    for (const Property& p : entries_)
        if (p.key == key) return &p.value;
    return nullptr;
}

bool Properties::Erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Property& p) { return p.key == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

// With {a:1, b:2}, the changes {a:null, c:3} leave {b:2, c:3}. The changes must be a different
// table, since Erase would shift the entries being walked.
void Properties::Merge(const Properties& changes) {
    for (const Property& p : changes) {
        if (p.value.IsNull())
            Erase(p.key);
        else
            Set(p.key, p.value);
    }
}

// An empty `expected` always matches. An expected null needs the key to be present with a null
// value; a missing key does not count.
bool Properties::Includes(const Properties& expected) const {
    for (const Property& p : expected) {
        const Value* mine = Find(p.key);
        if (!mine || *mine != p.value) return false;
    }
    return true;
}

size_t Properties::size() const {
    return entries_.size();
}
bool Properties::empty() const {
    return entries_.empty();
}
const Property* Properties::begin() const {
    return entries_.data();
}
const Property* Properties::end() const {
    return entries_.data() + entries_.size();
}

// Keys are unique, so with equal sizes, finding all of the other's entries here leaves no room for
// an extra one.
bool Properties::operator==(const Properties& o) const {
    return size() == o.size() && Includes(o);
}

Value::Value() = default;
Value::Value(uint8_t v) : v_(v) {}
Value::Value(bool v) : v_(v) {}
Value::Value(int32_t v) : v_(v) {}
Value::Value(float v) : v_(v) {}
Value::Value(std::string v) : v_(std::move(v)) {}
Value::Value(std::string_view v) : v_(std::string(v)) {}
// Without this overload a string literal would convert to bool rather than to a string. The
// pointer must not be null.
Value::Value(const char* v) : v_(std::string(v)) {}
Value::Value(const Vector3& v) : v_(v) {}
Value::Value(ValueArray v) : v_(std::move(v)) {}
Value::Value(Properties v) : v_(std::move(v)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

// The enum must list its types in the order of the variant's alternatives: Null is index 0 for
// monostate, Table is index 8 for Properties.
ValueType Value::type() const {
    return static_cast<ValueType>(v_.index());
}

uint8_t Value::AsByte(uint8_t fallback) const {
    const auto* p = std::get_if<uint8_t>(&v_);
    return p ? *p : fallback;
}

bool Value::AsBool(bool fallback) const {
    const auto* p = std::get_if<bool>(&v_);
    return p ? *p : fallback;
}

// No conversion between number types: a Byte 5 or a Float 5.0 read with AsInt(7) gives 7.
int32_t Value::AsInt(int32_t fallback) const {
    const auto* p = std::get_if<int32_t>(&v_);
    return p ? *p : fallback;
}

float Value::AsFloat(float fallback) const {
    const auto* p = std::get_if<float>(&v_);
    return p ? *p : fallback;
}

Vector3 Value::AsVector3(const Vector3& fallback) const {
    const auto* p = std::get_if<Vector3>(&v_);
    return p ? *p : fallback;
}

// The reference is to the held string, or to a shared empty one when the type differs. It must not
// outlive a change to this value.
const std::string& Value::AsString() const {
    static const std::string empty;
    const auto* p = std::get_if<std::string>(&v_);
    return p ? *p : empty;
}

const ValueArray& Value::AsArray() const {
    static const ValueArray empty;
    const auto* p = std::get_if<ValueArray>(&v_);
    return p ? *p : empty;
}

const Properties& Value::AsTable() const {
    static const Properties empty;
    const auto* p = std::get_if<Properties>(&v_);
    return p ? *p : empty;
}

namespace {

// Unlike ==, this makes a NaN equal to an identical NaN and tells 0.0 from -0.0.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Equal indexes are checked first, so the std::get calls below cannot throw. Arrays compare in
// order and tables in any order, and both come back here for their items.
bool Value::operator==(const Value& o) const {
    if (v_.index() != o.v_.index()) return false;
    switch (type()) {
        case ValueType::Float:
            return SameBits(std::get<float>(v_), std::get<float>(o.v_));
        case ValueType::Vector3: {
            const Vector3& a = std::get<Vector3>(v_);
            const Vector3& b = std::get<Vector3>(o.v_);
            return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
        }
        case ValueType::Array:
            return std::get<ValueArray>(v_) == std::get<ValueArray>(o.v_);
        default:
            return v_ == o.v_;
    }
}

size_t MemorySize(const std::string& s) {
    // Short strings live inside the object; longer ones take a heap block of their capacity.
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

// The Value object itself is counted first, then what hangs off it: an array of three ints comes
// to four times sizeof(Value).
size_t MemorySize(const Value& v) {
    size_t bytes = sizeof(Value);
    switch (v.type()) {
        case ValueType::String:
            bytes += MemorySize(v.AsString());
            break;
        case ValueType::Array:
            for (const Value& e : v.AsArray())
                bytes += MemorySize(e);
            break;
        case ValueType::Table:
            bytes += MemorySize(v.AsTable());
            break;
        default:
            break;
    }
    return bytes;
}

size_t MemorySize(const Properties& p) {
    size_t bytes = sizeof(Properties);
    // sizeof(Property) already contains its Value object, and MemorySize(e.value) counts it again,
    // hence the subtraction.
    for (const Property& e : p)
        bytes += sizeof(Property) + MemorySize(e.key) + MemorySize(e.value) - sizeof(Value);
    return bytes;
}

}  // namespace kravix::net
