/*
 * Decodes packets by expanding the message table into switches, and derives the protocol version
 * from the same table. Either Decode first checks the packet's size, takes byte 0 as the message
 * type and hands the rest to ReadInto, which walks the message's fields with a Reader. One
 * overload returns a fresh message, the other fills a slot the caller keeps. A packet is accepted
 * only when its direction is right, each field is within bounds and no byte is left over.
 */
#include "services/net/protocol/MessageCodec.h"

#include <string_view>

namespace kravix::net {
namespace {

// FNV-1a over the table's text and numbers.
struct VersionHash {
    uint32_t value = 2166136261u;
    constexpr void Byte(uint8_t b) {
        value ^= b;
        value *= 16777619u;
    }
    constexpr void Text(std::string_view text) {
        for (char c : text)
            Byte(static_cast<uint8_t>(c));
        // The zero byte closes the text, so that "ab" followed by "c" hashes differently from "a"
        // followed by "bc".
        Byte(0);
    }
    constexpr void Number(int64_t n) {
        // Eight bytes, lowest first, whatever the machine's byte order, so both ends get the same
        // hash. The cast to unsigned comes before the shift so that a negative bound is shifted as
        // plain bits.
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(static_cast<uint64_t>(n) >> (8 * i)));
    }
};

// Bumped by hand only when the value encoding in WireCodec.cpp changes.
constexpr int kValueEncodingRevision = 2;

// Runs at compile time. Bounds are hashed by value, so changing a constant in Limits.h that the
// table uses changes the version, and so does renaming or reordering a field. The limits inside
// values are added by hand at the end, since no field line need mention them; a new limit of that
// kind must be added to that list too.
constexpr uint32_t ComputeProtocolVersion() {
    VersionHash h;
#define KRAVIX_NET_HASH_RECORD(Name) h.Text(#Name);
#define KRAVIX_NET_HASH_MESSAGE(Name, Dir) \
    h.Text(#Name);                         \
    h.Text(#Dir);
#define KRAVIX_NET_HASH_FIELD(Type, name, low, high) \
    h.Text(#Type);                                   \
    h.Text(#name);                                   \
    h.Number(low);                                   \
    h.Number(high);
#define KRAVIX_NET_HASH_END() h.Text(";");
    KRAVIX_NET_RECORDS(KRAVIX_NET_HASH_RECORD, KRAVIX_NET_HASH_FIELD, KRAVIX_NET_HASH_END)
    KRAVIX_NET_MESSAGES(KRAVIX_NET_HASH_MESSAGE, KRAVIX_NET_HASH_FIELD, KRAVIX_NET_HASH_END)
#undef KRAVIX_NET_HASH_RECORD
#undef KRAVIX_NET_HASH_MESSAGE
#undef KRAVIX_NET_HASH_FIELD
#undef KRAVIX_NET_HASH_END
    for (int64_t limit :
         {kMaxStringBytes, kMaxArrayCount, kMaxTableCount, kMaxValueDepth, kValueEncodingRevision})
        h.Number(limit);
    return h.value;
}

constexpr uint32_t kProtocolVersion = ComputeProtocolVersion();

// Reads fields in table order and checks each against its bounds; stops at the first failure.
struct Reader {
    // Shared with ReadInto, which asks it afterwards whether the packet was used up.
    ByteReader& r;
    // Goes from true to false once and never back. Later fields are still visited, but the
    // short-circuit keeps them from reading, so bytes after a bad field are not misread as other
    // fields.
    bool ok = true;

    void operator()(U8& v, FieldBounds b) { ok = ok && r.U8(v) && wire::Fits(v, b); }
    void operator()(I32& v, FieldBounds b) { ok = ok && r.I32(v) && wire::Fits(v, b); }
    void operator()(Bool& v, FieldBounds) {
        uint8_t byte = 0;
        // Only 0 and 1 are accepted, which leaves each flag a single encoding; a 2 fails the
        // packet instead of counting as true.
        ok = ok && r.U8(byte) && byte <= 1;
        v = byte == 1;
    }
    void operator()(Str& v, FieldBounds b) {
        // The upper bound goes into the read itself, so an oversized length is refused there; only
        // the lower bound is left to check afterwards.
        ok = ok && r.Text(v, static_cast<uint32_t>(b.high)) &&
             static_cast<int64_t>(v.size()) >= b.low;
    }
    void operator()(Strs& v, FieldBounds b) {
        uint32_t n = 0;
        // The count is checked before the vector is sized, so a forged count cannot make it grow
        // past the field's upper bound.
        ok = ok && r.Length(n, static_cast<uint32_t>(b.high)) && n >= b.low;
        if (!ok) return;
        v.assign(n, std::string());
        for (std::string& s : v) {
            // Strs bounds count the items, so the length of each string, 1 to kMaxKeyBytes, is
            // fixed here. It has to match Fits for Strs, or one end would send what the other
            // refuses.
            ok = ok && r.Text(s, kMaxKeyBytes) && !s.empty();
            if (!ok) return;
        }
    }
    void operator()(Vec3& v, FieldBounds b) { ok = ok && r.Vec3(v) && wire::Fits(v, b); }
    // Fits asks only for finite components; a rotation that passes need not have unit length.
    void operator()(Quat& v, FieldBounds b) { ok = ok && r.Quat(v) && wire::Fits(v, b); }
    void operator()(Val& v, FieldBounds) { ok = ok && r.Val(v); }
    // The reader enforces the value limits itself; only the lower count is left.
    void operator()(Vals& v, FieldBounds b) {
        ok = ok && r.Array(v, static_cast<uint32_t>(b.high)) &&
             static_cast<int64_t>(v.size()) >= b.low;
    }
    void operator()(Props& v, FieldBounds b) {
        ok = ok && r.Table(v, static_cast<uint32_t>(b.high)) &&
             static_cast<int64_t>(v.size()) >= b.low;
    }
    // A nested record is read in place by this same reader, so a failure inside it also stops the
    // fields that follow it. The bounds on a record field are ignored.
    template <Record R>
    void operator()(R& rec, FieldBounds) {
        if (ok) VisitFields(rec, *this);
    }
    template <Record R>
    void operator()(List<R>& list, FieldBounds b) {
        uint32_t n = 0;
        ok = ok && r.Length(n, static_cast<uint32_t>(b.high)) && n >= b.low;
        if (!ok) return;
        // Clearing first makes each element start from its defaults even when the list is a reused
        // slot, while the vector's own storage is kept.
        list.clear();
        list.reserve(n);
        // Stops at the first bad element, so a large count followed by a short body costs one
        // failed read and not n of them.
        for (uint32_t i = 0; i < n && ok; ++i) {
            list.emplace_back();
            VisitFields(list.back(), *this);
        }
    }
};

template <Message M>
DecodeError ReadInto(ByteReader& r, Direction direction, M& message) {
    // Checked before any field is read, so a slot passed in still holds its previous message when
    // this error comes back.
    if (M::kDirection != direction) return DecodeError::WrongDirection;
    Reader reader{r};
    VisitFields(message, reader);
    if (!reader.ok) return DecodeError::BadField;
    // Asked only after all fields were read well: a packet that has both a bad field and extra
    // bytes reports BadField.
    if (!r.AtEnd()) return DecodeError::TrailingBytes;
    return DecodeError::None;
}

template <Message M>
Decoded DecodeAs(ByteReader& r, Direction direction) {
    Decoded out;
    M message;
    out.error = ReadInto(r, direction, message);
    // On failure the partly read message is dropped and out.message keeps its default.
    if (out.ok()) out.message = std::move(message);
    return out;
}

// The checks every packet passes before its body is read.
DecodeError CheckPacket(std::span<const uint8_t> packet, Direction direction) {
    // The limit covers the whole packet, type byte included: 16384 bytes towards the server,
    // 524288 towards a client.
    const size_t limit =
        direction == Direction::ToServer ? kMaxClientPacketBytes : kMaxServerPacketBytes;
    // Both Decode functions read packet[0] right after this check, so an empty packet has to be
    // turned away here.
    if (packet.empty()) return DecodeError::Empty;
    if (packet.size() > limit) return DecodeError::TooLarge;
    return DecodeError::None;
}

}  // namespace

uint32_t ProtocolVersion() {
    return kProtocolVersion;
}

const char* DecodeErrorName(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "none";
        case DecodeError::Empty:
            return "empty packet";
        case DecodeError::TooLarge:
            return "packet too large";
        case DecodeError::UnknownType:
            return "unknown message type";
        case DecodeError::WrongDirection:
            return "message for the other end";
        case DecodeError::BadField:
            return "bad field";
        case DecodeError::TrailingBytes:
            return "trailing bytes";
    }
    return "?";
}

// Also accepts a raw type byte cast to MessageType: one that matches no message falls through to
// "?", as Count does.
const char* MessageName(MessageType type) {
    switch (type) {
#define KRAVIX_NET_NAME(Name, Dir) \
    case MessageType::Name:        \
        return #Name;
// Swallows the FIELD and END lines, so that the table expands to one case per message. The Decode
// switches below use it too, which is why it is undefined only after the last of them.
#define KRAVIX_NET_SKIP(...)
        KRAVIX_NET_MESSAGES(KRAVIX_NET_NAME, KRAVIX_NET_SKIP, KRAVIX_NET_SKIP)
        case MessageType::Count:
            break;
    }
    return "?";
}

Decoded Decode(std::span<const uint8_t> packet, Direction direction) {
    Decoded out;
    out.error = CheckPacket(packet, direction);
    if (!out.ok()) return out;
    // The body starts after the type byte, so the reader's end is the packet's end.
    ByteReader r(packet.subspan(1));
    switch (static_cast<MessageType>(packet[0])) {
#define KRAVIX_NET_DECODE(Name, Dir) \
    case MessageType::Name:          \
        return DecodeAs<Name>(r, direction);
        KRAVIX_NET_MESSAGES(KRAVIX_NET_DECODE, KRAVIX_NET_SKIP, KRAVIX_NET_SKIP)
#undef KRAVIX_NET_DECODE
        default:
            out.error = DecodeError::UnknownType;
            return out;
    }
}

// `type` is written only once the size checks pass; after Empty or TooLarge it still has the
// caller's value. After UnknownType it holds the raw byte received.
DecodeError Decode(std::span<const uint8_t> packet, Direction direction, MessageSlots& slots,
                   MessageType& type) {
    if (const DecodeError e = CheckPacket(packet, direction); e != DecodeError::None) return e;
    ByteReader r(packet.subspan(1));
    type = static_cast<MessageType>(packet[0]);
    switch (type) {
#define KRAVIX_NET_DECODE(Name, Dir) \
    case MessageType::Name:          \
        return ReadInto(r, direction, slots.Name##Slot);
        KRAVIX_NET_MESSAGES(KRAVIX_NET_DECODE, KRAVIX_NET_SKIP, KRAVIX_NET_SKIP)
#undef KRAVIX_NET_DECODE
#undef KRAVIX_NET_NAME
#undef KRAVIX_NET_SKIP
        default:
            return DecodeError::UnknownType;
    }
}

}  // namespace kravix::net
