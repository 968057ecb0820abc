/*
 * Runs the save tool in-process on a temporary folder that DataSaver has just filled, and checks
 * its exit code, its two output streams and the bytes left on disk. Run feeds a command through
 * string streams, while Raw and DataSaver look at the files from outside the tool. The tests
 * expect 0 for success, 2 for bad arguments or refused text, and 1 when a file or folder cannot be
 * read, written or shown whole.
 */
#include "apps/kravix-save/SaveTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/io/Envelope.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test a folder and a profile of its own. The data path, the language and gameData are
// process-wide, so they are set afresh before each test, and the path and language are cleared
// after it.
class SaveTool : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kravix-save-XXXXXX").string();
        // mkdtemp replaces the X's inside templ itself, so the folder's name is known only after
        // this call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        SetPersistentDataPath(dir_);
        SetDeviceLanguage("en");
        // gameData outlives a test, so values loaded by an earlier one would otherwise still be
        // there. The key is set before Load, which already works with the files.
        gameData::ResetToInitial();
        gameData::k = std::string(kDefaultSaveKey);
        // Load on the empty folder also creates the save files that the tests then read, such as
        // data.kravix, sht.xml and stats.xml. It makes no settings.kravix, which the show test
        // relies on.
        ASSERT_TRUE(DataSaver().Load());
    }
    void TearDown() override {
        SetPersistentDataPath({});
        SetDeviceLanguage("");
        fs::remove_all(dir_);
    }
    int Run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        // Both streams are emptied first, so they hold the output of the last run only; a test
        // that needs an earlier output must copy it.
        out_.str("");
        err_.str("");
        return RunSaveTool(args, in, out_, err_);
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // The bytes as they are on disk, still encrypted. A missing file gives an empty string.
    std::string Raw(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(SaveTool, DecryptPrintsTheText) {
    EXPECT_EQ(Run({"decrypt", Path("data.kravix")}), 0);
    // An exact match: decrypt adds nothing to the text, not even a line end.
    EXPECT_EQ(out_.str(), *DataSaver::loadJsonFile("data.kravix"));
    EXPECT_EQ(Run({"decrypt", Path("kravix.xml")}), 0);
    EXPECT_EQ(out_.str(), "<boxes />\n");
}

TEST_F(SaveTool, EncryptWritesWhatTheGameReads) {
    const std::string profile =
        "{\"_nikname\":\"Волк\",\"_xp\":120,\"_rank\":2,\"_gameClass\":2,\"_vb\":1,\"_kr\":2,"
        "\"_cr\":3,\"_bonusDate\":\"\",\"local\":0}";
    // The input starts with a UTF-8 byte order mark, as some editors write it. The next check
    // expects the stored text without it.
    EXPECT_EQ(Run({"encrypt", Path("data.kravix")}, "\xEF\xBB\xBF" + profile), 0) << err_.str();
    EXPECT_EQ(DataSaver::loadJsonFile("data.kravix"), profile);
    // The new profile shows up in gameData only after another Load; the one in SetUp left the
    // nickname empty.
    ASSERT_TRUE(DataSaver().Load());
    EXPECT_EQ(gameData::nikname, "Волк");
    EXPECT_EQ(gameData::rank, 2);

    const std::string weapons =
        "<sht><item id=\"0\"><weapon>2</weapon><count>1</count><kamo1>0</kamo1><kamo2>1</kamo2>"
        "<kamo3>0</kamo3><kamo4>0</kamo4></item></sht>";
    // The tool takes the whole file name, loadXmlFile the name without its extension.
    EXPECT_EQ(Run({"encrypt", Path("sht.xml")}, weapons), 0) << err_.str();
    EXPECT_EQ(DataSaver::loadXmlFile("sht"), weapons);
}

TEST_F(SaveTool, EncryptRefusesTextTheGameWouldNotReadAndKeepsTheFile) {
    struct Case {
        const char* file;
        const char* text;
    };
    // In turn: JSON cut short, empty text, a string where a number belongs (twice, around an array
    // in place of the object), an unclosed element, the root of another file, a wrong root, and
    // two roots in one document.
    for (auto c : {Case{"data.kravix", "{\"_xp\":"}, Case{"data.kravix", ""},
                   Case{"data.kravix", "{\"_xp\":\"many\"}"}, Case{"set2.kravix", "[]"},
                   Case{"settings.kravix", "{\"fpsMax\":\"60\"}"}, Case{"sht.xml", "<sht>"},
                   Case{"sht.xml", "<med/>"}, Case{"kravix.xml", "<box/>"},
                   Case{"stats.xml", "<stats/><stats/>"}}) {
        SCOPED_TRACE(std::string(c.file) + " <- " + c.text);
        std::string before = Raw(c.file);
        EXPECT_EQ(Run({"encrypt", Path(c.file)}, c.text), 2);
        EXPECT_THAT(err_.str(), HasSubstr("is left as it was"));
        EXPECT_EQ(Raw(c.file), before);
    }
}

// Each file takes only its own record: every field, of its type, nothing else; the refusal says
// what is wrong.
TEST_F(SaveTool, EncryptRefusesAnotherRecordWithTheReason) {
    // Both fragments lack one member on purpose, \"local\" here and \"setName\" below, so that a
    // case can leave it out, spoil it or complete the record.
    const std::string profile =
        "\"_nikname\":\"a\",\"_xp\":1,\"_rank\":1,\"_gameClass\":1,\"_vb\":1,\"_kr\":1,\"_cr\":1,"
        "\"_bonusDate\":\"\"";
    // The last member with its comma, from the comma to the final 0, is 11 characters long; the
    // set3 case cuts off exactly that to lose \"_skinW\".
    const std::string loadout =
        "\"_Osnov\":0,\"_OsnovKamo\":0,\"_OsnovW\":0,\"_Dop\":0,\"_DopKamo\":0,\"_DopW\":0,"
        "\"_Bb\":0,\"_BbKamo\":0,\"_BbW\":0,\"_skin\":0,\"_skinW\":0";
    struct Case {
        const char* file;
        std::string text;
        const char* reason;
    };
    // 4294967296 is 2 to the power of 32: cut to 32 bits it would become a harmless 0, so the
    // range has to be checked before narrowing. The \"extra\" case has every profile member, which
    // leaves the unknown one as the only fault. The set2 case is a full loadout that merely names
    // the wrong class for its file.
    const Case cases[] = {
        {"data.kravix", "{}", "member \"_nikname\" is missing"},
        {"data.kravix", "{" + profile + "}", "member \"local\" is missing"},
        {"data.kravix", "{" + profile + ",\"local\":\"0\"}",
         "member \"local\" is \"0\", not an int32"},
        {"data.kravix", "{" + profile + ",\"local\":4294967296}",
         "member \"local\" is 4294967296, not an int32"},
        {"data.kravix", "{" + profile + ",\"local\":0,\"extra\":1}",
         "member \"extra\" is not part of the record"},
        {"data.kravix", "{\"setName\":\"sht\"," + loadout + "}", "member \"_nikname\" is missing"},
        {"set1.kravix", "{" + profile + ",\"local\":0}", "member \"setName\" is missing"},
        {"set2.kravix", "{\"setName\":\"sht\"," + loadout + "}",
         "setName is \"sht\", but set2.kravix holds the loadout of \"med\""},
        {"set3.kravix", "{\"setName\":\"eng\"," + loadout.substr(0, loadout.size() - 11) + "}",
         "member \"_skinW\" is missing"},
        {"settings.kravix", "{\"fpsMax\":60}", "member \"fire1Pos\" is missing"},
        {"sht.xml", "<sht><item id=\"0\"><weapon>x</weapon></item></sht>",
         "<item id=\"0\"> <weapon> is \"x\", not a number"},
        {"sht.xml", "<sht><item id=\"0\"/><item id=\"0\"/></sht>", "the id is used twice"},
        {"pist.xml",
         "<pist><item id=\"0\"><weapon>1</weapon><count>t</count><kamo1>0</kamo1></item></pist>",
         "time-limited but has no readable <day>"},
        {"medSkins.xml", "<medSkins><thing/></medSkins>", "only <item> belongs there"},
        {"engKamo.xml", "<engKamo><weapon id=\"a\"/></engKamo>", "needs a numeric id"},
        {"kravix.xml", "<boxes><box id=\"b\"><bonus>2</bonus></box></boxes>",
         "<bonus> must be 0 or 1"},
        {"stats.xml", "<stats><stat id=\"kills\"/></stats>", "has no <stat id=\"killsAll\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " <- " + c.text);
        std::string before = Raw(c.file);
        EXPECT_EQ(Run({"encrypt", Path(c.file)}, c.text), 2);
        // The reason need only be part of the message, and the unchanged bytes below show that the
        // refusal came before any write.
        EXPECT_THAT(err_.str(), HasSubstr(c.reason));
        EXPECT_THAT(err_.str(), HasSubstr("is left as it was"));
        EXPECT_EQ(Raw(c.file), before);
    }

    // What the game itself writes is always taken back.
    for (const char* file : {"data.kravix", "set4.kravix", "sht.xml", "snipSkins.xml",
                             "knifeKamo.xml", "kravix.xml", "stats.xml"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(Run({"decrypt", Path(file)}), 0);
        // Copied because the next Run empties out_.
        const std::string text = out_.str();
        EXPECT_EQ(Run({"encrypt", Path(file)}, text), 0) << err_.str();
    }
}

TEST_F(SaveTool, UnreadableFilesFail) {
    EXPECT_EQ(Run({"decrypt", Path("missing.kravix")}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot read"));
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(dir_ / "plain.kravix") << "{\"not\":\"encrypted\"}";
    EXPECT_EQ(Run({"decrypt", Path("plain.kravix")}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("does not decrypt with the save key"));
    // The parent folders do not exist and encrypt does not create them. The code is 1 for the
    // failed write, not the 2 that {} gets for data.kravix.
    EXPECT_EQ(Run({"encrypt", (dir_ / "no" / "such" / "x.kravix").string()}, "{}"), 1);
    EXPECT_THAT(err_.str(), HasSubstr("cannot write"));
}

TEST_F(SaveTool, ShowPrintsTheWholeProfile) {
    EXPECT_EQ(Run({"show", dir_.string()}), 0) << err_.str();
    std::string out = out_.str();
    for (const char* part :
         {"== data.kravix\n{\n  \"_nikname\": \"\",", "\"setName\": \"snip\"",
          "== settings.kravix: none", "== knifeKamo.xml\n<knifeKamo />", "== snipSkins.xml",
          "== kravix.xml\n<boxes />", "<stat id=\"addBr\">0</stat>"})
        EXPECT_THAT(out, HasSubstr(part));
    // A missing settings.kravix is listed as \"none\" without a complaint or a failing code,
    // unlike the missing stats.xml in the next test.
    EXPECT_TRUE(err_.str().empty());

    // The data folder setting is the default folder of show.
    EXPECT_EQ(Run({"--data-dir", dir_.string(), "show"}), 0);
    EXPECT_EQ(out_.str(), out);
}

TEST_F(SaveTool, ShowReportsDamagedFilesAndShowsTheRest) {
    // Read before the stream below opens, since trunc empties the file at once.
    std::string raw = Raw("med.xml");
    std::ofstream(dir_ / "med.xml", std::ios::binary | std::ios::trunc) << raw.substr(0, 17);
    fs::remove(dir_ / "stats.xml");
    EXPECT_EQ(Run({"show", dir_.string()}), 1);
    EXPECT_THAT(out_.str(), HasSubstr("== med.xml: unreadable"));
    EXPECT_THAT(out_.str(), HasSubstr("== stats.xml: none"));
    // knife.xml must still be printed, so one damaged file does not end the listing.
    EXPECT_THAT(out_.str(), HasSubstr("== knife.xml\n<knife>"));
    EXPECT_THAT(err_.str(), HasSubstr("med.xml: does not decrypt with the save key"));
    EXPECT_THAT(err_.str(), HasSubstr("stats.xml is missing"));
}

TEST_F(SaveTool, BadArgumentsExplainUsage) {
    // No command, a missing file, one argument too many, an unknown command, and an option without
    // its value.
    for (auto args :
         {std::vector<std::string>{}, std::vector<std::string>{"decrypt"},
          std::vector<std::string>{"encrypt", "a", "b"}, std::vector<std::string>{"rm", "-rf"},
          std::vector<std::string>{"show", "--data-dir"}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_THAT(err_.str(), HasSubstr("usage: kravix-save"));
    }
    // The command line itself is fine here, so the code is 1 and not the 2 of a usage error.
    EXPECT_EQ(Run({"show", (dir_ / "nothing-here").string()}), 1);
    EXPECT_THAT(err_.str(), HasSubstr("is not a folder"));
}

}  // namespace
}  // namespace kravix
