#include "cli/cli.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    kal::cli::Args args(argv + 1, argv + argc);
    kal::cli::Io io{std::cout, std::cerr, std::cin, isatty(0) == 1, isatty(2) == 1};
    int rc = kal::cli::run(args, io);
    std::cout.flush();
    return rc;
}
