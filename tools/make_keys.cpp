// Prints the key reference from the tables in the code:
//   make_keys [FILE...]
// writes it to each FILE, as Markdown (docs/keys.md) or, for a name ending
// in .txt, as plain text (docs/keys.txt, KEYS.txt in the package); with no
// FILE, the Markdown to standard output. A table row without a description
// is named on standard error, and nothing is written: the exit status is 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/keys/KeyReference.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char** argv) {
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
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::ofstream out(path, std::ios::binary);
        out << (EndsWith(path, ".txt") ? reference.text : reference.markdown);
        out.close();
        if (!out) {
            std::cerr << "make_keys: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
