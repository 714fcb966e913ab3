// Writes the manual page of kalovira to the file given (installed as kalovira.1).
#include "cli/man_page.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: make_manpage AUSGABE.1\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    kal::cli::writeManPage(out);
    out.close();
    if (!out) {
        std::cerr << "Kann " << argv[1] << " nicht schreiben\n";
        return 1;
    }
    return 0;
}
