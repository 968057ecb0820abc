#pragma once
// The skin asset ("skins/" + class + "/" + id): one look of a soldier class with a body model
// for each team, and the hit boxes of that body.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/BodyBuilder.h"
#include "engine/anim/HumanBodyBones.h"
#include "game/character/body/BodyKit.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

struct SkinContainer {
    int32_t id = 0;
    std::string skinName;
    // The English name; empty shows the Russian one in English too.
    std::string skinNameEn;
    bool isFemale = false;
    // Template paths of the body models for Vortane and for Grimholde.
    std::string skin;
    std::string skin_b;

    // Skin colour variant of the body data.
    int32_t skinTone = 0;
    // Team colours ("uniform", "gear", "boots") of this skin, per team.
    BodyData::Palette vortane;
    BodyData::Palette grimholde;
    // Headgear, vest, pouches, sleeves and pattern of this skin.
    SkinStyle style;
    // Hit boxes: the damage factor index of each bone that carries one (3 the head).
    std::map<HumanBodyBones, int32_t> hitBoxes;

    // The asset described by a data file; its models become templates under path + "/skin" and
    // path + "/skin_b". Null with the reason in `error`.
    static std::shared_ptr<SkinContainer> Parse(const DataJson& doc, const std::string& path,
                                                std::string& error);
};

// Teaches Resources::Load<SkinContainer> to read "skins/<class>/<id>" files; safe to call often.
void RegisterSkinLoader();

// The skin's name in the interface language.
std::string_view DisplayName(const SkinContainer& s);

}  // namespace kravix
