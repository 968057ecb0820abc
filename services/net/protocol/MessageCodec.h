#pragma once
// Encoding and decoding of the message table. One generic writer and one generic reader walk the
// fields of any message; the same bound checks run before sending and after receiving.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "services/net/protocol/Messages.h"
#include "services/net/protocol/WireCodec.h"

namespace kravix::net {

// A hash of the whole table (names, types, order and bounds) and of the value encoding; both
// ends must agree on it to talk.
uint32_t ProtocolVersion();

enum class DecodeError : uint8_t {
    None,
    Empty,
    TooLarge,
    UnknownType,
    WrongDirection,
    BadField,
    TrailingBytes,
};
const char* DecodeErrorName(DecodeError error);

struct Decoded {
    AnyMessage message;
    DecodeError error = DecodeError::None;
    bool ok() const { return error == DecodeError::None; }
};

// Decodes one packet that must travel in `direction`.
Decoded Decode(std::span<const uint8_t> packet, Direction direction);
// One message of every type, for a reader that keeps them from packet to packet: a packet
// decoded into its type's slot reuses the storage of that type's last one.
struct MessageSlots {
#define KRAVIX_NET_SLOT(Name, Dir) Name Name##Slot;
#define KRAVIX_NET_SLOT_SKIP(...)
    KRAVIX_NET_MESSAGES(KRAVIX_NET_SLOT, KRAVIX_NET_SLOT_SKIP, KRAVIX_NET_SLOT_SKIP)
#undef KRAVIX_NET_SLOT
#undef KRAVIX_NET_SLOT_SKIP
};

// Decodes one packet into the slot of its `type`; on an error that slot is left partly read
// and must not be used.
DecodeError Decode(std::span<const uint8_t> packet, Direction direction, MessageSlots& slots,
                   MessageType& type);

namespace wire {

inline bool Fits(const U8& v, FieldBounds b) {
    return v >= b.low && v <= b.high;
}
inline bool Fits(const I32& v, FieldBounds b) {
    return v >= b.low && v <= b.high;
}
inline bool Fits(const Bool&, FieldBounds) {
    return true;
}
inline bool Fits(const Str& v, FieldBounds b) {
    return static_cast<int64_t>(v.size()) >= b.low && static_cast<int64_t>(v.size()) <= b.high &&
           IsValidUtf8(v);
}
inline bool Fits(const Strs& v, FieldBounds b) {
    if (static_cast<int64_t>(v.size()) < b.low || static_cast<int64_t>(v.size()) > b.high)
        return false;
    for (const std::string& s : v)
        if (!Fits(s, FieldBounds{1, kMaxKeyBytes})) return false;
    return true;
}
inline bool Fits(const Vec3& v, FieldBounds) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Fits(const Quat& q, FieldBounds) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool Fits(const Val& v, FieldBounds) {
    return ValueFitsLimits(v);
}
inline bool Fits(const Vals& v, FieldBounds b) {
    if (static_cast<int64_t>(v.size()) < b.low || static_cast<int64_t>(v.size()) > b.high)
        return false;
    for (const Value& e : v)
        if (!ValueFitsLimits(e, 1)) return false;
    return true;
}
inline bool Fits(const Props& v, FieldBounds b) {
    return static_cast<int64_t>(v.size()) >= b.low && static_cast<int64_t>(v.size()) <= b.high &&
           PropertiesFitLimits(v);
}
template <Record R>
bool Fits(const R& r, FieldBounds);
template <Record R>
bool Fits(const List<R>& list, FieldBounds b) {
    if (static_cast<int64_t>(list.size()) < b.low || static_cast<int64_t>(list.size()) > b.high)
        return false;
    for (const R& r : list)
        if (!Fits(r, FieldBounds{0, 0})) return false;
    return true;
}
template <Record R>
bool Fits(const R& r, FieldBounds) {
    bool ok = true;
    VisitFields(r, [&](const auto& field, FieldBounds b) { ok = ok && Fits(field, b); });
    return ok;
}

struct Writer {
    ByteWriter& w;
    void operator()(const U8& v, FieldBounds) { w.U8(v); }
    void operator()(const I32& v, FieldBounds) { w.I32(v); }
    void operator()(const Bool& v, FieldBounds) { w.U8(v ? 1 : 0); }
    void operator()(const Str& v, FieldBounds) { w.Text(v); }
    void operator()(const Strs& v, FieldBounds) {
        w.Length(static_cast<uint32_t>(v.size()));
        for (const std::string& s : v)
            w.Text(s);
    }
    void operator()(const Vec3& v, FieldBounds) { w.Vec3(v); }
    void operator()(const Quat& v, FieldBounds) { w.Quat(v); }
    void operator()(const Val& v, FieldBounds) { w.Val(v); }
    void operator()(const Vals& v, FieldBounds) { w.Array(v); }
    void operator()(const Props& v, FieldBounds) { w.Table(v); }
    template <Record R>
    void operator()(const R& r, FieldBounds) {
        VisitFields(r, *this);
    }
    template <Record R>
    void operator()(const List<R>& list, FieldBounds) {
        w.Length(static_cast<uint32_t>(list.size()));
        for (const R& r : list)
            VisitFields(r, *this);
    }
};

}  // namespace wire

// Whether a message is within the table's bounds (what the other end would accept).
template <Message M>
bool IsValid(const M& message) {
    return wire::Fits(message, FieldBounds{0, 0});
}

// Appends the packet for `message` to `out`; false, with nothing appended, when the message is
// out of bounds.
template <Message M>
bool Encode(const M& message, std::vector<uint8_t>& out) {
    if (!IsValid(message)) return false;
    ByteWriter w(out);
    w.U8(static_cast<uint8_t>(M::kType));
    VisitFields(message, wire::Writer{w});
    return true;
}

// Encoding of a message already known to be valid, e.g. one the server built from checked parts.
template <Message M>
void EncodeTrusted(const M& message, std::vector<uint8_t>& out) {
    ByteWriter w(out);
    w.U8(static_cast<uint8_t>(M::kType));
    VisitFields(message, wire::Writer{w});
}

}  // namespace kravix::net
