// Bot processes start only from a real runner with values it can take, and end with their owner.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/bots/launch/BotLauncher.h"

namespace kravix {
namespace {

// The tests drive Launch with a BotLaunch and check both its result and the text it leaves in the
// error string. The first covers refusals, where no process may be left running under the room's
// name. The second writes a small shell script to act as the runner, launches it, and follows the
// process by the pid the script writes to a file. The launcher sits in an inner scope there, so
// that its destruction happens between the two looks at that pid.
TEST(BotLauncher, RefusesAMissingRunnerAndValuesItCannotPass) {
    BotLauncher none("/nonexistent/kravix-bot");
    BotLaunch l;
    l.port = 5055;
    l.room = "room";
    std::string error;
    EXPECT_FALSE(none.Launch(l, error));
    EXPECT_NE(error.find("no bot runner"), std::string::npos) << error;

    // This runner exists, so the refusals below can only come from the values.
    BotLauncher sh("/bin/true");
    struct Case {
        std::string room;
        int count;
        uint16_t port;
        const char* says;
    };
    // Each row spoils one value and keeps the others valid. A room of 65 characters is already too
    // long, and a zero count and a zero port share one message.
    const Case bad[] = {
        {"", 1, 5055, "name"},
        {std::string(65, 'a'), 1, 5055, "name"},
        {"line\nbreak", 1, 5055, "name"},
        {"room", 0, 5055, "no bots"},
        {"room", 1, 0, "no bots"},
    };
    for (const Case& c : bad) {
        l.room = c.room;
        l.count = c.count;
        l.port = c.port;
        error.clear();
        EXPECT_FALSE(sh.Launch(l, error)) << c.room;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(sh.Running(c.room));
    }
}

// A stand-in runner that lives until it is told to stop: the launcher ends it with itself.
TEST(BotLauncher, EndsItsProcessesWithItself) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kravix-launch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path runner = dir / "runner";
    const std::filesystem::path mark = dir / "ran";
    {
        std::ofstream f(runner);
        // The shell writes its own pid, and exec keeps that pid for sleep, so the number read back
        // belongs to the process that stays alive.
        f << "#!/bin/sh\necho $$ \"$@\" > " << mark.string() << "\nexec sleep 30\n";
    }
    std::filesystem::permissions(runner, std::filesystem::perms::owner_all);
    pid_t pid = 0;
    {
        BotLauncher launcher(runner);
        BotLaunch l;
        l.port = 5055;
        l.room = "room; rm -rf /";
        l.count = 3;
        std::string error;
        ASSERT_TRUE(launcher.Launch(l, error)) << error;
        EXPECT_TRUE(launcher.Running(l.room));
        for (int i = 0; i < 200 && !std::filesystem::exists(mark); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(mark);
        in >> pid;
        std::string args;
        std::getline(in, args);
        // One argument, never a shell's command.
        EXPECT_NE(args.find("--room room; rm -rf / --count 3"), std::string::npos) << args;
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::kill(pid, 0), 0) << "it runs while its launcher lives";
    }
    // Signal 0 only asks whether the pid exists. A child that has ended but was not waited for
    // would still answer, so the launcher has to reap it too.
    EXPECT_NE(::kill(pid, 0), 0) << "it has ended with its launcher";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kravix
