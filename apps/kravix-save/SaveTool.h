#pragma once
// kravix-save: reads and writes the game's encrypted save files with the game's own code.
#include <iosfwd>
#include <span>
#include <string>

namespace kravix {

// Runs one command line (without the program name); returns the exit status: 0 done, 1 a file
// could not be read or written, 2 bad arguments.
int RunSaveTool(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err);

}  // namespace kravix
