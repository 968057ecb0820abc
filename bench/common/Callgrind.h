#pragma once
// Instruction counts of measured parts under valgrind's callgrind. The machines these figures come
// from have no hardware counter, and callgrind counts the same on every run: the program runs
// itself again under callgrind with kCallgrindChild, the child brackets each part with
// MeasurePart, and the parent reads each part's total from the dumps.
#include <functional>
#include <map>
#include <string>

namespace kravix::bench {

inline constexpr const char* kCallgrindChild = "--callgrind-child";

// True when the program was started as the callgrind child.
bool IsCallgrindChild(int argc, char** argv);

// In the child: counts `iterations` runs of `part` and dumps the count under `name`.
void MeasurePart(const char* name, int iterations, const std::function<void()>& part);

// Runs this program as the callgrind child and returns each part's instructions per iteration,
// by name; empty, with a line on stderr, when valgrind did not run.
std::map<std::string, double> RunPartsUnderCallgrind();

// Prints each of `names` found in `parts` as an instruction figure.
void PrintInstructionFigures(const std::map<std::string, double>& parts,
                             std::initializer_list<const char*> names);

}  // namespace kravix::bench
