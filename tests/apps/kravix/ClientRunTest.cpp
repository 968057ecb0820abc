// The real client started headless on a data folder where something other than a file stands
// in a save file's place: it never hangs on it, names it in the log, and leaves it there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ClientResult {
    int status = -1;  // exit status; -1 when it had to be killed
    std::string log;
};

// Runs the client with a time limit, its standard error kept in a file.
ClientResult RunClient(const fs::path& dir, std::vector<std::string> args) {
    const fs::path logFile = dir.parent_path() / (dir.filename().string() + ".log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    args.insert(args.begin(), KRAVIX_CLIENT_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ClientResult run;
    const int rc = posix_spawn(&pid, KRAVIX_CLIENT_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    run.log.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(logFile);
    return run;
}

class ClientRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kravix-client-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<std::string> Args() const {
        return {"--headless", "--data-dir", dir_.string(), "--frames", "30"};
    }
    fs::path dir_;
};

TEST_F(ClientRun, AFifoOrFolderInASaveFilesPlaceDoesNotHangTheClient) {
    // A first run makes the profile.
    ASSERT_EQ(RunClient(dir_, Args()).status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "data.kravix"));
    fs::remove(dir_ / "data.kravix");
    ASSERT_EQ(mkfifo((dir_ / "data.kravix").c_str(), 0600), 0);
    fs::remove(dir_ / "set3.kravix");
    fs::create_directory(dir_ / "set3.kravix");

    const ClientResult run = RunClient(dir_, Args());
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("data.kravix: not a file"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("a FIFO, not a file"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("set3.kravix: not a file"), std::string::npos) << run.log;
    EXPECT_EQ(fs::status(dir_ / "data.kravix").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(dir_ / "set3.kravix"));
}

}  // namespace
