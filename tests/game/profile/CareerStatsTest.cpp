/*
 * Checks how a finished match is added to the career statistics XML and how the totals are read
 * back. The first tests work on documents in memory, built by NewStatsDocument or from text, and
 * pass them through AddMatch and ReadCareerStats. The StatsFile tests go through the stored file
 * instead and need DataSaver().Load() first, since a match is never added to a file that does not
 * exist. SampleMatch supplies the same match to all of them.
 */
#include "game/profile/CareerStats.h"

#include "ProfileFixture.h"
#include "engine/core/Log.h"

namespace kravix {
namespace {

MatchStats SampleMatch() {
    MatchStats m;
    m.kills = 12;
    m.killsInHead = 4;
    m.killsInSlide = 1;
    m.killsMina = 2;
    m.death = 7;
    m.countRes = 3;
    m.countAddHp = 250;
    m.countAddBr = 100;
    m.bombSetupCount = 1;
    m.bombDeactCount = 2;
    m.bombExpCount = 1;
    m.won = true;
    return m;
}

TEST(CareerStats, MatchAddsByIdToEveryValue) {
    pugi::xml_document doc;
    NewStatsDocument(doc);
    AddMatch(doc, SampleMatch());
    // Differs from the first match only in the result and the kills, so kills give 12 + 1 = 13,
    // the other sums double and each match counts once, as a win or as a loss.
    MatchStats lost = SampleMatch();
    lost.won = false;
    lost.kills = 1;
    AddMatch(doc, lost);
    CareerStats s = ReadCareerStats(doc);
    EXPECT_EQ(s.killsAll, 13);
    EXPECT_EQ(s.killsInHead, 8);
    EXPECT_EQ(s.killsInSlide, 2);
    EXPECT_EQ(s.killsMina, 4);
    EXPECT_EQ(s.death, 14);
    EXPECT_EQ(s.pvpWin, 1);
    EXPECT_EQ(s.pvpLose, 1);
    EXPECT_EQ(s.resCount, 6);
    EXPECT_EQ(s.bombSetup, 2);
    EXPECT_EQ(s.bombDeact, 4);
    EXPECT_EQ(s.bombActivate, 2);
    EXPECT_EQ(s.addHp, 500);
    EXPECT_EQ(s.addBr, 200);
    EXPECT_STREQ(doc.child("stats").find_child_by_attribute("stat", "id", "addHp").text().get(),
                 "500");
}

TEST(CareerStats, ValuesAreFoundByIdAndMissingOnesCountZero) {
    pugi::xml_document doc;
    // Covers a value that is no number, which reads as 0, a padded number inside the kills group,
    // and a total placed outside that group.
    ASSERT_TRUE(
        XmlFromText("<stats><stat id=\"death\">5</stat><stat id=\"pvpWin\">x</stat>"
                    "<stat id=\"kills\"><stat id=\"killsMina\"> 3 </stat></stat>"
                    "<stat id=\"killsAll\">99</stat></stats>",
                    doc));
    CareerStats s = ReadCareerStats(doc);
    EXPECT_EQ(s.death, 5);
    EXPECT_EQ(s.pvpWin, 0);
    EXPECT_EQ(s.killsMina, 3);
    // "killsAll" counts only inside the kills group.
    EXPECT_EQ(s.killsAll, 0);
    EXPECT_EQ(s.addBr, 0);

    AddMatch(doc, SampleMatch());
    s = ReadCareerStats(doc);
    EXPECT_EQ(s.death, 12);
    EXPECT_EQ(s.pvpWin, 1);
    EXPECT_EQ(s.killsMina, 5);
    // The document has no addBr element and adding does not create one, so the match's 100 is
    // dropped. The unreadable pvpWin, by contrast, counts on from 0 to 1.
    EXPECT_EQ(s.addBr, 0);
}

TEST(CareerStats, SumsSaturateInsteadOfWrapping) {
    pugi::xml_document doc;
    NewStatsDocument(doc);
    // 2147483600 + 250 passes the 32-bit maximum by 203, so the sum stays at the maximum.
    doc.child("stats").find_child_by_attribute("stat", "id", "addHp").text().set("2147483600");
    AddMatch(doc, SampleMatch());
    EXPECT_EQ(ReadCareerStats(doc).addHp, 2147483647);
}

using StatsFile = ProfileTest;

TEST_F(StatsFile, MatchEndUpdatesTheFile) {
    ASSERT_TRUE(DataSaver().Load());
    ASSERT_TRUE(AddMatchToStats(SampleMatch()));
    ASSERT_TRUE(AddMatchToStats(SampleMatch()));
    auto s = LoadCareerStats();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->killsAll, 24);
    EXPECT_EQ(s->pvpWin, 2);
    EXPECT_EQ(s->pvpLose, 0);
    EXPECT_EQ(ReadCareerStats(ReadXml("stats")), *s);
}

TEST_F(StatsFile, UnreadableFileIsLeftAlone) {
    ASSERT_TRUE(DataSaver().Load());
    // Two kinds of damage: a file cut to 32 bytes, and an intact file whose root is boxes instead
    // of stats.
    for (std::string bad : {RawBytes("stats.xml").substr(0, 32), RawBytes("kravix.xml")}) {
        WriteRaw("stats.xml", bad);
        Log::Capture log;
        EXPECT_FALSE(AddMatchToStats(SampleMatch()));
        EXPECT_FALSE(LoadCareerStats());
        // One error from each of the two calls; the capture is new in every round.
        EXPECT_EQ(log.Count("error"), 2u);
        EXPECT_EQ(RawBytes("stats.xml"), bad);
    }
    std::filesystem::remove(File("stats.xml"));
    EXPECT_FALSE(AddMatchToStats(SampleMatch()));
    EXPECT_FALSE(std::filesystem::exists(File("stats.xml")));
}

}  // namespace
}  // namespace kravix
