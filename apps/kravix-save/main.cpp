/*
 * Passes the arguments and standard streams to RunSaveTool and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "apps/kravix-save/SaveTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kravix::RunSaveTool(args, std::cin, std::cout, std::cerr);
}
