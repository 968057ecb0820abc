#pragma once
// A program the test starts as a process of its own, its standard output read line by line
// without blocking. It is killed (SIGKILL) and reaped when the object goes, so no test leaves one
// running.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kravix::test {

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `args`; false (and nothing running) when it could not start.
    bool Start(const std::string& program, const std::vector<std::string>& args);
    // The next whole line it has printed, if one has come.
    std::optional<std::string> ReadLine();
    // Ends it at once, with no chance to say goodbye, and waits for it.
    void Kill();
    bool running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace kravix::test
