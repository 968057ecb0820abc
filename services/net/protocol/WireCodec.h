#pragma once
// Bytes on the wire: little-endian numbers, LEB128 lengths, tagged values. The reader never
// reads past its buffer and checks every length against the limits before allocating.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/net/protocol/Value.h"

namespace kravix::net {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void Length(uint32_t v);
    void Text(std::string_view text);
    void Vec3(const Vector3& v);
    void Quat(const Quaternion& q);
    void Val(const Value& v);
    // Bodies without a tag: a count, then the items.
    void Array(const ValueArray& items);
    void Table(const Properties& table);

  private:
    std::vector<uint8_t>& out_;
};

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    bool U8(uint8_t& v);
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    // A finite float: NaN and infinities are refused.
    bool F32(float& v);
    // A LEB128 length of at most `max`.
    bool Length(uint32_t& v, uint32_t max);
    // A UTF-8 string of at most `maxBytes` bytes.
    bool Text(std::string& out, uint32_t maxBytes);
    bool Vec3(Vector3& v);
    bool Quat(Quaternion& q);
    bool Val(Value& v) { return ReadValue(v, 0); }
    // Untagged bodies, as fields of a message: their items sit one level down.
    bool Array(ValueArray& items, uint32_t maxCount) { return ArrayBody(items, maxCount, 1); }
    bool Table(Properties& table, uint32_t maxCount) { return TableBody(table, maxCount, 1); }
    bool AtEnd() const { return pos_ == data_.size(); }

  private:
    bool ReadValue(Value& v, int depth);
    bool ArrayBody(ValueArray& items, uint32_t maxCount, int itemDepth);
    bool TableBody(Properties& table, uint32_t maxCount, int itemDepth);
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Whether a value fits the limits (depth, string, array and table sizes, key lengths, finite
// numbers), i.e. whether a reader would accept it.
bool ValueFitsLimits(const Value& v, int depth = 0);
// A table whose items sit at `depth` (1 for a message field, as the reader takes it).
bool PropertiesFitLimits(const Properties& p, int depth = 1);
size_t EncodedSize(const Properties& p);

}  // namespace kravix::net
