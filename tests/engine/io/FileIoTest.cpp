#include "engine/io/FileIo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace kravix {
namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kravix-fileio-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
    static std::string Text(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(FileIo, WriteReplacesWholeFileAndReadsBack) {
    auto target = dir_ / "data.kravix";
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("first, and longer")));
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("second")));
    EXPECT_EQ(Text(target), "second");
    EXPECT_EQ(ReadFileBytes(target), Bytes("second"));
    EXPECT_FALSE(fs::exists(dir_ / "data.kravix.tmp"));
    ASSERT_TRUE(WriteFileAtomic(target, {}));
    EXPECT_EQ(ReadFileBytes(target), Bytes(""));
}

// A process that dies after writing the temporary file but before the rename.
TEST_F(FileIo, InterruptedWriteLeavesOldFileIntact) {
    auto target = dir_ / "set1.kravix";
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("old content")));
    auto staged = StageFile(target, Bytes("new"));
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->temp.parent_path(), target.parent_path());
    EXPECT_EQ(Text(target), "old content");
    EXPECT_EQ(Text(staged->temp), "new");

    // The next start writes over the leftover temporary without trouble.
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("next")));
    EXPECT_EQ(Text(target), "next");
    EXPECT_FALSE(fs::exists(staged->temp));
}

TEST_F(FileIo, CommitMovesStagedContentInPlace) {
    auto target = dir_ / "stats.xml";
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("old")));
    auto staged = StageFile(target, Bytes("new"));
    ASSERT_TRUE(staged);
    ASSERT_TRUE(CommitFile(*staged));
    EXPECT_EQ(Text(target), "new");
    EXPECT_FALSE(fs::exists(staged->temp));
}

TEST_F(FileIo, FailuresAreReportedAndTouchNothing) {
    std::string error;
    EXPECT_FALSE(ReadFileBytes(dir_ / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(ReadFileBytes(dir_, &error));

    EXPECT_FALSE(WriteFileAtomic(dir_ / "no-such-folder" / "f", Bytes("x"), &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);

    // A folder in the way of the target cannot be replaced; it stays as it was.
    fs::create_directory(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "inside") << "keep";
    EXPECT_FALSE(WriteFileAtomic(dir_ / "taken", Bytes("x"), &error));
    EXPECT_EQ(Text(dir_ / "taken" / "inside"), "keep");
    EXPECT_FALSE(fs::exists(dir_ / "taken.tmp"));
}

}  // namespace
}  // namespace kravix
