// The authored weapon and skin data: every file loads, the folders hold what the loadout code
// asks for, and bad files are refused with a clear line instead of being half used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/body/SoldierModel.h"
#include "game/character/weapons/ResourcesManager.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class WeaponDataTest : public CoreTest {
  protected:
    // The ids of the data files in a folder, from their file names.
    static std::set<int> IdsIn(const std::string& folder) {
        std::set<int> ids;
        // The file name is the id: "12.json" gives 12, and files with other extensions are
        // skipped. A .json name that does not start with a number makes std::stoi throw, and so
        // does a missing folder in the iterator, which fails the test at once.
        for (const auto& e : std::filesystem::directory_iterator(Resources::DataRoot() / folder))
            if (e.path().extension() == ".json") ids.insert(std::stoi(e.path().stem().string()));
        return ids;
    }
    ResourcesManager rm;
};

TEST_F(WeaponDataTest, EveryWeaponFileLoadsUnderItsOwnId) {
    // The mode is both the folder name under weapons and the second argument of GetWeapon. Walking
    // the folders means a newly added file is tested without touching this code.
    for (int mode = 1; mode <= 7; ++mode) {
        for (int id : IdsIn("weapons/" + std::to_string(mode))) {
            auto w = rm.GetWeapon(id, mode);
            ASSERT_TRUE(w) << mode << "/" << id;
            EXPECT_EQ(w->id, id) << mode << "/" << id;
            EXPECT_FALSE(w->weaponName.empty());
            EXPECT_FALSE(w->icon.empty());
            // One prefab path for each camouflage, so an index into one list is valid in the
            // other.
            EXPECT_EQ(w->modelPrefab.size(), w->model->camos.size());
            // The tools in the data may lack recoil, sounds and a sight, so the checks below are
            // for firearms alone.
            if (IsFirearm(w->weaponType)) {
                EXPECT_FALSE(w->recoil.RecoilPicture.empty()) << w->weaponName;
                EXPECT_FALSE(w->audio.firing.empty()) << w->weaponName;
                EXPECT_FALSE(w->audio.reload.empty()) << w->weaponName;
                EXPECT_GT(w->stats.magAmmo, 0) << w->weaponName;
                EXPECT_GE(w->stats.damage, w->stats.minimalDamage) << w->weaponName;
                // Fatal, because the next lines read entries up to index 3. Entry 0 is the body, 1
                // the arms and 3 the head, the number that head hit boxes carry in the skin tests
                // below.
                ASSERT_GE(w->stats.multiply.size(), 4u);
                EXPECT_GT(w->stats.multiply[3], w->stats.multiply[0]) << "head beats body";
                EXPECT_GE(w->stats.multiply[0], w->stats.multiply[1]) << "body beats arms";
                EXPECT_TRUE(w->model->sight) << w->weaponName;
                EXPECT_TRUE(w->model->leftHand) << w->weaponName;
            }
        }
    }
}

TEST_F(WeaponDataTest, EveryWeaponHasAnIconDrawnFromItsModel) {
    for (int mode = 1; mode <= 7; ++mode)
        for (int id : IdsIn("weapons/" + std::to_string(mode))) {
            auto w = rm.GetWeapon(id, mode);
            ASSERT_TRUE(w) << mode << "/" << id;
            auto icon = Resources::Load<Sprite>(w->icon);
            ASSERT_TRUE(icon) << w->icon;
            const Texture& t = *icon->texture;
            // The bounds start inside out, so the first visible pixel sets all four. A blank icon
            // leaves them that way, the spans come out negative, and the check on the longer side
            // fails.
            int ink = 0, left = t.width(), right = 0, bottom = t.height(), top = 0;
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x)
                    if (t.GetPixel(x, y).a > 0) {
                        ++ink;
                        left = std::min(left, x), right = std::max(right, x);
                        bottom = std::min(bottom, y), top = std::max(top, y);
                    }
            // The weapon is fitted to the picture along its longer side and is not a speck.
            EXPECT_TRUE(right - left > t.width() * 9 / 10 || top - bottom > t.height() * 9 / 10)
                << w->icon;
            // At least a twentieth of the picture must be drawn: a 256 by 256 icon needs more than
            // 3276 visible pixels, and a span above 230 on one side.
            EXPECT_GT(ink, t.width() * t.height() / 20) << w->icon;
        }
}

TEST_F(WeaponDataTest, EverySoundAWeaponNamesIsGenerated) {
    // Generated sounds are an optional product of the build, so their absence skips the test and
    // does not fail it.
    if (!std::filesystem::is_directory(AudioClip::GeneratedRoot() / "sounds" / "weapons"))
        GTEST_SKIP() << "sounds not generated in this build";
    for (int mode = 1; mode <= 7; ++mode)
        for (int id : IdsIn("weapons/" + std::to_string(mode))) {
            auto w = rm.GetWeapon(id, mode);
            ASSERT_TRUE(w) << mode << "/" << id;
            // Empty references are passed over here; the loading test above is the one that
            // insists on firing and reload sounds for firearms.
            for (const SoundRef* s : {&w->audio.firing, &w->audio.reload, &w->audio.pump})
                if (!s->empty()) {
                    EXPECT_TRUE(s->clip()) << w->weaponName << ": " << s->path();
                }
        }
}

TEST_F(WeaponDataTest, FoldersHoldWhatEachClassAndSlotNeeds) {
    // kinds is the exact set of weapon types a folder may hold, while atLeast and camos are lower
    // limits, for files in the folder and for models of each weapon.
    struct Folder {
        int mode;
        std::set<int> kinds;
        size_t atLeast;
        size_t camos;
    };
    // Folder 3, for example, must hold types 0 and 4 and no other, with three files or more.
    // Folder 7 is left out because its tools are checked one by one at the end.
    const Folder folders[] = {
        {1, {0}, 3, 3}, {2, {1, 2}, 3, 3}, {3, {0, 4}, 3, 3},
        {4, {3}, 3, 3}, {5, {5}, 3, 3},    {6, {6}, 3, 3},
    };
    for (const Folder& f : folders) {
        const auto ids = IdsIn("weapons/" + std::to_string(f.mode));
        EXPECT_GE(ids.size(), f.atLeast) << "folder " << f.mode;
        EXPECT_TRUE(ids.contains(0)) << "the starting weapon of folder " << f.mode;
        std::set<int> kinds;
        for (int id : ids) {
            auto w = rm.GetWeapon(id, f.mode);
            ASSERT_TRUE(w);
            kinds.insert(w->weaponType);
            EXPECT_GE(w->modelPrefab.size(), f.camos) << w->weaponName;
            // Pump shotguns need more than other types: a pump sound, a moving slide on the model
            // and at least eight pellets a shot.
            if (w->weaponType == kPumpShotgun) {
                EXPECT_FALSE(w->audio.pump.empty()) << w->weaponName;
                EXPECT_TRUE(w->model->slide) << w->weaponName;
                EXPECT_GE(w->stats.bulletAmount, 8);
            }
        }
        // Compared as whole sets, so a type that is missing fails just as a weapon put into the
        // wrong folder does.
        EXPECT_EQ(kinds, f.kinds) << "folder " << f.mode;
    }
    for (int id : IdsIn("weapons/4")) {
        auto w = rm.GetWeapon(id, 4);
        // Weapon and sight are tested together, since the next line reads through both pointers.
        ASSERT_TRUE(w && w->model->sight);
        EXPECT_TRUE(w->model->sight->sniper) << w->weaponName;
        EXPECT_TRUE(w->model->slide) << "a bolt for the left hand: " << w->weaponName;
        EXPECT_EQ(w->stats.fireType, 1);
    }
    // Indexed by tool id. Ids start at 1, so the first entry is a filler that the loop never
    // reads.
    const int toolKinds[] = {0, kReviveTool, kMedKit, kArmourKit, kMine, kGrenade};
    for (int id = 1; id <= 5; ++id) {
        auto w = rm.GetWeapon(id, 7);
        ASSERT_TRUE(w) << "tool " << id;
        EXPECT_EQ(w->weaponType, toolKinds[id]) << "tool " << id;
    }
}

TEST_F(WeaponDataTest, EveryCamouflageBuildsAModelWithMuzzleFirstAndGrip) {
    // Folder 3 holds both pump shotguns and another type; the left-hand animation checked below
    // shows that id 0 has to be a shotgun.
    auto w = rm.GetWeapon(0, 3);
    ASSERT_TRUE(w);
    for (const std::string& path : w->modelPrefab) {
        // Each path is built as a real object, so a camouflage whose model lacks a part fails
        // under its own path.
        GameObject* model = Instantiate(path, nullptr);
        ASSERT_TRUE(model) << path;
        Engine::Step(1.0f / 60.0f);
        auto* hook = model->GetComponent<WeaponHook>();
        ASSERT_TRUE(hook);
        // The muzzle has to be the first particle entry, and the check is fatal because index 0 is
        // read next.
        ASSERT_FALSE(hook->particles.empty());
        EXPECT_EQ(hook->particles[0]->gameObject()->name, "muzzle");
        Transform* muzzle = hook->particles[0]->transform();
        EXPECT_NEAR(muzzle->localPosition().z, w->model->muzzle.z, 1e-5f);
        // The axis is brought into the model's own space before it is compared, so the way the
        // model is turned in the world does not affect the result.
        EXPECT_LT(Vector3::Angle(model->transform()->InverseTransformDirection(muzzle->right()),
                                 Vector3::forward()),
                  1e-3f)
            << "the muzzle's right axis runs along the barrel";
        ASSERT_TRUE(hook->leftHandIK);
        EXPECT_EQ(hook->leftHandIK->animId, "lh_shotgun");
        EXPECT_TRUE(hook->leftHandIK->pos);
        EXPECT_TRUE(hook->leftHandSlide) << "the pump handle";
        ASSERT_TRUE(hook->w_scope);
        EXPECT_FALSE(hook->w_scope->sniper);
    }
}

TEST_F(WeaponDataTest, EachCamouflageBeyondTheFactoryFinishIsAPatternOfItsOwn) {
    for (int mode = 1; mode <= 4; ++mode) {
        auto w = rm.GetWeapon(0, mode);
        ASSERT_TRUE(w) << mode;
        const auto& camos = w->model->camos;
        // Guards the read of entry 0 and leaves at least two patterns to compare with each other.
        ASSERT_GE(camos.size(), 3u) << w->weaponName;
        EXPECT_FALSE(camos[0].paints.at("body")->surface) << "the factory finish is plain paint";
        // Holds the full pixel data of each pattern. Two identical ones collapse into one entry,
        // so with three camouflages the set must end with two.
        std::set<std::vector<uint8_t>> patterns;
        for (size_t k = 1; k < camos.size(); ++k) {
            const Material& body = *camos[k].paints.at("body");
            ASSERT_TRUE(body.surface) << w->weaponName << " " << camos[k].name;
            EXPECT_TRUE(body.objectMapping) << "the paint moves with the weapon";
            const Texture& t = *body.surface->albedo();
            // Measures the spread of the green channel. A single flat colour gives lo equal to hi
            // and a spread of 0, while a pattern with visible shapes must exceed 60 of 255.
            int lo = 255, hi = 0;
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x) {
                    lo = std::min<int>(lo, t.GetPixel(x, y).g);
                    hi = std::max<int>(hi, t.GetPixel(x, y).g);
                }
            EXPECT_GT(hi - lo, 60) << camos[k].name << ": shapes, not only a colour";
            patterns.insert(t.pixels());
            EXPECT_FALSE(camos[k].paints.at("metal")->surface) << "metal stays metal";
        }
        EXPECT_EQ(patterns.size(), camos.size() - 1) << w->weaponName << ": every pattern differs";
    }
}

TEST_F(WeaponDataTest, BadWeaponFilesAreRefusedWithTheirReason) {
    // The starting point is a real weapon file, so each case below differs from valid data in a
    // single place and the refusal can be traced to it.
    const DataJson good = DataJson::parse(*Resources::ReadText("weapons/1/0", {".json"}));
    // pointer is a JSON pointer to the spot to change. A null value means the key is removed, not
    // set to null.
    struct Case {
        const char* what;
        const char* pointer;
        DataJson value;
        const char* reason;
    };
    const Case cases[] = {
        {"no id", "/id", nullptr, "id is missing"},
        {"pellets", "/stats/bulletAmount", 0, "bulletAmount is out of range"},
        {"short factors", "/stats/multiply", DataJson::array({1.0, 0.8}), "four body parts"},
        {"loop past pattern", "/recoil/loopPos", 99, "loopPos points past"},
        {"text for number", "/stats/damage", "lots", "damage is not a whole number"},
        {"no camouflage", "/camouflages", DataJson::array(), "camouflages is empty"},
        {"unknown paint", "/model/parts/0/paint", "chrome", "lack the paint \"chrome\""},
        {"no sight", "/model/sight", nullptr, "has no sight"},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case, so that damage done by one does not reach the next.
        DataJson doc = good;
        const auto ptr = DataJson::json_pointer(c.pointer);
        // For "/model/sight" the parent is "/model" and the last part is "sight", so just that key
        // is erased. For "/id" the parent is the document itself.
        if (c.value.is_null())
            doc[ptr.parent_pointer()].erase(ptr.back());
        else
            doc[ptr] = c.value;
        std::string error;
        EXPECT_FALSE(Weapon::Parse(doc, "weapons/test/" + std::string(c.what), error)) << c.what;
        // Looks for the reason anywhere in the message, so the text around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // The capture has to exist before the call, or the line logged for the missing file would not
    // be caught.
    Log::Capture log;
    EXPECT_FALSE(rm.GetWeapon(77, 1));
    EXPECT_TRUE(log.Contains("weapons/1/77: no such data file"));
}

TEST_F(WeaponDataTest, EverySkinHasBothTeamsModelsWithHitBoxes) {
    bool anyFemale = false;
    for (int cl = 1; cl <= 4; ++cl) {
        const auto ids = IdsIn("skins/" + std::to_string(cl));
        EXPECT_GE(ids.size(), 3u) << "class " << cl;
        for (int id : ids) {
            auto s = rm.GetSkin(id, cl);
            ASSERT_TRUE(s) << cl << "/" << id;
            EXPECT_EQ(s->id, id);
            // Gathered over all four classes: one female skin anywhere is enough, not one in each
            // class.
            anyFemale = anyFemale || s->isFemale;
            EXPECT_EQ(s->hitBoxes.at(HumanBodyBones::Head), 3);
            // Asks only whether templates are registered under both names; no body is built here.
            // The next test builds one.
            EXPECT_TRUE(Templates::Has(s->skin) && Templates::Has(s->skin_b));
        }
    }
    EXPECT_TRUE(anyFemale);
}

TEST_F(WeaponDataTest, BodyModelCarriesRagdollHitBoxesAndCameraAnchor) {
    // One skin stands in for the rest, and its skin_b model is the one built.
    auto s = rm.GetSkin(2, 2);
    ASSERT_TRUE(s);
    GameObject* body = Instantiate(s->skin_b, nullptr);
    ASSERT_TRUE(body);
    auto* anim = body->GetComponent<Animator>();
    ASSERT_TRUE(anim && anim->isHuman());
    Transform* head = anim->GetBoneTransform(HumanBodyBones::Head);
    // The anchor must be the last child of the head bone, so anything else fixed to the head has
    // to be added before it.
    EXPECT_EQ(head->GetChild(head->childCount() - 1)->gameObject()->name, kCameraAnchorName);
    const auto bodies = body->GetComponentsInChildren<Rigidbody>();
    EXPECT_EQ(bodies.size(), 11u);
    std::set<int> parts;
    // Each ragdoll body must carry its hit position and its collider on the same object, and the
    // collider must be a trigger.
    for (Rigidbody* rb : bodies) {
        auto* hp = rb->gameObject()->GetComponent<HitPosition>();
        ASSERT_TRUE(hp) << rb->gameObject()->name;
        ASSERT_TRUE(rb->gameObject()->GetComponent<Collider>());
        EXPECT_TRUE(rb->gameObject()->GetComponent<Collider>()->isTrigger());
        parts.insert(hp->damageMultiply);
    }
    // Both directions matter: each of the four numbers is used by some body part, and none lies
    // outside 0 to 3, the entries every firearm is checked to have in stats.multiply.
    EXPECT_EQ(parts, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(head->gameObject()->GetComponent<HitPosition>()->damageMultiply, 3);
}

}  // namespace
}  // namespace kravix
