// Writes the bash completion of kalovira to the file given (installed as
// bash-completion/completions/kalovira).
#include "cli/bash_completion.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: make_completion AUSGABE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    kal::cli::writeBashCompletion(out);
    out.close();
    if (!out) {
        std::cerr << "Kann " << argv[1] << " nicht schreiben\n";
        return 1;
    }
    return 0;
}
