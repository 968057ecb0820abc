#pragma once
// Counts the user-space instructions of a piece of work: with the CPU's counter through
// perf_event_open where the machine allows it, otherwise by running this same program again
// under callgrind, which then counts only the marked work.
#include <functional>
#include <optional>

namespace kravix::bench {

// True inside the callgrind run; the program then does its set-up, calls MeasureUnderCallgrind
// and exits.
bool UnderCallgrind();
void MeasureUnderCallgrind(const std::function<void()>& work);

// Instructions of `work`, or nothing when neither the counter nor valgrind is there.
// `childFlag` is the argument that starts the callgrind run of this program.
std::optional<long long> CountInstructions(const std::function<void()>& work,
                                           const char* childFlag);

}  // namespace kravix::bench
