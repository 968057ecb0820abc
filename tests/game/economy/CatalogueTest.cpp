// The catalogues agree with the game data: every camouflage names a look its weapon's model has,
// a name the name list has and a price; every main weapon has at least three for sale or as
// prizes; every offer has its asset, its price list and a picture.
#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/Localized.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/economy/Pictures.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class CatalogueTest : public CoreTest {
  protected:
    // Registers the loader on each call, so a test needs no setup of its own; LoadWeapon(2, 5)
    // loads weapons/2/5.
    static std::shared_ptr<Weapon> LoadWeapon(int folder, int n) {
        RegisterWeaponLoader();
        return Resources::Load<Weapon>("weapons/" + std::to_string(folder) + "/" +
                                       std::to_string(n));
    }
    // The picture is drawn, not the stand-in for a missing one.
    static void ExpectPicture(const std::string& path) {
        // The capture has to be open before the picture is requested: a missing picture still
        // returns a sprite, so a null check alone would pass and only the log line gives it away.
        Log::Capture log;
        auto sprite = EconomyPicture(path);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next entry.
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_FALSE(log.Contains("no picture")) << path;
        EXPECT_GE(sprite->rect.width, 64.0f) << path;
    }
};

TEST_F(CatalogueTest, EveryCamouflageIsALookOfItsWeaponWithANameAndAPrice) {
    for (int folder = 1; folder <= 6; ++folder) {
        auto cat = KamoCatalogue::Load(KamoCatalogueOfFolder(folder));
        ASSERT_FALSE(cat->weapons.empty()) << folder;
        for (const KamoWeapon& w : cat->weapons) {
            auto weapon = LoadWeapon(folder, w.id);
            ASSERT_NE(weapon, nullptr) << folder << "/" << w.id;
            // Main weapons carry at least three camouflages besides their own look.
            EXPECT_GE(w.kamos.size(), folder <= 4 ? 3u : 2u) << weapon->weaponName;
            for (const KamoOffer& k : w.kamos) {
                // Id 0 is not accepted as an offer, and ids must stay below the number of prefabs:
                // with four prefabs, 1 to 3 pass.
                EXPECT_GE(k.id, 1) << weapon->weaponName;
                EXPECT_LT(static_cast<size_t>(k.id), weapon->modelPrefab.size())
                    << weapon->weaponName;
                EXPECT_FALSE(KamoName(k.name).empty()) << weapon->weaponName << " " << k.id;
                EXPECT_GT(k.price, 0) << weapon->weaponName << " " << k.id;
                ExpectPicture("sclad/" + std::to_string(folder) + "/" + k.file);
            }
            ExpectPicture("sclad/" + std::to_string(folder) + "/" + std::to_string(w.id));
        }
        // Every weapon of the folder is in its catalogue.
        for (int n = 0; Resources::Locate(
                 "weapons/" + std::to_string(folder) + "/" + std::to_string(n), {".json"});
             ++n)
            EXPECT_NE(cat->Find(n), nullptr) << folder << "/" << n;
    }
}

TEST_F(CatalogueTest, EveryShopOfferHasItsAssetPriceAndPicture) {
    auto shop = ShopCatalogue::Load();
    ASSERT_FALSE(shop->boxes.empty());
    for (const ShopBox& b : shop->boxes) {
        auto box = boxData::Load("kravix/" + std::to_string(b.id));
        ASSERT_NE(box, nullptr) << b.id;
        // A box's prices value is a key looked up in the shop's price lists, while a case, further
        // down, must carry a value that IntText itself accepts.
        EXPECT_NE(shop->FindPrice(box->prices), nullptr) << box->boxName;
        ExpectPicture("shop/icon/" + std::to_string(b.id));
        ExpectPicture("shop/coin" + std::to_string(box->coin));
    }
    ASSERT_FALSE(shop->keyses.empty());
    for (const ShopBox& k : shop->keyses) {
        auto c = boxData::Load("keys/" + std::to_string(k.id));
        ASSERT_NE(c, nullptr) << k.id;
        EXPECT_TRUE(IntText(c->prices)) << c->boxName;
        ExpectPicture("shop/keys/" + std::to_string(k.id));
        ASSERT_FALSE(c->prizes1.empty()) << c->boxName;
        // The chances are cumulative and run parallel to the prizes, so a prize's own chance is
        // its value minus the one before. With 50, 80, 100 the prizes get 50, 30 and 20; the last
        // step, 20, must be the smallest, and ties pass.
        const std::vector<float>& t = c->boxItemText.chanses1;
        for (size_t j = 0; j < c->prizes1.size(); ++j) {
            ExpectPicture(c->prizes1[j].picture);
            // The permanent weapon, the best prize, is the rarest one.
            const float chance = t[j] - (j > 0 ? t[j - 1] : 0.0f);
            EXPECT_GE(chance, t.back() - t[t.size() - 2]) << c->boxName << " prize " << j;
        }
        EXPECT_EQ(c->boxItemText.w1.back(), countWin::forever) << c->boxName;
    }
    RegisterSkinLoader();
    // Sized five so that classes 1 to 4 index it directly, without an offset.
    std::array<int, 5> perClass{};
    for (const ShopSkin& s : shop->skins) {
        auto skin = Resources::Load<SkinContainer>("skins/" + std::to_string(s.cls) + "/" +
                                                   std::to_string(s.icon));
        ASSERT_NE(skin, nullptr) << s.name;
        // The catalogue repeats the name stored in the skin asset, so renaming a skin means
        // changing both.
        EXPECT_EQ(skin->skinName, s.name);
        EXPECT_GT(s.price, 0);
        ++perClass[s.cls];
        ExpectPicture("sclad/skins/" + std::to_string(s.cls) + "/" + std::to_string(s.icon));
    }
    for (int cl = 1; cl <= 4; ++cl)
        EXPECT_GE(perClass[cl], 2) << "skins for sale for class " << cl;
    ExpectPicture("sclad/skins/no");
    for (int i = 0; i < 3; ++i)
        ExpectPicture("sclad/count" + std::to_string(i));
}

TEST_F(CatalogueTest, EveryBoxAndCaseIsNamedInBothLanguages) {
    // The language is a global that the loop below switches, so its value is kept here and put
    // back at the end.
    const int32_t language = InterfaceLanguage::local;
    auto shop = ShopCatalogue::Load();
    std::vector<std::string> paths;
    for (const ShopBox& b : shop->boxes)
        paths.push_back("kravix/" + std::to_string(b.id));
    for (const ShopBox& k : shop->keyses)
        paths.push_back("keys/" + std::to_string(k.id));
    // One set spans boxes and cases, so a box and a case may not share an English name either.
    std::set<std::string> english;
    for (const std::string& path : paths) {
        auto box = boxData::Load(path);
        ASSERT_NE(box, nullptr) << path;
        ASSERT_FALSE(box->boxNameEn.empty()) << path;
        EXPECT_NE(box->boxNameEn, box->boxName) << path;
        // Non-ASCII text fails whichever way char is defined: its bytes are negative when char is
        // signed and above 126 when it is not.
        EXPECT_TRUE(std::all_of(box->boxNameEn.begin(), box->boxNameEn.end(),
                                [](char c) { return c > 0 && c < 127; }))
            << path << ": " << box->boxNameEn;
        EXPECT_TRUE(english.insert(box->boxNameEn).second) << "two boxes named " << box->boxNameEn;
        // name() is asked twice on the same object, so it has to choose by the language at the
        // time of the call, not at load time.
        InterfaceLanguage::local = 1;
        EXPECT_EQ(box->name(), box->boxNameEn);
        InterfaceLanguage::local = 0;
        EXPECT_EQ(box->name(), box->boxName);
    }
    InterfaceLanguage::local = language;
}

TEST_F(CatalogueTest, APathThatNamesNothingGetsAStandInAndALogLine) {
    Log::Capture log;
    auto sprite = EconomyPicture("sclad/9/7_1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(log.Contains("no picture sclad/9/7_1"));
}

}  // namespace
}  // namespace kravix
