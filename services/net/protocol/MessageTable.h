/*
 * Lists the wire format as two macros that take macros: a user passes what to do for a heading, a
 * field and an end, and the table expands to structs, switch cases or hash steps. Fields are
 * written and read in the order they stand here, with no names or tags in the packet, so swapping
 * two lines changes the format. Such edits also change the protocol version, which hashes names,
 * types, order and bounds. Users that need only the headings pass a macro that expands to nothing
 * for the rest.
 */
#pragma once
// Every record and message of the room service, declared once. Each line is
// FIELD(type, name, low, high): the bounds are the value range of U8 and I32, the byte length of
// Str, and the item count of Strs, Vals, Props and List; other types ignore them. The structs, the
// encoder, the decoder with its checks and the protocol version are all made from this table
// (Messages.h, MessageCodec.cpp), so the two ends cannot drift apart.
//
// Direction: ToServer messages come from clients, ToClient ones from the server; anything else
// arriving at either end is malformed. A client never sends a sender: the server stamps relayed
// calls, events and states with the actor number of the peer they came from.
#include "services/net/protocol/Limits.h"

// Parts that messages carry, alone or in a List; a record must be declared before the messages
// that use it as a field type. Actors start at 1, but an object's owner may be 0, which marks a
// scene object. Ids go up to 2000001 * 1000 - 1 = 2000000999, which still fits an I32; raising
// kMaxActorNumber or kObjectsPerActor has to keep it so. Limits are fully qualified so that the
// table can be expanded in any namespace. Each line but the last needs its backslash, and a //
// comment inside would swallow the lines after it.
#define KRAVIX_NET_RECORDS(RECORD, FIELD, END)                 \
    RECORD(RoomListing)                                        \
    FIELD(Str, name, 1, ::kravix::net::kMaxRoomNameBytes)      \
    FIELD(Bool, removed, 0, 0)                                 \
    FIELD(Bool, visible, 0, 0)                                 \
    FIELD(Bool, open, 0, 0)                                    \
    FIELD(U8, playerCount, 0, 255)                             \
    FIELD(U8, maxPlayers, 0, 255)                              \
    FIELD(Props, properties, 0, ::kravix::net::kMaxTableCount) \
    END()                                                      \
    RECORD(PlayerInfo)                                         \
    FIELD(I32, actor, 1, ::kravix::net::kMaxActorNumber)       \
    FIELD(Props, properties, 0, ::kravix::net::kMaxTableCount) \
    END()                                                      \
    RECORD(ObjectInfo)                                         \
    FIELD(I32, id, 1, ::kravix::net::kMaxObjectId)             \
    FIELD(I32, owner, 0, ::kravix::net::kMaxActorNumber)       \
    FIELD(Str, resource, 1, ::kravix::net::kMaxKeyBytes)       \
    FIELD(Vec3, position, 0, 0)                                \
    FIELD(Quat, rotation, 0, 0)                                \
    FIELD(U8, group, 0, 255)                                   \
    FIELD(Vals, data, 0, ::kravix::net::kMaxArrayCount)        \
    END()

// A lower bound of 1 refuses empty input: property changes need an entry and JoinRoom a name,
// while CreateRoom may leave its name empty. CreateObject ids start at 1000, so a client cannot
// ask for a scene id, 1 to 999; whether the id belongs to the sender's own range is beyond these
// bounds. Relayed messages repeat the client's fields behind a sender of at least 1. A new call
// target or receiver group also needs its upper bound raised: 4 fails as a target today. Bounds
// hold per field, so a message within all of them must still fit the packet limit.
#define KRAVIX_NET_MESSAGES(MESSAGE, FIELD, END)                                 \
    MESSAGE(Hello, ToServer)                                                     \
    FIELD(Str, appId, 1, ::kravix::net::kMaxKeyBytes)                            \
    FIELD(Str, region, 0, ::kravix::net::kMaxRegionBytes)                        \
    END()                                                                        \
    MESSAGE(JoinLobby, ToServer)                                                 \
    END()                                                                        \
    MESSAGE(LeaveLobby, ToServer)                                                \
    END()                                                                        \
    MESSAGE(CreateRoom, ToServer)                                                \
    FIELD(Str, name, 0, ::kravix::net::kMaxRoomNameBytes)                        \
    FIELD(U8, maxPlayers, 0, 255)                                                \
    FIELD(Bool, open, 0, 0)                                                      \
    FIELD(Bool, visible, 0, 0)                                                   \
    FIELD(Props, properties, 0, ::kravix::net::kMaxTableCount)                   \
    FIELD(Strs, lobbyProperties, 0, ::kravix::net::kMaxTableCount)               \
    FIELD(Props, playerProperties, 0, ::kravix::net::kMaxTableCount)             \
    FIELD(Str, token, 0, ::kravix::net::kMaxTokenBytes)                          \
    END()                                                                        \
    MESSAGE(JoinRoom, ToServer)                                                  \
    FIELD(Str, name, 1, ::kravix::net::kMaxRoomNameBytes)                        \
    FIELD(Props, playerProperties, 0, ::kravix::net::kMaxTableCount)             \
    FIELD(Str, token, 0, ::kravix::net::kMaxTokenBytes)                          \
    END()                                                                        \
    MESSAGE(JoinRandomRoom, ToServer)                                            \
    FIELD(Props, expectedProperties, 0, ::kravix::net::kMaxTableCount)           \
    FIELD(U8, maxPlayers, 0, 255)                                                \
    FIELD(Props, playerProperties, 0, ::kravix::net::kMaxTableCount)             \
    END()                                                                        \
    MESSAGE(LeaveRoom, ToServer)                                                 \
    FIELD(Bool, asInactive, 0, 0)                                                \
    END()                                                                        \
    MESSAGE(SetRoomProperties, ToServer)                                         \
    FIELD(Props, properties, 1, ::kravix::net::kMaxTableCount)                   \
    END()                                                                        \
    MESSAGE(SetRoomFlags, ToServer)                                              \
    FIELD(Bool, open, 0, 0)                                                      \
    FIELD(Bool, visible, 0, 0)                                                   \
    END()                                                                        \
    MESSAGE(SetPlayerProperties, ToServer)                                       \
    FIELD(Props, properties, 1, ::kravix::net::kMaxTableCount)                   \
    END()                                                                        \
    MESSAGE(CreateObject, ToServer)                                              \
    FIELD(I32, id, ::kravix::net::kObjectsPerActor, ::kravix::net::kMaxObjectId) \
    FIELD(Str, resource, 1, ::kravix::net::kMaxKeyBytes)                         \
    FIELD(Vec3, position, 0, 0)                                                  \
    FIELD(Quat, rotation, 0, 0)                                                  \
    FIELD(U8, group, 0, 255)                                                     \
    FIELD(Vals, data, 0, ::kravix::net::kMaxArrayCount)                          \
    END()                                                                        \
    MESSAGE(CallMethod, ToServer)                                                \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(Str, method, 1, ::kravix::net::kMaxKeyBytes)                           \
    FIELD(U8, target, 0, 3)                                                      \
    FIELD(Vals, args, 0, ::kravix::net::kMaxArrayCount)                          \
    END()                                                                        \
    MESSAGE(RaiseEvent, ToServer)                                                \
    FIELD(U8, code, 0, ::kravix::net::kMaxEventCode)                             \
    FIELD(U8, receivers, 0, 2)                                                   \
    FIELD(Val, content, 0, 0)                                                    \
    END()                                                                        \
    MESSAGE(SendState, ToServer)                                                 \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(I32, sequence, 0, 0x7FFFFFFF)                                          \
    FIELD(Vals, values, 0, ::kravix::net::kMaxArrayCount)                        \
    END()                                                                        \
    MESSAGE(SendStateTransform, ToServer)                                        \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(I32, sequence, 0, 0x7FFFFFFF)                                          \
    FIELD(Vec3, position, 0, 0)                                                  \
    FIELD(Quat, rotation, 0, 0)                                                  \
    FIELD(Vals, values, 0, ::kravix::net::kMaxArrayCount)                        \
    END()                                                                        \
    MESSAGE(Welcome, ToClient)                                                   \
    FIELD(Str, region, 1, ::kravix::net::kMaxRegionBytes)                        \
    FIELD(I32, playersOnline, 0, 0x7FFFFFFF)                                     \
    FIELD(Strs, regions, 1, ::kravix::net::kMaxTableCount)                       \
    END()                                                                        \
    MESSAGE(PlayersOnline, ToClient)                                             \
    FIELD(I32, count, 0, 0x7FFFFFFF)                                             \
    END()                                                                        \
    MESSAGE(LobbyJoined, ToClient)                                               \
    END()                                                                        \
    MESSAGE(LobbyLeft, ToClient)                                                 \
    END()                                                                        \
    MESSAGE(RoomList, ToClient)                                                  \
    FIELD(List<RoomListing>, rooms, 0, ::kravix::net::kMaxRoomsPerList)          \
    END()                                                                        \
    MESSAGE(Joined, ToClient)                                                    \
    FIELD(Str, name, 1, ::kravix::net::kMaxRoomNameBytes)                        \
    FIELD(I32, actor, 1, ::kravix::net::kMaxActorNumber)                         \
    FIELD(I32, master, 1, ::kravix::net::kMaxActorNumber)                        \
    FIELD(U8, maxPlayers, 0, 255)                                                \
    FIELD(Bool, open, 0, 0)                                                      \
    FIELD(Bool, visible, 0, 0)                                                   \
    FIELD(Props, properties, 0, ::kravix::net::kMaxTableCount)                   \
    FIELD(Strs, lobbyProperties, 0, ::kravix::net::kMaxTableCount)               \
    FIELD(List<PlayerInfo>, players, 1, ::kravix::net::kMaxPlayersPerRoom)       \
    FIELD(I32, tickPhaseUs, 0, 999999)                                           \
    END()                                                                        \
    MESSAGE(OperationFailed, ToClient)                                           \
    FIELD(U8, operation, 0, 2)                                                   \
    FIELD(I32, code, 0, 0x7FFFFFFF)                                              \
    FIELD(Str, message, 0, ::kravix::net::kMaxStringBytes)                       \
    END()                                                                        \
    MESSAGE(LeftRoom, ToClient)                                                  \
    END()                                                                        \
    MESSAGE(PlayerEntered, ToClient)                                             \
    FIELD(PlayerInfo, player, 0, 0)                                              \
    END()                                                                        \
    MESSAGE(PlayerLeft, ToClient)                                                \
    FIELD(I32, actor, 1, ::kravix::net::kMaxActorNumber)                         \
    FIELD(I32, master, 1, ::kravix::net::kMaxActorNumber)                        \
    END()                                                                        \
    MESSAGE(RoomPropertiesChanged, ToClient)                                     \
    FIELD(Props, properties, 1, ::kravix::net::kMaxTableCount)                   \
    END()                                                                        \
    MESSAGE(RoomFlagsChanged, ToClient)                                          \
    FIELD(Bool, open, 0, 0)                                                      \
    FIELD(Bool, visible, 0, 0)                                                   \
    END()                                                                        \
    MESSAGE(PlayerPropertiesChanged, ToClient)                                   \
    FIELD(I32, actor, 1, ::kravix::net::kMaxActorNumber)                         \
    FIELD(Props, properties, 1, ::kravix::net::kMaxTableCount)                   \
    END()                                                                        \
    MESSAGE(ObjectCreated, ToClient)                                             \
    FIELD(ObjectInfo, object, 0, 0)                                              \
    END()                                                                        \
    MESSAGE(MethodCalled, ToClient)                                              \
    FIELD(I32, sender, 1, ::kravix::net::kMaxActorNumber)                        \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(Str, method, 1, ::kravix::net::kMaxKeyBytes)                           \
    FIELD(Vals, args, 0, ::kravix::net::kMaxArrayCount)                          \
    END()                                                                        \
    MESSAGE(EventRaised, ToClient)                                               \
    FIELD(I32, sender, 1, ::kravix::net::kMaxActorNumber)                        \
    FIELD(U8, code, 0, ::kravix::net::kMaxEventCode)                             \
    FIELD(Val, content, 0, 0)                                                    \
    END()                                                                        \
    MESSAGE(StateRelayed, ToClient)                                              \
    FIELD(I32, sender, 1, ::kravix::net::kMaxActorNumber)                        \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(I32, sequence, 0, 0x7FFFFFFF)                                          \
    FIELD(Vals, values, 0, ::kravix::net::kMaxArrayCount)                        \
    END()                                                                        \
    MESSAGE(StateTransformRelayed, ToClient)                                     \
    FIELD(I32, sender, 1, ::kravix::net::kMaxActorNumber)                        \
    FIELD(I32, objectId, 1, ::kravix::net::kMaxObjectId)                         \
    FIELD(I32, sequence, 0, 0x7FFFFFFF)                                          \
    FIELD(Vec3, position, 0, 0)                                                  \
    FIELD(Quat, rotation, 0, 0)                                                  \
    FIELD(Vals, values, 0, ::kravix::net::kMaxArrayCount)                        \
    END()                                                                        \
    MESSAGE(RoomClock, ToClient)                                                 \
    FIELD(I32, tickPhaseUs, 0, 999999)                                           \
    END()                                                                        \
    MESSAGE(RoomElsewhere, ToClient)                                             \
    FIELD(Str, address, 1, ::kravix::net::kMaxAddressBytes)                      \
    FIELD(I32, port, 1, 65535)                                                   \
    FIELD(Str, name, 0, ::kravix::net::kMaxRoomNameBytes)                        \
    FIELD(Str, token, 1, ::kravix::net::kMaxTokenBytes)                          \
    END()                                                                        \
    MESSAGE(RoomListState, ToClient)                                             \
    FIELD(Bool, available, 0, 0)                                                 \
    END()
