// Every weapon, skin and camouflage shown to the player has an English name, and the shown name
// follows the interface language, keeping the Russian one where the English is missing.
#include <filesystem>
#include <string_view>

#include "engine/core/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/Localized.h"
#include "game/economy/Catalogues.h"
#include "game/economy/EntryView.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Cyrillic letters (U+0400..U+04FF) start with the UTF-8 lead bytes 0xD0..0xD3.
bool HasCyrillic(std::string_view s) {
    // The bytes are read as unsigned because plain char may be signed, and a lead byte such as
    // 0xD0 would then be negative and never fall within the range.
    for (unsigned char c : s)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

class NamesTest : public CoreTest {
  protected:
    void TearDown() override {
        // The language is a static value that outlives the test, so it is put back to -1 here and
        // a later test does not inherit English.
        InterfaceLanguage::local = -1;
        CoreTest::TearDown();
    }
    // Each data file of `kind` ("weapons" or "skins") in folders 1..last, by path.
    template <class Each>
    static void ForEachFile(const std::string& kind, int last, Each each) {
        // The callback gets the path without its extension, such as "weapons/3/name", which is the
        // form Resources::Load is given. A missing folder makes directory_iterator throw, so it
        // fails the test instead of being skipped.
        for (int folder = 1; folder <= last; ++folder)
            for (const auto& e : std::filesystem::directory_iterator(Resources::DataRoot() / kind /
                                                                     std::to_string(folder)))
                if (e.path().extension() == ".json")
                    each(kind + "/" + std::to_string(folder) + "/" + e.path().stem().string());
    }
    static void ExpectEnglish(std::string_view shown, std::string_view russian,
                              const std::string& what) {
        EXPECT_FALSE(shown.empty()) << what;
        EXPECT_FALSE(HasCyrillic(shown)) << what << ": " << shown;
        // Catches a fall back to the Russian name even when that name happens to contain no
        // Cyrillic letters, which the check above would let through.
        EXPECT_NE(shown, russian) << what;
    }
};

TEST_F(NamesTest, TheCyrillicCheckTellsTheAlphabetsApart) {
    // The third row holds the guillemets common in Russian text; they start with the byte 0xC2 and
    // do not count. The letters Ё and ё lie outside the main run of the alphabet but still start
    // with 0xD0 and 0xD1.
    const struct {
        const char* text;
        bool cyrillic;
    } cases[] = {{"PP-19 \"Hornet\"", false},
                 {"ПП-19", true},
                 {"PP-19 «Hornet»", false},
                 {"Сапёр", true},
                 {"", false},
                 {"Ёж", true}};
    for (const auto& c : cases)
        EXPECT_EQ(HasCyrillic(c.text), c.cyrillic) << c.text;
}

TEST_F(NamesTest, EveryWeaponAndSkinFileHasAnEnglishName) {
    RegisterWeaponLoader();
    RegisterSkinLoader();
    InterfaceLanguage::local = 1;
    int weapons = 0, skins = 0;
    ForEachFile("weapons", 7, [&](const std::string& path) {
        auto w = Resources::Load<Weapon>(path);
        // An assertion inside the lambda returns from the lambda alone. A file that fails to load
        // is reported and left out of the count, and the walk goes on to the next one.
        ASSERT_TRUE(w) << path;
        ExpectEnglish(DisplayName(*w), w->weaponName, path);
        ++weapons;
    });
    ForEachFile("skins", 4, [&](const std::string& path) {
        auto s = Resources::Load<SkinContainer>(path);
        ASSERT_TRUE(s) << path;
        ExpectEnglish(DisplayName(*s), s->skinName, path);
        ++skins;
    });
    // Without a minimum, a walk that found no files would pass with nothing checked. The bounds
    // are lower limits, so adding weapons or skins does not break the test.
    EXPECT_GE(weapons, 24);
    EXPECT_GE(skins, 12);
}

TEST_F(NamesTest, EveryCamouflageAndShopSkinHasAnEnglishName) {
    const std::vector<std::string> russian = KamoNames();
    // Guards the loop below against passing on an empty or shortened list; the shop's skins are
    // guarded in the same way.
    ASSERT_GE(russian.size(), 11u);
    InterfaceLanguage::local = 1;
    for (size_t i = 0; i < russian.size(); ++i)
        ExpectEnglish(KamoName(static_cast<int32_t>(i)), russian[i], "kamo " + std::to_string(i));
    const auto shop = ShopCatalogue::Load();
    ASSERT_FALSE(shop->skins.empty());
    for (const ShopSkin& s : shop->skins)
        ExpectEnglish(DisplayName(s), s.name, "shop skin " + s.name);
}

TEST_F(NamesTest, EveryWeaponNameStaysOnOneLineOfItsInventoryTile) {
    RegisterWeaponLoader();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    // The slot buttons hold the three carried weapons (folders 1 to 6); the list tiles hold all.
    const struct {
        Vector2 size;
        int lastFolder;
    } tiles[] = {{{230, 150}, 6}, {{345, 162}, 7}};
    for (const auto& tile : tiles) {
        EntryView view = CreateEntryView(canvas->transform(), tile.size);
        // The room is the width of the name label itself, not of the whole tile, so the view has
        // to be built anew for each tile size before it is measured.
        const float room = view.name->rectTransform()->rect().width;
        ForEachFile("weapons", tile.lastFolder, [&](const std::string& path) {
            auto w = Resources::Load<Weapon>(path);
            ASSERT_TRUE(w) << path;
            for (int32_t language : {0, 1}) {
                InterfaceLanguage::local = language;
                view.Show(DisplayName(*w), nullptr, {});
                // The label must hold the full name, so a name that was shortened to fit would
                // fail here before its width is compared. The width check then shows that the text
                // needs no second line.
                EXPECT_EQ(view.name->text(), DisplayName(*w));
                EXPECT_LE(view.name->preferredWidth(), room) << path << " " << DisplayName(*w);
            }
        });
    }
}

// English appears only with language 1 and a name that is not empty. Languages 0 and -1, and an
// empty English name, all give the Russian one. Every row is run through a weapon, a skin and a
// shop offer, so the three overloads of DisplayName cannot drift apart.
TEST_F(NamesTest, TheShownNameFollowsTheLanguageAndFallsBackToRussian) {
    const struct {
        int32_t local;
        const char* english;
        const char* shown;
    } cases[] = {{1, "PP-19 \"Hornet\"", "PP-19 \"Hornet\""},
                 {0, "PP-19 \"Hornet\"", "ПП-19 «Шершень»"},
                 {-1, "PP-19 \"Hornet\"", "ПП-19 «Шершень»"},
                 {1, "", "ПП-19 «Шершень»"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + " '" + c.english + "'");
        InterfaceLanguage::local = c.local;
        Weapon w;
        w.weaponName = "ПП-19 «Шершень»";
        w.weaponNameEn = c.english;
        EXPECT_EQ(DisplayName(w), c.shown);
        SkinContainer s;
        s.skinName = w.weaponName;
        s.skinNameEn = c.english;
        EXPECT_EQ(DisplayName(s), c.shown);
        ShopSkin offer;
        offer.name = w.weaponName;
        offer.nameEn = c.english;
        EXPECT_EQ(DisplayName(offer), c.shown);
    }
}

TEST_F(NamesTest, ACamouflageNameFollowsTheLanguageAndAnIndexOutsideTheListIsEmpty) {
    InterfaceLanguage::local = 0;
    EXPECT_EQ(KamoName(0), "Лесной");
    InterfaceLanguage::local = 1;
    EXPECT_EQ(KamoName(0), "Woodland");
    // The two nearest indexes outside the list are tried, one below the first and one past the
    // last. Both give an empty name and do not read beyond the list.
    EXPECT_EQ(KamoName(-1), "");
    EXPECT_EQ(KamoName(static_cast<int32_t>(KamoNames().size())), "");
}

}  // namespace
}  // namespace kravix
