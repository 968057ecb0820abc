/*
 * Checks the wire format of the network messages from both ends: what the encoder accepts must
 * decode to the same content, and what breaks the limits must be refused by the encoder and,
 * separately, by the decoder. Helpers turn a message into bytes and back; packets the encoder
 * refuses are written by hand or with EncodeTrusted, so that the decoder's own checks are reached.
 * Several refusals are paired with a valid near twin, to show which detail caused them. One test
 * also decodes into reused MessageSlots, where nothing from an earlier packet may show through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "services/net/protocol/MessageCodec.h"

namespace kravix::net {
namespace {

// A refused message only marks the test as failed, and the caller still gets the buffer as it is.
// EXPECT is used because ASSERT needs a function that returns void.
template <Message M>
std::vector<uint8_t> Bytes(const M& m) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(Encode(m, out));
    return out;
}

// The direction defaults to the one the message type itself declares. If the decoded variant holds
// another type, get_if gives null and a default M is returned, so the test goes on as failed
// rather than dereferencing null.
template <Message M>
M RoundTrip(const M& m, Direction d = M::kDirection) {
    const std::vector<uint8_t> bytes = Bytes(m);
    Decoded decoded = Decode(bytes, d);
    EXPECT_TRUE(decoded.ok()) << DecodeErrorName(decoded.error);
    const M* back = std::get_if<M>(&decoded.message);
    EXPECT_NE(back, nullptr);
    return back ? *back : M{};
}

// Wraps the int 7 in one-element arrays: depth 0 gives 7 itself, depth 2 gives [[7]].
Value Nested(int depth) {
    Value v(int32_t{7});
    for (int i = 0; i < depth; ++i)
        v = Value(ValueArray{v});
    return v;
}

TEST(NetValue, EqualityIsStrictAboutTypesAndBits) {
    EXPECT_EQ(Value(uint8_t{1}), Value(uint8_t{1}));
    EXPECT_NE(Value(uint8_t{1}), Value(int32_t{1}));
    EXPECT_NE(Value(true), Value(uint8_t{1}));
    // Zero and minus zero are equal under == but differ in the sign bit, while a NaN is unequal to
    // itself under == although its bits match. Both expectations would turn round if Value
    // compared floats with ==.
    EXPECT_NE(Value(0.0f), Value(-0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Value(nan), Value(nan));
    EXPECT_NE(Value(Vector3(1, 2, 3)), Value(Vector3(1, 2, 3.000001f)));
    EXPECT_EQ(Value("text"), Value(std::string("text")));
}

TEST(NetValue, PropertiesMergeSetsReplacesAndRemoves) {
    Properties p{{"map", Value(uint8_t{2})}, {"fg", Value(uint8_t{1})}};
    // Traced through: map goes from 2 to 3, the null value removes fg, and vw is new, which leaves
    // two entries.
    p.Merge(Properties{{"map", Value(uint8_t{3})}, {"fg", Value()}, {"vw", Value(uint8_t{0})}});
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(p.Find("map")->AsByte(), 3);
    EXPECT_FALSE(p.Contains("fg"));
    EXPECT_EQ(p.begin()->key, "map");  // replaced in place, order kept
    EXPECT_TRUE(p.Includes(Properties{{"vw", Value(uint8_t{0})}}));
    EXPECT_FALSE(p.Includes(Properties{{"vw", Value(int32_t{0})}}));
    // The entries stand here in the other order, so equality of tables does not depend on order
    // even though the table keeps one.
    EXPECT_EQ(p, (Properties{{"vw", Value(uint8_t{0})}, {"map", Value(uint8_t{3})}}));
}

TEST(NetValue, ReadersFallBackOnOtherTypes) {
    const Value v(int32_t{5});
    EXPECT_EQ(v.AsInt(), 5);
    // Readers do not convert: the int 5 would fit in a byte, yet AsByte gives back the caller's
    // fallback, 9.
    EXPECT_EQ(v.AsByte(9), 9);
    EXPECT_FALSE(v.AsBool());
    EXPECT_EQ(v.AsString(), "");
    EXPECT_TRUE(v.AsArray().empty());
    EXPECT_TRUE(Value().IsNull());
}

TEST(NetCodec, EveryValueTypeSurvivesAtFullPrecision) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Extremes are mixed in with plain values: the smallest subnormal float, non-ASCII text, and
    // the lowest int32, spelt as a subtraction because 2147483648 does not fit an int.
    ValueArray data{Value(),
                    Value(uint8_t{255}),
                    Value(true),
                    Value(false),
                    Value(int32_t{-2147483647 - 1}),
                    Value(0.1f),
                    Value(tiny),
                    Value("Комната игрока"),
                    Value(Vector3(1.5f, -2.25f, 1e-7f)),
                    Value(ValueArray{Value(int32_t{1}), Value("x")}),
                    Value(Properties{{"team", Value(int32_t{3})}})};
    const CreateObject sent{1001, "Controller", {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}, 0, data};
    const CreateObject back = RoundTrip(sent);
    EXPECT_EQ(back.id, 1001);
    EXPECT_EQ(back.resource, "Controller");
    ASSERT_EQ(back.data.size(), data.size());
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(back.data[i], data[i]) << i;
    EXPECT_EQ(back.rotation.y, 0.7071f);
}

TEST(NetCodec, RecordsAndListsRoundTrip) {
    Joined j;
    j.name = "r";
    j.actor = 2;
    j.master = 1;
    j.maxPlayers = 10;
    j.open = true;
    j.visible = false;
    j.properties = Properties{{"map", Value(uint8_t{1})}};
    j.lobbyProperties = {"map", "fg", "vw"};
    // Player 2 has no properties, so an empty table goes through the list as well as a filled one.
    j.players = {{1, Properties{{"team", Value(int32_t{0})}}}, {2, {}}};
    const Joined back = RoundTrip(j);
    EXPECT_EQ(back.lobbyProperties, j.lobbyProperties);
    ASSERT_EQ(back.players.size(), 2u);
    EXPECT_EQ(back.players[0].properties, j.players[0].properties);
    EXPECT_FALSE(back.visible);

    RoomList list;
    list.rooms.push_back({"a", false, true, true, 3, 10, {}});
    list.rooms.push_back({"b", true, false, false, 0, 0, {}});
    const RoomList listBack = RoundTrip(list);
    ASSERT_EQ(listBack.rooms.size(), 2u);
    EXPECT_TRUE(listBack.rooms[1].removed);
    EXPECT_EQ(listBack.rooms[0].playerCount, 3);
}

TEST(NetCodec, EncoderRefusesWhatTheReaderWouldRefuse) {
    // One buffer serves all the refused calls, so the single check for emptiness below covers them
    // together: a refused message leaves nothing behind. New refusals belong above that check.
    std::vector<uint8_t> out;
    EXPECT_FALSE(Encode(JoinRoom{std::string(kMaxRoomNameBytes + 1, 'a'), {}}, out));
    EXPECT_FALSE(Encode(JoinRoom{"", {}}, out));
    EXPECT_FALSE(Encode(JoinRoom{"\xC3\x28", {}}, out));   // not UTF-8
    EXPECT_FALSE(Encode(CallMethod{1, "m", 4, {}}, out));  // no such target
    EXPECT_FALSE(Encode(RaiseEvent{200, 0, Value()}, out));
    EXPECT_FALSE(Encode(CallMethod{1, "m", 0, ValueArray(kMaxArrayCount + 1)}, out));
    EXPECT_FALSE(Encode(RaiseEvent{1, 0, Nested(kMaxValueDepth + 1)}, out));
    EXPECT_FALSE(Encode(RaiseEvent{1, 0, Value(std::string(kMaxStringBytes + 1, 'x'))}, out));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(Encode(SendStateTransform{1001, 0, {inf, 0, 0}, {}, {}}, out));
    EXPECT_TRUE(out.empty());
    // The limit itself is allowed: kMaxValueDepth levels pass here, and one more is refused above.
    EXPECT_TRUE(Encode(RaiseEvent{1, 0, Nested(kMaxValueDepth)}, out));
}

TEST(NetCodec, DecoderDropsBrokenPackets) {
    const std::vector<uint8_t> good =
        Bytes(JoinRoom{"room", Properties{{"team", Value(int32_t{1})}}});
    // Shows that the whole packet is valid, so the failures below come from the cut, the extra
    // byte or the wrong direction.
    ASSERT_TRUE(Decode(good, Direction::ToServer).ok());
    // Every truncation fails, none crashes.
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        EXPECT_FALSE(Decode(cut, Direction::ToServer).ok()) << n;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(Decode(longer, Direction::ToServer).error, DecodeError::TrailingBytes);
    EXPECT_EQ(Decode(good, Direction::ToClient).error, DecodeError::WrongDirection);
    EXPECT_EQ(Decode(std::vector<uint8_t>{250}, Direction::ToServer).error,
              DecodeError::UnknownType);
    EXPECT_EQ(Decode(std::vector<uint8_t>{}, Direction::ToServer).error, DecodeError::Empty);
    EXPECT_EQ(Decode(std::vector<uint8_t>(kMaxClientPacketBytes + 1, 0), Direction::ToServer).error,
              DecodeError::TooLarge);
}

// Kept slots are reused packet after packet: a shorter call after a longer one, or one after a
// broken packet, must come out whole with nothing left over from before.
TEST(NetCodec, KeptSlotsReadEachPacketWhole) {
    // The order matters: 1, 3, 0 and again 1 arguments, with names of 16, 6, 7 and 16 characters,
    // so both the list and the string shrink and grow within the same slot.
    const MethodCalled calls[] = {
        {2, 7, "RPC_SyncGameTime", {Value(12.5f)}},
        {3, 7, "Damage", {Value(30.0f), Value(int32_t{3}), Value(int32_t{1})}},
        {2, 8, "RPC_End", {}},
        {4, 7, "RPC_SyncGameTime", {Value(11.0f)}},
    };
    MessageSlots slots;
    for (const MethodCalled& call : calls) {
        std::vector<uint8_t> bytes = Bytes(call);
        MessageType type = MessageType::Count;
        // The same packet cut short first: refused as the one-shot decoder refuses it.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
        EXPECT_EQ(Decode(cut, Direction::ToClient, slots, type),
                  Decode(cut, Direction::ToClient).error);
        ASSERT_EQ(Decode(bytes, Direction::ToClient, slots, type), DecodeError::None);
        ASSERT_EQ(type, MessageType::MethodCalled);
        const MethodCalled& got = slots.MethodCalledSlot;
        EXPECT_EQ(got.sender, call.sender);
        EXPECT_EQ(got.objectId, call.objectId);
        EXPECT_EQ(got.method, call.method);
        EXPECT_EQ(got.args, call.args) << call.method;
        // Another type in between keeps its own slot.
        const std::vector<uint8_t> other = Bytes(EventRaised{1, 5, Value(int32_t{9})});
        ASSERT_EQ(Decode(other, Direction::ToClient, slots, type), DecodeError::None);
        EXPECT_EQ(type, MessageType::EventRaised);
        EXPECT_EQ(slots.MethodCalledSlot.method, call.method);
    }
    MessageType type = MessageType::Count;
    EXPECT_EQ(Decode(Bytes(calls[0]), Direction::ToServer, slots, type),
              DecodeError::WrongDirection);
    EXPECT_EQ(Decode(std::vector<uint8_t>{250}, Direction::ToClient, slots, type),
              DecodeError::UnknownType);
}

TEST(NetCodec, DecoderChecksBoundsItself) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const uint8_t raise = static_cast<uint8_t>(MessageType::RaiseEvent);
    const uint8_t call = static_cast<uint8_t>(MessageType::CallMethod);
    const uint8_t state = static_cast<uint8_t>(MessageType::SendStateTransform);
    const std::vector<Case> cases = {
        {"event code past the user range", {raise, 200, 0, 0}},
        {"receivers out of range", {raise, 1, 3, 0}},
        {"unknown value tag", {raise, 1, 0, 42}},
        {"bool that is not 0 or 1", {static_cast<uint8_t>(MessageType::LeaveRoom), 2}},
        {"array count past the limit", {raise, 1, 0, 8, 0x81, 0x02}},
        {"array count past the packet", {raise, 1, 0, 8, 100, 0}},
        {"string longer than the packet", {raise, 1, 0, 6, 50, 'a'}},
        {"overlong UTF-8", {raise, 1, 0, 6, 2, 0xC0, 0xAF}},
        {"surrogate in UTF-8", {raise, 1, 0, 6, 3, 0xED, 0xA0, 0x80}},
        {"duplicate table key", {raise, 1, 0, 9, 2, 1, 'k', 0, 1, 'k', 0}},
        {"empty table key", {raise, 1, 0, 9, 1, 0, 0}},
        {"endless length", {raise, 1, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"length spelt with a needless zero byte", {raise, 1, 0, 6, 0x81, 0x00, 'a'}},
        {"object id 0", {call, 0, 0, 0, 0, 1, 'm', 0, 0}},
        {"empty method name", {call, 1, 0, 0, 0, 0, 0, 0}},
        {"NaN position",
         {state, 0xE9, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0,    0,    0,
          0,     0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0x80, 0x3F, 0}},
    };
    // Only a refusal is asked for, not a particular error, so the label is the sole record of what
    // each packet gets wrong.
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.bytes, Direction::ToServer).ok()) << c.what;
    // The same NaN packet with a finite x decodes, so the check above is about the NaN.
    std::vector<uint8_t> finite = cases.back().bytes;
    // Bytes 11 and 12 held 0xC0 and 0x7F, the upper half of x as a little-endian float. This
    // relies on the NaN packet being the last case, so new cases go before it.
    finite[11] = 0;
    finite[12] = 0;
    EXPECT_TRUE(Decode(finite, Direction::ToServer).ok());
}

// Every place a value travels, each given the same value: the message either side sends.
std::vector<std::pair<const char*, std::vector<uint8_t>>> EveryValuePosition(const Value& v) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> out;
    const auto add = [&](const char* what, const auto& m) {
        std::vector<uint8_t> bytes;
        // EncodeTrusted writes values that Encode refuses. With Encode the buffer would stay empty
        // and the decoder would never see the bad number.
        EncodeTrusted(m, bytes);
        out.emplace_back(what, std::move(bytes));
    };
    const Properties props{{"k", v}};
    // The value is kept away from the easy spots: behind an int here, and below inside an array in
    // a table in an array. A check that looked only at the first or the outermost value would miss
    // it.
    const ValueArray array{Value(int32_t{1}), v};
    const Value nested(ValueArray{Value(Properties{{"deep", Value(ValueArray{v})}})});
    // The list is kept by hand: a new message that carries values is covered only once it is added
    // here.
    add("call argument", CallMethod{1, "m", 0, array});
    add("event content", RaiseEvent{1, 0, v});
    add("event content nested", RaiseEvent{1, 0, nested});
    add("state value", SendState{1001, 0, array});
    add("transform state value", SendStateTransform{1001, 0, {}, {0, 0, 0, 1}, array});
    add("room property", SetRoomProperties{props});
    add("player property", SetPlayerProperties{props});
    add("instantiation data", CreateObject{1001, "Soldier", {}, {0, 0, 0, 1}, 0, array});
    add("created room property", CreateRoom{"r", 8, true, true, props, {}, {}});
    add("joining player property", JoinRoom{"r", props});
    add("random join expectation", JoinRandomRoom{props, 0, {}});
    add("relayed call argument", MethodCalled{1, 1, "m", array});
    add("relayed event", EventRaised{1, 1, nested});
    add("relayed state", StateRelayed{1, 1001, 0, array});
    add("changed room property", RoomPropertiesChanged{props});
    add("changed player property", PlayerPropertiesChanged{1, props});
    add("object data", ObjectCreated{{1001, 1, "Soldier", {}, {0, 0, 0, 1}, 0, array}});
    return out;
}

TEST(NetCodec, NonFiniteNumbersAreRefusedInEveryValuePosition) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<const char*, Value>> bad = {
        {"NaN", Value(nan)},
        {"+inf", Value(inf)},
        {"-inf", Value(-inf)},
        {"signalling NaN", Value(std::numeric_limits<float>::signaling_NaN())},
        {"NaN in a vector", Value(Vector3(0, nan, 0))},
        {"infinity in a vector", Value(Vector3(0, 0, -inf))},
    };
    const auto direction = [](const std::vector<uint8_t>& bytes) {
        // Takes the direction from the type byte, which works only while the client-bound types
        // used here are numbered from Welcome upwards.
        return bytes[0] >= static_cast<uint8_t>(MessageType::Welcome) ? Direction::ToClient
                                                                      : Direction::ToServer;
    };
    // The same messages with a finite value decode, so each refusal is about the number.
    for (const auto& [what, bytes] : EveryValuePosition(Value(Vector3(1, 2, 3))))
        EXPECT_TRUE(Decode(bytes, direction(bytes)).ok()) << what;
    for (const auto& [name, value] : bad) {
        for (const auto& [what, bytes] : EveryValuePosition(value)) {
            // Asks for BadField by name, so a packet refused for another reason, such as trailing
            // bytes, does not pass for a refused number.
            EXPECT_EQ(Decode(bytes, direction(bytes)).error, DecodeError::BadField)
                << name << " in " << what;
        }
        std::vector<uint8_t> out;
        EXPECT_FALSE(Encode(RaiseEvent{1, 0, value}, out)) << name;
        EXPECT_FALSE(Encode(SetRoomProperties{Properties{{"k", value}}}, out)) << name;
        EXPECT_TRUE(out.empty());
    }
    // A rotation and a position are fields, checked the same way.
    std::vector<uint8_t> bytes;
    EncodeTrusted(SendStateTransform{1001, 0, {}, {0, nan, 0, 1}, {}}, bytes);
    EXPECT_FALSE(Decode(bytes, Direction::ToServer).ok());
    bytes.clear();
    EncodeTrusted(ObjectCreated{{1001, 1, "Soldier", {inf, 0, 0}, {0, 0, 0, 1}, 0, {}}}, bytes);
    EXPECT_FALSE(Decode(bytes, Direction::ToClient).ok());
}

TEST(NetCodec, DeepNestingIsRefusedOnArrival) {
    // Depth limit plus one, written by hand since the encoder refuses it.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(MessageType::RaiseEvent), 1, 0};
    // With <= the loop runs kMaxValueDepth + 1 times, each turn opening an array of one element,
    // so a limit of 4 would give 5 levels. The byte after the loop is the innermost value, which
    // leaves the depth as the only fault.
    for (int i = 0; i <= kMaxValueDepth; ++i) {
        bytes.push_back(8);
        bytes.push_back(1);
    }
    bytes.push_back(0);
    EXPECT_EQ(Decode(bytes, Direction::ToServer).error, DecodeError::BadField);
}

TEST(NetCodec, RandomGarbageNeverDecodesIntoNonsense) {
    // The seed is fixed and mt19937 gives the same sequence everywhere, so a failure can be
    // repeated.
    std::mt19937 rng(1234);
    const std::vector<uint8_t> seed = Bytes(SendState{1001, 5, {Value(1.0f), Value(true)}});
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> bytes = seed;
        // One to four bytes get random values, and about one packet in three is then cut to a
        // length between 0 and its full size. The remainder is taken of size + 1, so the full
        // length is possible and a longer one is not.
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        if (rng() % 3 == 0) bytes.resize(rng() % (bytes.size() + 1));
        Decoded d = Decode(bytes, Direction::ToServer);
        // Whatever decodes must be a valid message that re-encodes to the same bytes.
        if (!d.ok()) continue;
        std::vector<uint8_t> again;
        std::visit(
            [&]<class M>(const M& m) {
                // The variant can also hold something that is not a message. Nothing is encoded
                // then, so the comparison below would fail on an empty buffer.
                if constexpr (Message<M>) {
                    EXPECT_TRUE(IsValid(m));
                    Encode(m, again);
                }
            },
            d.message);
        // Comparing bytes is stricter than comparing messages: a second spelling of the same
        // content, such as a length with a needless zero byte, has to be refused rather than
        // decoded.
        EXPECT_EQ(again, bytes);
    }
}

TEST(NetCodec, MessageNamesComeFromTheTable) {
    EXPECT_EQ(MessageName(MessageType::Hello), std::string("Hello"));
    EXPECT_EQ(MessageName(MessageType::StateTransformRelayed),
              std::string("StateTransformRelayed"));
}

TEST(NetCodec, SmallStateUpdatesStaySmall) {
    // A stream update of five vectors: 60 bytes of values, 5 tags, a few bytes of header.
    ValueArray values(5, Value(Vector3(1, 2, 3)));
    const std::vector<uint8_t> bytes = Bytes(SendState{1001, 100, values});
    // In numbers: 1 byte for the type, 4 for the object id, 4 for the sequence, 1 for the count,
    // and 5 times 13 for a tag and three floats each, 75 in all. The check is exact, so any growth
    // of the format fails it.
    EXPECT_EQ(bytes.size(), 1u + 4u + 4u + 1u + 5u * 13u);
}

}  // namespace
}  // namespace kravix::net
