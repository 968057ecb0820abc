/*
 * Checks that the player's profile, loadouts and item lists survive on disk: what a first start
 * creates, what saving and loading keep, and what happens to swapped, interrupted or wrongly keyed
 * files. Most tests fill the shared gameData, save it through DataSaver, reset gameData and load
 * again, so that the values compared can only come from the files. The reset also sets the save
 * key anew, so those tests put the default key back before loading. Plain, ReadLoadout and ReadXml
 * look at the stored files without going through gameData.
 */
#include "game/profile/DataSaver.h"

#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/wait.h>

#include "ProfileFixture.h"
#include "engine/core/Log.h"
#include "game/profile/CareerStats.h"

namespace kravix {
namespace {

using ::testing::ElementsAreArray;

// Keeps the order of the entries, so comparing with kLoadoutKeys checks the order of the keys as
// well as their presence.
std::vector<std::string> LoadoutKeys(const Loadout& loadout) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : loadout.entries())
        keys.push_back(key);
    return keys;
}

// Also true for a loadout without entries, which is why the tests check the keys beside it.
bool AllZero(const Loadout& loadout) {
    for (const auto& [key, value] : loadout.entries())
        if (value != 0) return false;
    return true;
}

// Gives each key its own value, counting up from base in the order of kLoadoutKeys, so two mixed
// up fields would show. With base 7 the first key gets 7 and the eleventh 17.
void FillLoadout(Loadout& loadout, int32_t base) {
    int32_t v = base;
    for (auto key : kLoadoutKeys)
        loadout[key] = v++;
}

using DataSaverTest = ProfileTest;

TEST_F(DataSaverTest, FirstStartCreatesTheCompleteSet) {
    SetDeviceLanguage("ru");
    DataSaver saver;
    ASSERT_TRUE(saver.Load());

    std::vector<std::string> names;
    for (const auto& [name, state] : Snapshot())
        names.push_back(name);
    // The match is exact: an extra file fails the test just as a missing one does. Pistols and
    // knives have no skins file.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre(
                           "data.kravix", "set1.kravix", "set2.kravix", "set3.kravix",
                           "set4.kravix", "sht.xml", "med.xml", "eng.xml", "snip.xml", "pist.xml",
                           "knife.xml", "shtKamo.xml", "medKamo.xml", "engKamo.xml", "snipKamo.xml",
                           "pistKamo.xml", "knifeKamo.xml", "shtSkins.xml", "medSkins.xml",
                           "engSkins.xml", "snipSkins.xml", "kravix.xml", "stats.xml"));

    // Compared as whole text, so the names and order of the fields are fixed too. The final local
    // is 0 because the device speaks Russian.
    EXPECT_EQ(Plain("data.kravix"),
              "{\"_nikname\":\"\",\"_xp\":0,\"_rank\":1,\"_gameClass\":1,\"_vb\":50000,"
              "\"_kr\":5000,\"_cr\":100,\"_bonusDate\":\"\",\"local\":0}");
    EXPECT_EQ(Plain("set3.kravix"),
              "{\"setName\":\"eng\",\"_Osnov\":0,\"_OsnovKamo\":0,\"_OsnovW\":0,\"_Dop\":0,"
              "\"_DopKamo\":0,\"_DopW\":0,\"_Bb\":0,\"_BbKamo\":0,\"_BbW\":0,\"_skin\":0,"
              "\"_skinW\":0}");
    const char* classes[] = {"sht", "med", "eng", "snip"};
    // Loadouts count from 1 and the class array from 0, hence classes[n - 1].
    for (int n = 1; n <= 4; ++n) {
        auto record = ReadLoadout(n);
        EXPECT_EQ(record.setName, classes[n - 1]);
        EXPECT_THAT(record.values, ::testing::Each(0));
        EXPECT_THAT(LoadoutKeys(gameData::Set(n)), ElementsAreArray(kLoadoutKeys));
        EXPECT_TRUE(AllZero(gameData::Set(n)));
    }

    for (auto category : {"sht", "med", "eng", "snip", "pist", "knife"}) {
        std::string c = category;
        EXPECT_EQ(Plain(c + ".xml"), "<" + c +
                                         ">\n  <item id=\"0\">\n    <weapon>0</weapon>\n"
                                         "    <count>0</count>\n    <kamo1>0</kamo1>\n"
                                         "    <kamo2>0</kamo2>\n    <kamo3>0</kamo3>\n"
                                         "    <kamo4>0</kamo4>\n  </item>\n</" +
                                         c + ">\n");
        EXPECT_EQ(Plain(c + "Kamo.xml"), "<" + c + "Kamo />\n");
    }
    for (auto category : classes) {
        std::string c = category;
        EXPECT_EQ(Plain(c + "Skins.xml"), "<" + c +
                                              "Skins>\n  <item id=\"0\">\n    <skin>0</skin>\n"
                                              "    <count>0</count>\n  </item>\n</" +
                                              c + "Skins>\n");
    }
    EXPECT_EQ(Plain("kravix.xml"), "<boxes />\n");
    auto stats = ReadXml("stats");
    EXPECT_EQ(ReadCareerStats(stats), CareerStats{});
    // The kills group comes first and holds its own stat elements.
    EXPECT_STREQ(stats.child("stats").first_child().attribute("id").value(), "kills");

    EXPECT_EQ(gameData::nikname, "");
    EXPECT_EQ(gameData::vb, 50000);
    EXPECT_FALSE(gameData::bonusDate);
    EXPECT_EQ(gameData::local, 0);
}

TEST_F(DataSaverTest, LanguageFlagOfANewProfileComesFromTheDevice) {
    struct Case {
        const char* language;
        int32_t local;
    };
    for (auto c : {Case{"ru", 0}, Case{"uk", 0}, Case{"be", 0}, Case{"en", 1}, Case{"de", 1}}) {
        // The device language matters only when the profile is created, so the file has to go
        // before each case; an existing profile would keep its flag.
        std::filesystem::remove(File("data.kravix"));
        gameData::ResetToInitial();
        // The reset takes the key from KRAVIX_SAVE_KEY when that is set. Plain does not follow
        // gameData::k, so the file must be written with the default key.
        gameData::k = std::string(kDefaultSaveKey);
        SetDeviceLanguage(c.language);
        ASSERT_TRUE(DataSaver().Load());
        EXPECT_EQ(gameData::local, c.local) << c.language;
        // Every subsystem reads the same flag.
        EXPECT_EQ(InterfaceLanguage::local, c.local) << c.language;
        EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->local, c.local);
    }
}

TEST_F(DataSaverTest, SecondStartWritesNothing) {
    ASSERT_TRUE(DataSaver().Load());
    DataFile settings;
    settings.qualityLevel = 2;
    settings.fpsMax = 60;
    ASSERT_TRUE(SaveDataFile(settings));
    // Taken after the settings are saved, so the second start must leave that file untouched as
    // well.
    auto before = Snapshot();

    gameData::ResetToInitial();
    gameData::k = std::string(kDefaultSaveKey);
    DataSaver saver;
    std::optional<DataFile> applied;
    // Has to be set before Load, which hands over the stored settings through it.
    saver.applySettings = [&](const DataFile& d) { applied = d; };
    ASSERT_TRUE(saver.Load());
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(applied);
    EXPECT_EQ(*applied, settings);
}

TEST_F(DataSaverTest, SavedProfileAndLoadoutsLoadBack) {
    ASSERT_TRUE(DataSaver().Load());
    // Quotes and Cyrillic letters test the JSON escaping and the encoding; the negative and the
    // largest 32-bit amounts below must come back unclamped.
    gameData::nikname = "Волк \"1\"";
    gameData::xp = 3900;
    gameData::rank = 5;
    gameData::gameClass = 3;
    gameData::vb = 1;
    gameData::kr = -2;
    gameData::cr = 2147483647;
    gameData::bonusDate = "05.03.2024 14:07:09";
    gameData::local = 1;
    ASSERT_TRUE(DataSaver::Save());
    for (int n = 1; n <= 4; ++n) {
        // The bases 100, 200, 300 and 400 keep the four loadouts apart, so one loaded into
        // another's place would be noticed.
        FillLoadout(gameData::Set(n), n * 100);
        ASSERT_TRUE(DataSaver::SaveSet(n));
    }

    gameData::ResetToInitial();
    gameData::k = std::string(kDefaultSaveKey);
    ASSERT_TRUE(DataSaver().Load());
    EXPECT_EQ(gameData::nikname, "Волк \"1\"");
    EXPECT_EQ(gameData::xp, 3900);
    EXPECT_EQ(gameData::rank, 5);
    EXPECT_EQ(gameData::gameClass, 3);
    EXPECT_EQ(gameData::vb, 1);
    EXPECT_EQ(gameData::kr, -2);
    EXPECT_EQ(gameData::cr, 2147483647);
    EXPECT_EQ(gameData::bonusDate, "05.03.2024 14:07:09");
    EXPECT_EQ(gameData::local, 1);
    for (int n = 1; n <= 4; ++n) {
        Loadout expected;
        FillLoadout(expected, n * 100);
        EXPECT_EQ(gameData::Set(n), expected) << n;
    }
}

TEST_F(DataSaverTest, SwappedLoadoutFilesGiveZeros) {
    ASSERT_TRUE(DataSaver().Load());
    for (int n = 1; n <= 4; ++n) {
        FillLoadout(gameData::Set(n), n * 10);
        ASSERT_TRUE(DataSaver::SaveSet(n));
    }
    // Both files stay readable, but the setName inside no longer fits the file name: set1.kravix
    // now says "med". Load answers with zeros under the full list of keys instead of giving one
    // class the items of another.
    std::filesystem::rename(File("set1.kravix"), File("swap"));
    std::filesystem::rename(File("set2.kravix"), File("set1.kravix"));
    std::filesystem::rename(File("swap"), File("set2.kravix"));

    gameData::ResetToInitial();
    gameData::k = std::string(kDefaultSaveKey);
    ASSERT_TRUE(DataSaver().Load());
    for (int n : {1, 2}) {
        EXPECT_THAT(LoadoutKeys(gameData::Set(n)), ElementsAreArray(kLoadoutKeys));
        EXPECT_TRUE(AllZero(gameData::Set(n))) << n;
    }
    // Loadout 3 was filled from 3 * 10 and must not suffer from its neighbours.
    Loadout third;
    FillLoadout(third, 30);
    EXPECT_EQ(gameData::Set(3), third);
}

TEST_F(DataSaverTest, NewLoadoutFileStartsAtZeroWhateverTheDictionaryHolds) {
    FillLoadout(gameData::set2, 7);
    // The file does not exist yet, so this first save only creates it with zeros. The second one
    // writes what the dictionary holds.
    ASSERT_TRUE(DataSaver::SaveSet2());
    EXPECT_EQ(ReadLoadout(2).setName, "med");
    EXPECT_THAT(ReadLoadout(2).values, ::testing::Each(0));
    ASSERT_TRUE(DataSaver::SaveSet2());
    EXPECT_EQ(ReadLoadout(2).values[0], 7);
    EXPECT_EQ(ReadLoadout(2).values[10], 17);

    // Keys the dictionary lacks are written as 0.
    gameData::set4.clear();
    gameData::set4["skinW"] = 9;
    ASSERT_TRUE(DataSaver::SaveSet4());
    // Again the second save is the one that stores the 9; the first creates the file.
    ASSERT_TRUE(DataSaver::SaveSet4());
    EXPECT_EQ(ReadLoadout(4).values[10], 9);
    EXPECT_EQ(ReadLoadout(4).values[0], 0);
    // There are loadouts 1 to 4 only, and another number is refused by the return value.
    EXPECT_FALSE(DataSaver::SaveSet(5));
}

TEST_F(DataSaverTest, SaveDecidesUndecidedLanguageWithoutSettingIt) {
    SetDeviceLanguage("be");
    gameData::local = -1;
    ASSERT_TRUE(DataSaver::Save());
    EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->local, 0);
    // The file got 0 for the Belarusian device while the flag in memory stays undecided at -1.
    // Once the flag is 1, it wins over the device language.
    EXPECT_EQ(gameData::local, -1);
    gameData::local = 1;
    ASSERT_TRUE(DataSaver::Save());
    EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->local, 1);
}

// The game dies after the new profile reached its temporary file, before the rename.
TEST_F(DataSaverTest, InterruptedSaveLeavesTheOldProfile) {
    ASSERT_TRUE(DataSaver().Load());
    gameData::vb = 777;
    ASSERT_TRUE(DataSaver::Save());
    std::string old = RawBytes("data.kravix");

    DataSaver newer;
    newer._vb = 1;
    // Sealed with the same key as the real profile, so the staged file would load if it were ever
    // taken for it; _vb tells them apart, 1 against 777.
    auto cipher = SealText(DataSaver::ProfileToJson(newer), gameData::k);
    ASSERT_TRUE(cipher);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child stops after staging, as a game that dies before the rename would. _exit skips the
    // exit handlers and leaves the parent's buffered output alone, and its code tells whether the
    // staging worked.
    if (child == 0) _exit(StageFile(DataSaver::DataPath("data.kravix"), *cipher) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed staging would leave the old profile in place as well, so the test must know that
    // the child did its part.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(RawBytes("data.kravix"), old);
    // Counts the temporaries in the profile folder; adding the comparison adds 1 for each .tmp
    // file.
    auto temps = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            n += entry.path().extension() == ".tmp";
        return n;
    };
    EXPECT_EQ(temps(), 1u);

    gameData::ResetToInitial();
    gameData::k = std::string(kDefaultSaveKey);
    ASSERT_TRUE(DataSaver().Load());
    // The old value comes back even though the newer temporary lies beside the profile.
    EXPECT_EQ(gameData::vb, 777);
    gameData::vb = 778;
    ASSERT_TRUE(DataSaver::Save());
    EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->_vb, 778);
    // The dead process's temporary went with the save.
    EXPECT_EQ(temps(), 0u);
}

TEST_F(DataSaverTest, KeyIsASetting) {
    const char* old = getenv("KRAVIX_SAVE_KEY");
    // Copied because the setenv calls below may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    setenv("KRAVIX_SAVE_KEY", "0123456789abcdef0123456789abcdef", 1);
    gameData::ResetToInitial();
    EXPECT_EQ(gameData::k, "0123456789abcdef0123456789abcdef");
    setenv("KRAVIX_SAVE_KEY", "", 1);
    // An empty variable counts as not set.
    EXPECT_EQ(SaveKeySetting(), kDefaultSaveKey);
    // The variable belongs to the whole test process, so its earlier state is restored, including
    // the case of not being set at all.
    if (old)
        setenv("KRAVIX_SAVE_KEY", saved.c_str(), 1);
    else
        unsetenv("KRAVIX_SAVE_KEY");

    // Files written with another key are readable with that key only.
    gameData::k = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(DataSaver().Load());
    // Plain cannot read a file written with the other key and returns an empty text, while
    // loadJsonFile follows gameData::k. The 12 characters compared below are the opening brace and
    // the first field's name.
    EXPECT_EQ(Plain("data.kravix"), "");
    EXPECT_EQ(DataSaver::loadJsonFile("data.kravix").value_or("").substr(0, 12), "{\"_nikname\":");
}

TEST_F(DataSaverTest, KeyOfWrongLengthWritesNothing) {
    gameData::k = "too short";
    Log::Capture log;
    // The key has 9 characters instead of 32, so the save fails before a file is created and logs
    // the path with the reason.
    EXPECT_FALSE(DataSaver::Save());
    EXPECT_FALSE(std::filesystem::exists(File("data.kravix")));
    EXPECT_TRUE(log.Contains("cannot save " + File("data.kravix").string() +
                             ": the save key is not 32 bytes long"));
}

TEST_F(DataSaverTest, XmlFilesGetTheirExtension) {
    pugi::xml_document doc;
    ASSERT_TRUE(
        XmlFromText("<boxes><box id=\"gold\"><bonus>1</bonus><count>3</count></box></boxes>", doc));
    ASSERT_TRUE(DataSaver::saveXmlFile("kravix", doc));
    EXPECT_TRUE(std::filesystem::exists(File("kravix.xml")));
    // Loading takes the same bare name as saving and adds .xml itself. A file that does not exist
    // gives no value.
    EXPECT_EQ(DataSaver::loadXmlFile("kravix"), XmlToText(doc));
    EXPECT_FALSE(DataSaver::loadXmlFile("missing"));
}

TEST_F(DataSaverTest, EnvelopeRefusesEmptyArguments) {
    std::vector<uint8_t> key(AsBytes(kDefaultSaveKey).begin(), AsBytes(kDefaultSaveKey).end());
    std::vector<uint8_t> iv(16, 0);
    // Each refusal must be an invalid_argument whose text is exactly the name of the empty
    // argument. A call that returns normally is reported as a failure.
    auto expectRefused = [](auto call, const char* name) {
        try {
            call();
            ADD_FAILURE() << "no error for " << name;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), name);
        }
    };
    expectRefused([&] { DataSaver::EncryptStringToBytes_Aes("", key, iv); }, "plainText");
    expectRefused([&] { DataSaver::EncryptStringToBytes_Aes("x", {}, iv); }, "Key");
    expectRefused([&] { DataSaver::EncryptStringToBytes_Aes("x", key, {}); }, "IV");
    expectRefused([&] { DataSaver::DecryptStringFromBytes_Aes({}, key, iv); }, "cipherText");
    auto cipher = DataSaver::EncryptStringToBytes_Aes("Волк", key, iv);
    expectRefused([&] { DataSaver::DecryptStringFromBytes_Aes(cipher, {}, iv); }, "Key");
    expectRefused([&] { DataSaver::DecryptStringFromBytes_Aes(cipher, key, {}); }, "IV");

    // The four Cyrillic letters take 8 bytes in UTF-8, which padding fills up to one 16-byte AES
    // block.
    EXPECT_EQ(cipher.size(), 16u);
    EXPECT_EQ(DataSaver::DecryptStringFromBytes_Aes(cipher, key, iv), "Волк");
    std::vector<uint8_t> otherKey = key;
    // Changing a single bit of the key is enough to get no text back instead of a garbled one.
    otherKey[0] ^= 1;
    EXPECT_FALSE(DataSaver::DecryptStringFromBytes_Aes(cipher, otherKey, iv));
}

}  // namespace
}  // namespace kravix
