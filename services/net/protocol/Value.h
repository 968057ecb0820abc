#pragma once
// The typed values the room service carries: remote call arguments, event contents,
// instantiation data, state streams and custom properties.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Vector3.h"

namespace kravix::net {

enum class ValueType : uint8_t { Null, Byte, Bool, Int, Float, String, Vector3, Array, Table };

struct Property;
class Value;
using ValueArray = std::vector<Value>;

// String-keyed values in insertion order; setting a key that exists replaces it in place.
class Properties {
  public:
    Properties();
    Properties(std::initializer_list<Property> entries);
    Properties(const Properties&);
    Properties(Properties&&) noexcept;
    Properties& operator=(const Properties&);
    Properties& operator=(Properties&&) noexcept;
    ~Properties();

    void Set(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Erase(std::string_view key);
    // Applies changes: a null value removes its key, any other sets it.
    void Merge(const Properties& changes);
    // True when every entry of `expected` is here with an equal value.
    bool Includes(const Properties& expected) const;
    size_t size() const;
    bool empty() const;
    const Property* begin() const;
    const Property* end() const;
    // Same keys with equal values, in any order.
    bool operator==(const Properties& o) const;

  private:
    std::vector<Property> entries_;
};

class Value {
  public:
    Value();
    Value(uint8_t v);
    Value(bool v);
    Value(int32_t v);
    Value(float v);
    Value(std::string v);
    Value(std::string_view v);
    Value(const char* v);
    Value(const Vector3& v);
    Value(ValueArray v);
    Value(Properties v);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    ValueType type() const;
    bool IsNull() const { return type() == ValueType::Null; }

    // Readers of one type; a value of another type reads as the fallback.
    uint8_t AsByte(uint8_t fallback = 0) const;
    bool AsBool(bool fallback = false) const;
    int32_t AsInt(int32_t fallback = 0) const;
    float AsFloat(float fallback = 0.0f) const;
    Vector3 AsVector3(const Vector3& fallback = {}) const;
    const std::string& AsString() const;
    const ValueArray& AsArray() const;
    const Properties& AsTable() const;

    // Same type and same contents; floats compare bit for bit.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

  private:
    std::variant<std::monostate, uint8_t, bool, int32_t, float, std::string, Vector3, ValueArray,
                 Properties>
        v_;
};

struct Property {
    std::string key;
    Value value;
};

// About what a value or a table takes in memory, heap included: what a server that keeps it
// pays, as opposed to its encoded size.
size_t MemorySize(const Value& v);
size_t MemorySize(const Properties& p);
size_t MemorySize(const std::string& s);

}  // namespace kravix::net
