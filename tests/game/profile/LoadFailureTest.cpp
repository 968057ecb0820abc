// Damaged save files: the start-up load refuses them and overwrites nothing.
#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "ProfileFixture.h"
#include "engine/core/Log.h"
#include "game/profile/DataFile.h"
#include "game/profile/SaveDamage.h"

namespace kravix {
namespace {

// One way to spoil a save file. apply is a plain function pointer, which the captureless lambdas
// of kDamages convert to, so an entry carries no state and its result depends on the good bytes it
// is given.
struct Damage {
    const char* name;
    // Turns a good file's bytes into damaged ones.
    std::string (*apply)(const std::string& good);
    SaveDamage expected;
};

// Seals text under a key of the caller's choice. With the default key the file opens and its
// content is what fails; with another key it does not open at all.
std::string EncryptedWith(std::string_view key, std::string_view text) {
    auto cipher = SealText(text, key);
    return std::string(cipher->begin(), cipher->end());
}

// Flips a single bit and keeps the length, so the content is wrong but the size is not. at has to
// be below the size. The string comes in by value, which leaves the caller's good bytes alone.
std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
}

// The expected value tells how far the load gets. A length that leaves a 16-byte block incomplete,
// such as the 9 bytes of plain text, is Truncated, and so is an empty file. Whole blocks that do
// not open are CannotDecrypt. Text that opens but is no valid record is WrongRecord: a flip in the
// first block still opens, one in the last byte does not.
const Damage kDamages[] = {
    {"other key",
     [](const std::string& good) {
         // Seals the same text again under another key, so the record stays valid and the key is
         // the one thing wrong.
         std::string text = OpenText(AsBytes(good), kDefaultSaveKey);
         return EncryptedWith("AqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm", text);
     },
     SaveDamage::CannotDecrypt},
    {"truncated by a byte", [](const std::string& good) { return good.substr(0, good.size() - 1); },
     SaveDamage::Truncated},
    {"truncated by a block",
     [](const std::string& good) { return good.substr(0, good.size() - 16); },
     SaveDamage::CannotDecrypt},
    {"empty file", [](const std::string&) { return std::string(); }, SaveDamage::Truncated},
    {"plain text", [](const std::string&) { return std::string("{\"_xp\":5}"); },
     SaveDamage::Truncated},
    {"flipped in the first block", [](const std::string& good) { return Flipped(good, 3); },
     SaveDamage::WrongRecord},
    {"flipped in the last byte",
     [](const std::string& good) { return Flipped(good, good.size() - 1); },
     SaveDamage::CannotDecrypt},
    {"not JSON", [](const std::string&) { return EncryptedWith(kDefaultSaveKey, "<sht></sht>"); },
     SaveDamage::WrongRecord},
    {"member of the wrong type",
     [](const std::string&) {
         // One text spoils both kinds of record: a profile fails on _xp, a string here, and a
         // loadout on setName, a number here. So the entry serves data.kravix and the set files
         // alike.
         return EncryptedWith(kDefaultSaveKey, "{\"_xp\":\"5\",\"setName\":7}");
     },
     SaveDamage::WrongRecord},
};

class LoadFailure : public ProfileTest, public ::testing::WithParamInterface<const char*> {};

// The first load fills the empty folder with default files, and the bytes of the file under test
// become the good version. Each damage starts from those bytes, not from the previous damage, and
// the other files stay whole, so one entry in damaged is expected.
TEST_P(LoadFailure, DamagedProfileOrLoadoutFailsNamesTheFileAndIsKept) {
    const std::string file = GetParam();
    ASSERT_TRUE(DataSaver().Load());
    const std::string good = RawBytes(file);
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const std::string bad = damage.apply(good);
        WriteRaw(file, bad);
        gameData::ResetToInitial();
        gameData::k = std::string(kDefaultSaveKey);
        // A marker that differs from the 50000 of a fresh profile: had the failed load taken over
        // a profile or gone back to defaults, 123 would be gone.
        gameData::vb = 123;
        Log::Capture log;
        DataSaver saver;
        EXPECT_FALSE(saver.Load());
        EXPECT_EQ(log.Count("error"), 1u);
        ASSERT_EQ(saver.damaged.size(), 1u);
        EXPECT_EQ(saver.damaged[0].name, file);
        EXPECT_EQ(saver.damaged[0].damage, damage.expected);
        // The error has to open with the file and the reason, such as "set1.kravix: " followed by
        // the text of DamageReason. Comparing just the beginning leaves room for details after it.
        const std::string line = file + ": " + std::string(DamageReason(damage.expected));
        bool named = false;
        for (const auto& l : log.lines())
            named = named || (l.level == LogLevel::Error && l.text.starts_with(line));
        EXPECT_TRUE(named) << line;
        // An absent file is filled with defaults by the load; a damaged one has to keep its bytes.
        EXPECT_EQ(RawBytes(file), bad);
        EXPECT_EQ(gameData::vb, 123);
        // set1 stays empty even when another file is the damaged one, so the whole set1.kravix was
        // not taken over either.
        EXPECT_TRUE(gameData::set1.empty());
    }
    // The counter-check: with the good bytes back the same load succeeds, so the failures above
    // came from the bytes alone.
    WriteRaw(file, good);
    EXPECT_TRUE(DataSaver().Load());
}

// A folder, a FIFO or a link to nothing in a save file's place: named, never opened for
// reading (the FIFO would block), kept.
TEST_P(LoadFailure, SomethingElseInTheFilesPlaceIsNamedWithoutBlocking) {
    const std::string file = GetParam();
    ASSERT_TRUE(DataSaver().Load());
    struct Case {
        const char* what;
        // Returns void because ASSERT_EQ, used in the FIFO case, leaves its function with a bare
        // return.
        void (*make)(const std::filesystem::path&);
        SaveDamage expected;
    };
    const Case cases[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         SaveDamage::NotAFile},
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         SaveDamage::NotAFile},
        {"link to nothing",
         [](const std::filesystem::path& p) {
             // The link is created although its target does not exist. Following it finds nothing,
             // hence Missing, yet the load still has to report it instead of filling in defaults.
             std::filesystem::create_symlink("/nonexistent-kravix/none", p);
         },
         SaveDamage::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // On the first pass this removes the file written by the load. Later it clears what a
        // timed-out case left behind, since continue skips the removal at the end of the loop;
        // removing nothing is no error.
        std::filesystem::remove(File(file));
        c.make(File(file));
        // The load runs on its own thread so that a blocking open shows up as a timeout instead of
        // hanging the test. The saver lives inside the task, so its list is returned by copy.
        auto load = std::async(std::launch::async, [] {
            Log::Capture log;
            DataSaver saver;
            bool ok = saver.Load();
            return std::pair(ok, saver.damaged);
        });
        // Opening the FIFO for writing lets a reader stuck in open go on, and closing it at once
        // gives that reader end of file. Without this the test would still hang, because the
        // destructor of a future from std::async waits for its task.
        if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ::close(::open(File(file).c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the load blocked";
            continue;
        }
        auto [ok, damaged] = load.get();
        EXPECT_FALSE(ok);
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0].name, file);
        EXPECT_EQ(damaged[0].damage, c.expected);
        // symlink_status looks at the link itself, where status would follow it to the missing
        // target. A regular file here would mean that defaults had replaced the object.
        EXPECT_TRUE(std::filesystem::symlink_status(File(file)).type() !=
                    std::filesystem::file_type::regular);
        std::filesystem::remove(File(file));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure,
                         ::testing::Values("data.kravix", "set1.kravix", "set2.kravix",
                                           "set3.kravix", "set4.kravix"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the dot: "data.kravix" becomes "data".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

using LoadRepair = ProfileTest;

TEST_F(LoadRepair, EveryDamagedFileIsNamedAtOnce) {
    ASSERT_TRUE(DataSaver().Load());
    // 20 bytes are one block and 4 bytes of the next, hence Truncated.
    WriteRaw("data.kravix", RawBytes("data.kravix").substr(0, 20));
    // Sealed with the right key, so it opens and parses; the array in place of an object is what
    // gets refused. The load goes on after the first bad file and lists both, the profile first.
    WritePlain("set3.kravix", "[3]");
    DataSaver saver;
    Log::Capture log;
    EXPECT_FALSE(saver.Load());
    ASSERT_EQ(saver.damaged.size(), 2u);
    EXPECT_EQ(saver.damaged[0].name, "data.kravix");
    EXPECT_EQ(saver.damaged[0].damage, SaveDamage::Truncated);
    EXPECT_EQ(saver.damaged[1].name, "set3.kravix");
    EXPECT_EQ(saver.damaged[1].damage, SaveDamage::WrongRecord);
    EXPECT_EQ(saver.damaged[1].detail, "not a JSON object");
}

// The damaged files go aside byte for byte under dated names; only they are rewritten, and the
// next load reads.
TEST_F(LoadRepair, ResetMovesOnlyTheDamagedFilesAsideAndWritesTheirDefaults) {
    ASSERT_TRUE(DataSaver().Load());
    // A saved value other than the default 50000, so that the check after the reset can tell
    // defaults from the old profile.
    gameData::vb = 4242;
    ASSERT_TRUE(DataSaver::Save());
    gameData::set1["osnov"] = 3;
    ASSERT_TRUE(DataSaver::SaveSet1());
    const std::string badProfile = RawBytes("data.kravix").substr(0, 40);
    WriteRaw("data.kravix", badProfile);
    // A flip near the start still opens, so the two files are damaged in different ways: this one
    // is a wrong record, the 40-byte profile a truncated file.
    const std::string badSet = Flipped(RawBytes("set2.kravix"), 2);
    WriteRaw("set2.kravix", badSet);
    // Taken after the damage is in place and before the load. The comparison below then covers
    // inodes and times too, so even a rewrite with the same bytes would be noticed.
    auto before = Snapshot();

    DataSaver saver;
    ASSERT_FALSE(saver.Load());
    ASSERT_EQ(saver.damaged.size(), 2u);
    EXPECT_EQ(Snapshot(), before);
    std::string error;
    auto reset = DataSaver::ResetDamaged(saver.damaged, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(reset.size(), 2u);
    // In the order of saver.damaged, which the result of ResetDamaged is expected to keep.
    const std::pair<const char*, const std::string*> expected[] = {{"data.kravix", &badProfile},
                                                                   {"set2.kravix", &badSet}};
    for (size_t i = 0; i < reset.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(reset[i].name, expected[i].first);
        ASSERT_TRUE(reset[i].copy);
        EXPECT_EQ(reset[i].copy->parent_path(), dir_);
        const std::string copy = reset[i].copy->filename().string();
        // The copy's name is the file's name, a date that begins with the century, and the ending:
        // "data.kravix.20", more digits, then ".damaged".
        EXPECT_TRUE(copy.starts_with(std::string(expected[i].first) + ".20")) << copy;
        EXPECT_TRUE(copy.ends_with(".damaged")) << copy;
        EXPECT_EQ(RawBytes(copy), *expected[i].second);
    }
    // Everything else is as it was.
    auto after = Snapshot();
    for (const auto& [name, state] : before) {
        if (name == "data.kravix" || name == "set2.kravix") continue;
        // If a file had vanished, after[name] would add an empty state with inode 0, and the
        // comparison would fail as it should.
        EXPECT_EQ(after[name], state) << name;
    }

    // Clears the values still in memory, so that those checked next can only have come from the
    // files.
    gameData::ResetToInitial();
    gameData::k = std::string(kDefaultSaveKey);
    ASSERT_TRUE(DataSaver().Load());
    // The profile is back to its default and the saved 4242 is gone, while the 3 in set1, whose
    // file was whole, survives.
    EXPECT_EQ(gameData::vb, 50000);
    EXPECT_EQ(gameData::set1["osnov"], 3);
    EXPECT_EQ(ReadLoadout(2).setName, "med");

    // A second reset of the same name the same second does not overwrite the first copy.
    WriteRaw("data.kravix", "again");
    DataSaver again;
    ASSERT_FALSE(again.Load());
    auto second = DataSaver::ResetDamaged(again.damaged);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].copy, reset[0].copy);
    EXPECT_EQ(RawBytes(reset[0].copy->filename().string()), badProfile);
    EXPECT_EQ(RawBytes(second[0].copy->filename().string()), "again");
}

// Nothing but the files of the start-up load is ever moved, whatever the list holds.
TEST_F(LoadRepair, ResetRefusesOtherFiles) {
    ASSERT_TRUE(DataSaver().Load());
    const std::string stats = RawBytes("stats.xml");
    // A file the game does use, an absolute path, and a path that ends in a name the reset accepts
    // on its own. The last one shows that the whole name is compared, not just its final part.
    const DamagedFile others[] = {{"stats.xml", SaveDamage::WrongRecord, {}},
                                  {(dir_ / "sht.xml").string(), SaveDamage::Truncated, {}},
                                  {"../data.kravix", SaveDamage::Truncated, {}}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        std::string error;
        // Passed one at a time as a span over a single element, so that each name has to be
        // refused by itself.
        EXPECT_TRUE(DataSaver::ResetDamaged(std::span(&other, 1), &error).empty());
        EXPECT_NE(error.find("not a file the game resets"), std::string::npos) << error;
    }
    EXPECT_EQ(RawBytes("stats.xml"), stats);
    EXPECT_TRUE(std::filesystem::exists(File("sht.xml")));
}

// A failed load leaves nothing behind that would spoil the next one: with the bytes restored, a
// new DataSaver reads them and its list stays empty.
TEST_F(LoadRepair, RetryReadsTheFileOnceItIsWholeAgain) {
    ASSERT_TRUE(DataSaver().Load());
    const std::string good = RawBytes("set4.kravix");
    WriteRaw("set4.kravix", good.substr(0, 5));
    EXPECT_FALSE(DataSaver().Load());
    WriteRaw("set4.kravix", good);
    DataSaver saver;
    EXPECT_TRUE(saver.Load());
    EXPECT_TRUE(saver.damaged.empty());
}

TEST_F(LoadRepair, AFifoIsMovedAsideByTheReset) {
    ASSERT_TRUE(DataSaver().Load());
    std::filesystem::remove(File("set1.kravix"));
    ASSERT_EQ(mkfifo(File("set1.kravix").c_str(), 0600), 0);
    DataSaver saver;
    ASSERT_FALSE(saver.Load());
    auto reset = DataSaver::ResetDamaged(saver.damaged);
    ASSERT_EQ(reset.size(), 1u);
    ASSERT_TRUE(reset[0].copy);
    // The type is checked instead of the bytes, since reading a FIFO without a writer would block.
    // That the copy is still a FIFO shows the object itself was moved, not its content copied.
    EXPECT_EQ(std::filesystem::status(*reset[0].copy).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(DataSaver().Load());
}

using LoadSettings = ProfileTest;

// Damaged settings never block the game: the engine keeps its defaults and the file is kept
// until the first settings save, which moves it aside as a dated copy first.
TEST_F(LoadSettings, DamagedSettingsAreSkippedKeptAndMovedAsideByTheFirstSave) {
    ASSERT_TRUE(DataSaver().Load());
    // Seven raw bytes make no whole block; the other two open with the right key but hold an array
    // and a member of the wrong type.
    const std::string bads[] = {std::string("garbage"), EncryptedWith(kDefaultSaveKey, "[1]"),
                                EncryptedWith(kDefaultSaveKey, "{\"fpsMax\":true}")};
    const SaveDamage expected[] = {SaveDamage::Truncated, SaveDamage::WrongRecord,
                                   SaveDamage::WrongRecord};
    for (size_t i = 0; i < std::size(bads); ++i) {
        SCOPED_TRACE(i);
        const std::string& bad = bads[i];
        WriteRaw("settings.kravix", bad);
        DataSaver saver;
        bool applied = false;
        saver.applySettings = [&](const DataFile&) { applied = true; };
        Log::Capture log;
        EXPECT_TRUE(saver.Load());
        EXPECT_FALSE(applied);
        // Settings damage is reported in damagedSettings and not in damaged, which keeps it out of
        // the list that ResetDamaged is given, and it is not logged as an error.
        EXPECT_TRUE(saver.damaged.empty());
        ASSERT_TRUE(saver.damagedSettings);
        EXPECT_EQ(saver.damagedSettings->damage, expected[i]);
        EXPECT_EQ(RawBytes("settings.kravix"), bad);
        EXPECT_EQ(log.Count("error"), 0u);

        DataFile mine;
        mine.fpsMax = 30;
        ASSERT_TRUE(SaveDataFile(mine));
        EXPECT_EQ(LoadDataFile(), mine);
        size_t copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("settings.kravix.") || !name.ends_with(".damaged")) continue;
            // A copy counts when it holds exactly the damaged bytes. Copies are deleted as they
            // are found, so the next round starts from none.
            if (RawBytes(name) == bad) ++copies;
            std::filesystem::remove(entry.path());
        }
        EXPECT_EQ(copies, 1u);
        // A good file is simply replaced.
        ASSERT_TRUE(SaveDataFile(DataFile{}));
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".damaged"));
    }
}

// Runs on an empty folder: the load succeeds and does not create settings.kravix, and
// applySettings is not called with defaults.
TEST_F(LoadSettings, MissingSettingsAreNotAnError) {
    DataSaver saver;
    bool applied = false;
    saver.applySettings = [&](const DataFile&) { applied = true; };
    EXPECT_TRUE(saver.Load());
    EXPECT_FALSE(applied);
    EXPECT_FALSE(saver.damagedSettings);
    EXPECT_FALSE(std::filesystem::exists(File("settings.kravix")));
}

using ConcurrentSaves = ProfileTest;

// Two saves at once, over and over, with a reader alongside: every save succeeds, and the
// reader always finds one whole profile or the other.
TEST_F(ConcurrentSaves, AReaderNeverSeesAnEmptyOrDamagedProfile) {
    ASSERT_TRUE(DataSaver().Load());
    DataSaver a, b;
    // 300 characters against one give the two texts very different lengths, so a file mixed from
    // both, or cut short, would match neither.
    a._nikname = std::string(300, 'a');
    a._vb = 1;
    b._nikname = "b";
    b._vb = 2;
    const std::string textA = DataSaver::ProfileToJson(a), textB = DataSaver::ProfileToJson(b);
    // Written before the threads start, so that the reader's first read already finds one of the
    // two texts and not the default profile.
    ASSERT_TRUE(DataSaver::saveJsonFile("data.kravix", textA));
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0}, bad{0}, reads{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 150; ++i)
            if (!DataSaver::saveJsonFile("data.kravix", text)) ++failed;
    };
    // Reads until stop is set. The texts are const and the counters atomic, so the threads share
    // them without a lock.
    std::thread reader([&] {
        while (!stop) {
            SaveText read = ReadSaveText("data.kravix");
            if (read.damage || (read.text != textA && read.text != textB)) ++bad;
            ++reads;
        }
    });
    std::thread w1(writer, std::cref(textA)), w2(writer, std::cref(textB));
    w1.join();
    w2.join();
    // Set once both writers are done, which keeps the reader running alongside all 300 saves. The
    // counters are read after the last join, when they no longer change.
    stop = true;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(bad, 0);
    // Without a single read, bad would be 0 and prove nothing.
    EXPECT_GT(reads, 0);
    // No temporary file of a save may be left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_TRUE(DataSaver().Load());
}

}  // namespace
}  // namespace kravix
