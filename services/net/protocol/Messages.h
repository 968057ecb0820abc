/*
 * Turns the table's records and messages into plain structs by expanding the same two macro lists
 * several times with different callbacks. One pass numbers the messages, one declares the structs,
 * one gives each struct a VisitFields overload, and one lists the messages in AnyMessage. Generic
 * code can then walk a struct's fields with their bounds without naming the struct. Records are
 * expanded before messages, so a message field can hold a record or a List of them.
 */
#pragma once
// The structs of the message table, their field visitors and the message variant.
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "services/net/protocol/MessageTable.h"
#include "services/net/protocol/Value.h"

namespace kravix::net {

// The field types of the table.
using U8 = uint8_t;
using Bool = bool;
using I32 = int32_t;
using Str = std::string;
using Strs = std::vector<std::string>;
using Vec3 = Vector3;
using Quat = Quaternion;
using Val = Value;
using Vals = ValueArray;
using Props = Properties;
template <class T>
using List = std::vector<T>;

enum class Direction : uint8_t { ToServer, ToClient };

// Bounds are 64-bit so that limits of signed and unsigned 32-bit fields both fit without wrapping.
struct FieldBounds {
    int64_t low;
    int64_t high;
};

#define KRAVIX_NET_ENUM(Name, Dir) Name,
#define KRAVIX_NET_NOTHING(...)
// A message's number is its position in the table, from 0, so inserting or moving a row renumbers
// those after it. Count comes last and equals the number of messages.
enum class MessageType : uint8_t {
    KRAVIX_NET_MESSAGES(KRAVIX_NET_ENUM, KRAVIX_NET_NOTHING, KRAVIX_NET_NOTHING) Count
};
#undef KRAVIX_NET_ENUM

#define KRAVIX_NET_RECORD_STRUCT(Name) struct Name {
#define KRAVIX_NET_MESSAGE_STRUCT(Name, Dir)                    \
    struct Name {                                               \
        static constexpr MessageType kType = MessageType::Name; \
        static constexpr Direction kDirection = Direction::Dir;
// The braces value-initialize the member, so numbers start at 0 and bools at false.
#define KRAVIX_NET_FIELD_MEMBER(Type, name, low, high) Type name{};
#define KRAVIX_NET_END_STRUCT() \
    }                           \
    ;
KRAVIX_NET_RECORDS(KRAVIX_NET_RECORD_STRUCT, KRAVIX_NET_FIELD_MEMBER, KRAVIX_NET_END_STRUCT)
KRAVIX_NET_MESSAGES(KRAVIX_NET_MESSAGE_STRUCT, KRAVIX_NET_FIELD_MEMBER, KRAVIX_NET_END_STRUCT)
#undef KRAVIX_NET_RECORD_STRUCT
#undef KRAVIX_NET_MESSAGE_STRUCT
#undef KRAVIX_NET_FIELD_MEMBER
#undef KRAVIX_NET_END_STRUCT

// VisitFields(m, v) calls v(field, bounds) for every field of m in table order.
#define KRAVIX_NET_VISIT_BEGIN(Name)                      \
    template <class M, class V>                           \
    requires std::is_same_v<std::remove_const_t<M>, Name> \
    void VisitFields(M& m, V&& v) {                       \
        (void)m;                                          \
        (void)v;
#define KRAVIX_NET_VISIT_MESSAGE(Name, Dir) KRAVIX_NET_VISIT_BEGIN(Name)
#define KRAVIX_NET_VISIT_FIELD(Type, name, low, high) v(m.name, FieldBounds{low, high});
#define KRAVIX_NET_VISIT_END() }
KRAVIX_NET_RECORDS(KRAVIX_NET_VISIT_BEGIN, KRAVIX_NET_VISIT_FIELD, KRAVIX_NET_VISIT_END)
KRAVIX_NET_MESSAGES(KRAVIX_NET_VISIT_MESSAGE, KRAVIX_NET_VISIT_FIELD, KRAVIX_NET_VISIT_END)
#undef KRAVIX_NET_VISIT_BEGIN
#undef KRAVIX_NET_VISIT_MESSAGE
#undef KRAVIX_NET_VISIT_FIELD
#undef KRAVIX_NET_VISIT_END

template <class T>
concept Record = requires(const T& r) {
    // Message structs satisfy this too, as they get the same kind of visitor.
    VisitFields(r, [](const auto&, FieldBounds) {});
};

// The comma comes first because monostate precedes the messages. A default AnyMessage therefore
// holds no message, and a message's variant index is its MessageType plus one: the first has type
// 0 and index 1.
#define KRAVIX_NET_VARIANT(Name, Dir) , Name
using AnyMessage = std::variant<std::monostate KRAVIX_NET_MESSAGES(
    KRAVIX_NET_VARIANT, KRAVIX_NET_NOTHING, KRAVIX_NET_NOTHING)>;
#undef KRAVIX_NET_VARIANT
#undef KRAVIX_NET_NOTHING

// Records have no kType, which is what tells the two kinds apart.
template <class T>
concept Message = requires {
    { T::kType } -> std::convertible_to<MessageType>;
};

const char* MessageName(MessageType type);

// Remote call targets and event receivers as they travel.
enum class RpcTarget : uint8_t { All = 0, Others = 1, MasterClient = 2, AllViaServer = 3 };
// The numbers differ from RpcTarget's: All is 1 here and 0 there. Convert by name, not by cast.
enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };
// Which operation an OperationFailed answers.
enum class Operation : uint8_t { CreateRoom = 0, JoinRoom = 1, JoinRandomRoom = 2 };

// ENet channels: everything reliable and ordered on one, state streams on the other.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
// Must stay above the highest channel id, here 1.
inline constexpr size_t kChannelCount = 2;

}  // namespace kravix::net
