#pragma once
// The soldier's own sound set ("sounds/PlayerSounds"): every list of clips the body sound source
// plays, by resource path. Clips are read the first time they play.
#include <memory>
#include <string>
#include <vector>

#include "game/character/weapons/DataReader.h"
#include "game/character/weapons/Weapon.h"

namespace kravix {

inline constexpr const char* kPlayerSoundsPath = "sounds/PlayerSounds";

struct AudioHelper {
    std::vector<SoundRef> step;
    std::vector<SoundRef> crouch;
    std::vector<SoundRef> landing;
    std::vector<SoundRef> jump;
    // Into and out of a slide.
    std::vector<SoundRef> slide;
    std::vector<SoundRef> select;
    SoundRef selectGrenade;
    // By bomb event: 0 picked up, 1 dropped, 2 planting started, 4 planting cancelled; an empty
    // path stands for an event without a sound.
    std::vector<SoundRef> bomb;
    std::vector<SoundRef> death;
    std::vector<SoundRef> deathFemale;
    std::vector<SoundRef> damageHit;
    SoundRef kill;

    // Null with the reason in `error`.
    static std::shared_ptr<AudioHelper> Parse(const DataJson& doc, const std::string& path,
                                              std::string& error);
};

// Teaches Resources::Load<AudioHelper> to read sound-set files; safe to call often.
void RegisterAudioHelperLoader();

}  // namespace kravix
