/*
 * Swaps the global profile for the one in another folder and puts the old one back on destruction.
 * Since gameData and the data path are shared by the process, scopes must not overlap unless they
 * are nested.
 */
#include "game/match/end/ProfileScope.h"

#include <optional>
#include <string>

#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {

// Initialised by position in the constructor, so the field order matters. A profile field added to
// gameData needs a place here, in the constructor and in the destructor, or its value leaks out of
// the scope.
struct ProfileScope::Saved {
    std::filesystem::path folder;
    std::string nikname;
    int32_t xp, rank, gameClass, vb, kr, cr, local;
    std::optional<std::string> bonusDate;
    Loadout set1, set2, set3, set4;
};

ProfileScope::ProfileScope(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    saved_ = std::make_unique<Saved>(
        Saved{PersistentDataPath(), gameData::nikname, gameData::xp, gameData::rank,
              gameData::gameClass, gameData::vb, gameData::kr, gameData::cr, gameData::local,
              gameData::bonusDate, gameData::set1, gameData::set2, gameData::set3, gameData::set4});
    // The old path is already in saved_ by now. The reset comes before Load so that values of the
    // former profile do not linger under the loaded one.
    SetPersistentDataPath(folder);
    gameData::ResetToInitial();
    DataSaver saver;
    ok_ = saver.Load();
}

// Restores after a failed load too, since saved_ depends on the folder alone. Changes not saved
// before this point are lost.
ProfileScope::~ProfileScope() {
    if (!saved_) return;
    SetPersistentDataPath(saved_->folder);
    gameData::nikname = saved_->nikname;
    gameData::xp = saved_->xp;
    gameData::rank = saved_->rank;
    gameData::gameClass = saved_->gameClass;
    gameData::vb = saved_->vb;
    gameData::kr = saved_->kr;
    gameData::cr = saved_->cr;
    gameData::local = saved_->local;
    gameData::bonusDate = saved_->bonusDate;
    gameData::set1 = saved_->set1;
    gameData::set2 = saved_->set2;
    gameData::set3 = saved_->set3;
    gameData::set4 = saved_->set4;
}

}  // namespace kravix
