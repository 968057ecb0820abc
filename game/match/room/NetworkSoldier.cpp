/*
 * Packs the player's loadout into one flat array of values and unpacks such an array into a
 * soldier. The two halves share no field names, only positions, so BuildInstantiationData and
 * SetupNetworkSoldier must change together. Set-up checks the whole array first, then fills the
 * soldier, initialises it and finally enters it in the room's registry through PlayerJoined.
 */
#include "game/match/room/NetworkSoldier.h"

#include "engine/core/GameObject.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/MultiplayerControllerHook.h"
#include "game/match/room/PlayerRegistry.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

// A key the loadout lacks becomes 0, so the array keeps its length and its Int type at that place.
int32_t Key(const Loadout& set, std::string_view key) {
    return set.Get(key).value_or(0);
}

// Value i is an int32 except 8 (bool) and 9 (string).
bool WellTyped(const net::ValueArray& data) {
    // The size is checked first because the reads below index the array directly.
    if (data.size() != kSoldierDataCount) return false;
    for (size_t i = 0; i < data.size(); ++i) {
        const net::ValueType want = i == kDataGrimholde ? net::ValueType::Bool
                                    : i == kDataNikname ? net::ValueType::String
                                                        : net::ValueType::Int;
        if (data[i].type() != want) return false;
    }
    // The type loop has passed, so both reads are of Ints; a class outside 1 to 4 or an actor
    // number of 0 or less is refused.
    const int32_t cl = data[kDataGameClass].AsInt();
    return cl >= 1 && cl <= 4 && data[kDataNetID].AsInt() > 0;
}

}  // namespace

net::ValueArray BuildInstantiationData(int32_t actor, bool grimholde) {
    const Loadout& s1 = gameData::set1;
    const Loadout& s2 = gameData::set2;
    const Loadout& s3 = gameData::set3;
    const Loadout& s4 = gameData::set4;
    // Position is the only key. Set 4 is split: its dopKamo is value 0 and its other four are 21
    // to 24. Swapping two Ints would still pass WellTyped but land in the wrong weapon or skin.
    return {
        Key(s4, "dopKamo"),
        Key(s1, "skinW"),
        Key(s1, "osnovW"),
        Key(s1, "dopW"),
        actor,
        gameData::gameClass,
        Key(s1, "osnovKamo"),
        Key(s1, "dopKamo"),
        grimholde,
        gameData::nikname,
        gameData::rank,
        Key(s2, "skinW"),
        Key(s2, "osnovW"),
        Key(s2, "osnovKamo"),
        Key(s2, "dopW"),
        Key(s2, "dopKamo"),
        Key(s3, "skinW"),
        Key(s3, "osnovW"),
        Key(s3, "osnovKamo"),
        Key(s3, "dopW"),
        Key(s3, "dopKamo"),
        Key(s4, "skinW"),
        Key(s4, "osnovW"),
        Key(s4, "osnovKamo"),
        Key(s4, "dopW"),
    };
}

bool SetupNetworkSoldier(StatesManager& st, const net::ValueArray& data, bool isLocal,
                         const std::shared_ptr<MultiplayerRoomState>& room) {
    // Refuses before anything is written, so a false result leaves the soldier as it was.
    if (!WellTyped(data)) return false;
    auto at = [&](size_t i) { return data[i].AsInt(); };
    // The soldier belongs to the room of the client that made it.
    if (room) st.mState = room;
    // PlayerJoined dereferences mState at the end, so the shared state fills in when neither the
    // caller nor the soldier has one.
    if (!st.mState) st.mState = MultiplayerRoomState::Instance();
    WeaponManager& w = st.w_manager;
    w.sw4_kamo = at(0);
    w.mw1_id = at(2);
    w.sw1_id = at(3);
    st.NetID = at(kDataNetID);
    w.mw1_kamo = at(6);
    w.sw1_kamo = at(7);
    st.nikname = data[kDataNikname].AsString();
    st.rank = at(10);
    w.mw2_id = at(12);
    w.mw2_kamo = at(13);
    w.sw2_id = at(14);
    w.sw2_kamo = at(15);
    w.mw3_id = at(17);
    w.mw3_kamo = at(18);
    w.sw3_id = at(19);
    w.sw3_kamo = at(20);
    w.mw4_id = at(22);
    w.mw4_kamo = at(23);
    w.sw4_id = at(24);
    const bool grimholde = data[kDataGrimholde].AsBool();
    if (SoldierLook* look = st.character.get()) {
        look->skin1Id = at(1);
        look->skin2Id = at(11);
        look->skin3Id = at(16);
        look->skin4Id = at(21);
        look->gCl = at(kDataGameClass);
        look->isGrimholde = grimholde;
    }
    st.oldClass = at(kDataGameClass);
    st.isLocal = isLocal;
    st.Init(false);
    if (!isLocal) st.gameObject()->AddComponent<MultiplayerControllerHook>()->Init(&st);
    if (StatusBarView* bar = st.statusBar.get()) bar->SetStatusBar(st.nikname, st.rank);
    // Comes last, because registering raises events and their handlers should find the soldier's
    // number, name and class already filled in.
    PlayerJoined(*st.mState, st.NetID, grimholde, st.gameObject(), isLocal);
    return true;
}

}  // namespace kravix
