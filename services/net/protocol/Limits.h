#pragma once
// Bounds of everything that travels on the wire. Decoding checks every length and count against
// these, so a peer can never make us allocate or loop more than they allow.
#include <cstddef>
#include <cstdint>

namespace kravix::net {

inline constexpr int kMaxKeyBytes = 64;        // property keys, method and resource names
inline constexpr int kMaxRoomNameBytes = 128;  // room names (Cyrillic takes two bytes a letter)
inline constexpr int kMaxRegionBytes = 8;
inline constexpr int kMaxStringBytes = 2048;  // string values: chat lines, nicknames
inline constexpr int kMaxArrayCount = 256;    // values in one array
inline constexpr int kMaxTableCount = 64;     // entries in one property table
inline constexpr int kMaxValueDepth = 4;      // arrays and tables nested inside each other
inline constexpr int kMaxRoomsPerList = 100;  // rooms in one room list message
inline constexpr int kMaxPlayersPerRoom = 255;
inline constexpr int kMaxObjectsPerRoom = 1024;
// Actor numbers are never reused in a room; past this a room takes nobody new.
inline constexpr int32_t kMaxActorNumber = 2000000;
// Networked object ids: actor * kObjectsPerActor + n, n in 1..kObjectsPerActor-1. Ids below
// kObjectsPerActor belong to the scene (owned by the master client).
inline constexpr int32_t kObjectsPerActor = 1000;
inline constexpr int32_t kMaxObjectId = (kMaxActorNumber + 1) * kObjectsPerActor - 1;
inline constexpr int kMaxEventCode = 199;
// Hand-off tickets, and the host names clients are sent to with them.
inline constexpr int kMaxTokenBytes = 640;
inline constexpr int kMaxAddressBytes = 255;
// Encoded size of one player's or one room's custom properties, kept so that the room state a
// joining player receives stays bounded.
inline constexpr size_t kMaxPlayerPropertiesBytes = 1024;
inline constexpr size_t kMaxRoomPropertiesBytes = 4096;
// Of a room's properties, those listed in the lobby: every lobby member is sent them.
inline constexpr size_t kMaxListedPropertiesBytes = 256;
// Whole packets.
inline constexpr size_t kMaxClientPacketBytes = 16 * 1024;
inline constexpr size_t kMaxServerPacketBytes = 512 * 1024;

}  // namespace kravix::net
