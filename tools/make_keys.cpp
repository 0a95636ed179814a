// Prints the key reference (docs/keys.md) from the tables in the code:
//   make_keys [FILE]
// writes it to FILE (or standard output). A table row without a description
// is named on standard error, and nothing is written: the exit status is 1.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/keys/KeyReference.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: make_keys [FILE]\n";
        return 2;
    }
    const zandrel::keys::Reference reference = zandrel::keys::BuildReference();
    if (!reference.problems.empty()) {
        for (const std::string& problem : reference.problems)
            std::cerr << "make_keys: " << problem << "\n";
        std::cerr << "make_keys: " << reference.problems.size()
                  << " table rows cannot be shown; nothing written\n";
        return 1;
    }
    if (argc == 1) {
        std::cout << reference.markdown;
        return std::cout.good() ? 0 : 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << reference.markdown;
    out.close();
    if (!out) {
        std::cerr << "make_keys: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
