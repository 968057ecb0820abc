/*
 * Encodes values by appending to the caller's vector and decodes them by moving a position through
 * a byte span. Writer and reader mirror each other, so a change to one side's layout needs the
 * same change on the other. The writer checks no limits; ValueFitsLimits and PropertiesFitLimits
 * tell beforehand whether the reader would accept a value. A failed read returns false without
 * rewinding, and may leave its output partly filled, so decoding should stop there.
 */
#include "services/net/protocol/WireCodec.h"

#include <cmath>
#include <cstring>

#include "services/net/protocol/Limits.h"

namespace kravix::net {
namespace {

// These numbers travel on the wire and are not ValueType's: a bool is folded into two tags, so Int
// is tag 4 but ValueType 3. Renumbering breaks peers that use the old numbers.
enum Tag : uint8_t {
    kTagNull = 0,
    kTagByte = 1,
    kTagFalse = 2,
    kTagTrue = 3,
    kTagInt = 4,
    kTagFloat = 5,
    kTagString = 6,
    kTagVector3 = 7,
    kTagArray = 8,
    kTagTable = 9,
};

// Holds keys to the same rules as TableBody. Duplicates need no check, since Properties cannot
// hold them.
bool KeyFits(std::string_view key) {
    return !key.empty() && key.size() <= static_cast<size_t>(kMaxKeyBytes) && IsValidUtf8(key);
}

}  // namespace

// Shifting gives the same bytes on any host: 0x01020304 goes out as 04 03 02 01.
void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

// Seven bits a byte, lowest first, with the high bit set while more follow. 300 goes out as AC 02:
// its low seven bits are 2C, plus 80, and 2 remains.
void ByteWriter::Length(uint32_t v) {
    while (v >= 0x80) {
        out_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
}

// The length counts bytes, not characters, and no terminator is written.
void ByteWriter::Text(std::string_view text) {
    Length(static_cast<uint32_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}

void ByteWriter::Vec3(const Vector3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

void ByteWriter::Quat(const Quaternion& q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}

// Arrays and tables call back here for their items, so nesting in the value becomes nesting in the
// bytes.
void ByteWriter::Val(const Value& v) {
    switch (v.type()) {
        case ValueType::Null:
            U8(kTagNull);
            break;
        case ValueType::Byte:
            U8(kTagByte);
            U8(v.AsByte());
            break;
        case ValueType::Bool:
            U8(v.AsBool() ? kTagTrue : kTagFalse);
            break;
        case ValueType::Int:
            U8(kTagInt);
            I32(v.AsInt());
            break;
        case ValueType::Float:
            U8(kTagFloat);
            F32(v.AsFloat());
            break;
        case ValueType::String:
            U8(kTagString);
            Text(v.AsString());
            break;
        case ValueType::Vector3:
            U8(kTagVector3);
            Vec3(v.AsVector3());
            break;
        case ValueType::Array:
            U8(kTagArray);
            Array(v.AsArray());
            break;
        case ValueType::Table:
            U8(kTagTable);
            Table(v.AsTable());
            break;
    }
}

void ByteWriter::Array(const ValueArray& items) {
    Length(static_cast<uint32_t>(items.size()));
    for (const Value& e : items)
        Val(e);
}

// Entries go out in insertion order, so two tables that compare equal can encode to different
// bytes.
void ByteWriter::Table(const Properties& table) {
    Length(static_cast<uint32_t>(table.size()));
    for (const Property& p : table) {
        Text(p.key);
        Val(p.value);
    }
}

bool ByteReader::U8(uint8_t& v) {
    if (pos_ >= data_.size()) return false;
    v = data_[pos_++];
    return true;
}

bool ByteReader::U32(uint32_t& v) {
    // pos_ never passes the end, so this subtraction cannot wrap.
    if (data_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}

bool ByteReader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool ByteReader::F32(float& v) {
    uint32_t bits;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    // No value of the game is infinite or NaN; one that is would poison every sum it enters.
    return std::isfinite(v);
}

// Reads at most five bytes. AC 02 gives 2C plus 2 shifted by 7, 44 + 256 = 300, while 80 00 is
// refused as a second spelling of 0.
bool ByteReader::Length(uint32_t& v, uint32_t max) {
    v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b;
        if (!U8(b)) return false;
        v |= static_cast<uint32_t>(b & 0x7F) << shift;
        // One spelling per number: a trailing zero byte would be a second one.
        if (!(b & 0x80)) return (b != 0 || shift == 0) && v <= max;
        // A fifth byte that still announces another is refused, as no 32-bit number needs a sixth.
        if (shift == 28) return false;
    }
    return false;
}

bool ByteReader::Text(std::string& out, uint32_t maxBytes) {
    uint32_t n;
    // Length runs first and moves pos_, so the remainder is measured from the first byte of the
    // text.
    if (!Length(n, maxBytes) || data_.size() - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return IsValidUtf8(out);
}

bool ByteReader::Vec3(Vector3& v) {
    return F32(v.x) && F32(v.y) && F32(v.z);
}

bool ByteReader::Quat(Quaternion& q) {
    return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w);
}

// `depth` counts the arrays and tables around this value. A container is refused once depth
// reaches kMaxValueDepth, while a plain value there is still fine: were the limit 2, an array
// within an array would pass and a third level would not.
bool ByteReader::ReadValue(Value& v, int depth) {
    uint8_t tag;
    if (!U8(tag)) return false;
    switch (tag) {
        case kTagNull:
            v = Value();
            return true;
        case kTagByte: {
            uint8_t b;
            if (!U8(b)) return false;
            v = Value(b);
            return true;
        }
        case kTagFalse:
            v = Value(false);
            return true;
        case kTagTrue:
            v = Value(true);
            return true;
        case kTagInt: {
            int32_t i;
            if (!I32(i)) return false;
            v = Value(i);
            return true;
        }
        case kTagFloat: {
            float f;
            if (!F32(f)) return false;
            v = Value(f);
            return true;
        }
        case kTagString: {
            std::string s;
            if (!Text(s, kMaxStringBytes)) return false;
            v = Value(std::move(s));
            return true;
        }
        case kTagVector3: {
            Vector3 p;
            if (!Vec3(p)) return false;
            v = Value(p);
            return true;
        }
        case kTagArray: {
            ValueArray items;
            // Without the depth check, input could drive the recursion as deep as it liked at two
            // bytes a level, a tag and a count of 1.
            if (depth >= kMaxValueDepth || !ArrayBody(items, kMaxArrayCount, depth + 1))
                return false;
            v = Value(std::move(items));
            return true;
        }
        case kTagTable: {
            Properties table;
            if (depth >= kMaxValueDepth || !TableBody(table, kMaxTableCount, depth + 1))
                return false;
            v = Value(std::move(table));
            return true;
        }
        default:
            return false;
    }
}

bool ByteReader::ArrayBody(ValueArray& items, uint32_t maxCount, int itemDepth) {
    uint32_t n;
    if (!Length(n, maxCount)) return false;
    // Each element takes at least one byte, so a count past the rest is a lie.
    if (n > data_.size() - pos_) return false;
    // Allocates all elements at once, which is why the count is checked against the remaining
    // bytes first.
    items.assign(n, Value());
    for (Value& e : items)
        if (!ReadValue(e, itemDepth)) return false;
    return true;
}

bool ByteReader::TableBody(Properties& table, uint32_t maxCount, int itemDepth) {
    uint32_t n;
    if (!Length(n, maxCount)) return false;
    // An entry takes at least three bytes (key length, one key byte, value tag), so this bound is
    // loose but still stops a huge count early.
    if (n > data_.size() - pos_) return false;
    // Old entries must go first, or the duplicate check below would trip over them.
    table = Properties();
    for (uint32_t i = 0; i < n; ++i) {
        std::string key;
        Value item;
        // A repeated key is refused because Set would silently replace the earlier value and leave
        // fewer entries than the count announced.
        if (!Text(key, kMaxKeyBytes) || key.empty() || table.Contains(key)) return false;
        if (!ReadValue(item, itemDepth)) return false;
        table.Set(key, std::move(item));
    }
    return true;
}

// Follows ReadValue's rules with the same depth counting, so a limit changed in one must change in
// the other. Null, Byte, Bool and Int have nothing to check.
bool ValueFitsLimits(const Value& v, int depth) {
    switch (v.type()) {
        case ValueType::Float:
            return std::isfinite(v.AsFloat());
        case ValueType::Vector3: {
            const Vector3 p = v.AsVector3();
            return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
        case ValueType::String:
            return v.AsString().size() <= static_cast<size_t>(kMaxStringBytes) &&
                   IsValidUtf8(v.AsString());
        case ValueType::Array:
            if (depth >= kMaxValueDepth || v.AsArray().size() > kMaxArrayCount) return false;
            for (const Value& e : v.AsArray())
                if (!ValueFitsLimits(e, depth + 1)) return false;
            return true;
        case ValueType::Table:
            // The table's items sit one level deeper than the table, as in ReadValue.
            return depth < kMaxValueDepth && PropertiesFitLimits(v.AsTable(), depth + 1);
        default:
            return true;
    }
}

// `depth` is that of the items, not of the table itself, and is handed to them unchanged.
bool PropertiesFitLimits(const Properties& p, int depth) {
    if (p.size() > kMaxTableCount) return false;
    for (const Property& e : p)
        if (!KeyFits(e.key) || !ValueFitsLimits(e.value, depth)) return false;
    return true;
}

// Runs the real writer into a temporary buffer, so the size cannot drift from the format, at the
// cost of a full encoding. The count is included but no tag: an empty table gives 1.
size_t EncodedSize(const Properties& p) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.Table(p);
    return bytes.size();
}

}  // namespace kravix::net
