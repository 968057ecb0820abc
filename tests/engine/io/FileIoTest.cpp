#include "engine/io/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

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
    // The names in the folder that are temporaries of a write.
    std::vector<std::string> Temps() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename());
        return names;
    }
    fs::path dir_;
};

TEST_F(FileIo, WriteReplacesWholeFileAndReadsBack) {
    auto target = dir_ / "data.kravix";
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("first, and longer")));
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("second")));
    EXPECT_EQ(Text(target), "second");
    EXPECT_EQ(ReadFileBytes(target), Bytes("second"));
    EXPECT_TRUE(Temps().empty());
    ASSERT_TRUE(WriteFileAtomic(target, {}));
    EXPECT_EQ(ReadFileBytes(target), Bytes(""));
}

// A process that dies after writing the temporary file but before the rename.
TEST_F(FileIo, InterruptedWriteLeavesOldFileIntact) {
    auto target = dir_ / "set1.kravix";
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("old content")));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto staged = StageFile(target, Bytes("new"));
        _exit(staged && staged->temp.parent_path() == target.parent_path() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Text(target), "old content");
    auto left = Temps();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Text(dir_ / left[0]), "new");

    // The next write leaves the target whole and clears what the dead process left.
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("next")));
    EXPECT_EQ(Text(target), "next");
    EXPECT_TRUE(Temps().empty());
}

// A write still under way in this process is not taken for a leftover by another write.
TEST_F(FileIo, StagedWriteOfALiveProcessIsKept) {
    auto target = dir_ / "data.kravix";
    auto staged = StageFile(target, Bytes("staged"));
    ASSERT_TRUE(staged);
    ASSERT_TRUE(WriteFileAtomic(target, Bytes("other")));
    EXPECT_EQ(Text(staged->temp), "staged");
    ASSERT_TRUE(CommitFile(*staged));
    EXPECT_EQ(Text(target), "staged");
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
    EXPECT_TRUE(Temps().empty());
}

// Whatever is in a file's place is looked at before it is read: nothing blocks, and each kind
// is named.
TEST_F(FileIo, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    struct Case {
        fs::path path;
        ReadFailure failure;
        const char* reason;
    };
    for (const auto& c : {Case{dir_ / "fifo", ReadFailure::NotAFile, "a FIFO"},
                          Case{dir_ / "folder", ReadFailure::NotAFile, "a folder"},
                          Case{"/dev/zero", ReadFailure::NotAFile, "a device"},
                          Case{"/dev/null", ReadFailure::NotAFile, "a device"},
                          Case{dir_ / "none", ReadFailure::Missing, "cannot open"}}) {
        SCOPED_TRACE(c.path.string());
        auto read = std::async(std::launch::async, [&] {
            std::string error;
            ReadFailure failure{};
            bool ok = ReadFileBytes(c.path, &error, &failure).has_value();
            return std::tuple(ok, error, failure);
        });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Lets a reader stuck on the FIFO go, so that the test fails instead of hanging.
            ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
            ADD_FAILURE() << "the read blocked";
            continue;
        }
        auto [ok, error, failure] = read.get();
        EXPECT_FALSE(ok);
        EXPECT_EQ(failure, c.failure);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(FileIo, ReadsStopAtTheSizeBound) {
    auto target = dir_ / "big";
    ASSERT_TRUE(WriteFileAtomic(target, std::vector<uint8_t>(100, 'x')));
    ReadFailure failure{};
    std::string error;
    EXPECT_FALSE(ReadFileBytes(target, &error, &failure, 99));
    EXPECT_EQ(failure, ReadFailure::TooLarge);
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(target, nullptr, nullptr, 100)->size(), 100u);
}

// Two writers replace the same file over and over while a reader reads it: both writers
// succeed every time and the reader only ever sees one whole content or the other.
TEST_F(FileIo, ConcurrentWritesNeverShowAPartialFile) {
    auto target = dir_ / "data.kravix";
    const std::vector<uint8_t> a(5000, 'a'), b(7000, 'b');
    ASSERT_TRUE(WriteFileAtomic(target, a));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0}, bad{0}, reads{0};
    auto writer = [&](const std::vector<uint8_t>& bytes) {
        for (int i = 0; i < 200; ++i)
            if (!WriteFileAtomic(target, bytes)) ++failures;
    };
    std::thread reader([&] {
        while (!stop) {
            auto got = ReadFileBytes(target);
            if (!got || (*got != a && *got != b)) ++bad;
            ++reads;
        }
    });
    std::thread w1(writer, std::cref(a)), w2(writer, std::cref(b));
    w1.join();
    w2.join();
    stop = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad, 0);
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(Temps().empty());
}

// A file put aside keeps its bytes under a dated name next to it and never lands on another.
TEST_F(FileIo, MoveAsideKeepsTheFileUnderANewDatedName) {
    auto target = dir_ / "data.kravix";
    std::vector<fs::path> copies;
    for (const char* content : {"first", "second", "third"}) {
        ASSERT_TRUE(WriteFileAtomic(target, Bytes(content)));
        std::string error;
        auto aside = MoveAside(target, "damaged", &error);
        ASSERT_TRUE(aside) << error;
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(aside->parent_path(), dir_);
        const std::string name = aside->filename().string();
        EXPECT_TRUE(name.starts_with("data.kravix.20")) << name;
        EXPECT_TRUE(name.ends_with(".damaged")) << name;
        EXPECT_EQ(Text(*aside), content);
        copies.push_back(*aside);
    }
    // Within one second the names still differ and the earlier copies are whole.
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_NE(copies[1], copies[2]);
    EXPECT_EQ(Text(copies[0]), "first");

    std::string error;
    EXPECT_FALSE(MoveAside(dir_ / "none", "damaged", &error));
    EXPECT_NE(error.find("cannot move aside"), std::string::npos) << error;
}

}  // namespace
}  // namespace kravix
