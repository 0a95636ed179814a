// The key reference, docs/keys.md, printed from the rows the tables describe
// (notation/KeyDoc.h): the engine's motion, command, operator, two-key and
// insert-mode tables, the ex commands and the find toolbar.
#pragma once

#include <string>
#include <vector>

#include "notation/KeyDoc.h"

namespace zandrel::keys {

// One part of the reference: a heading, a paragraph, and the rows of one or
// more tables.
struct Section {
    const char* title;
    const char* intro;
    DocRows rows;
};

// The parts of the reference, from the tables the build links.
std::vector<Section> CollectSections();

struct Reference {
    std::string markdown; // docs/keys.md
    // The same as plain text for Notepad (docs/keys.txt, KEYS.txt in the
    // package): lines of at most 78 characters, no Markdown.
    std::string text;
    // Rows the reference cannot show: without a description, with one of
    // more than one line, or listed twice in their table. Each names the
    // table and the keys.
    std::vector<std::string> problems;
};

Reference RenderReference(const std::vector<Section>& sections);

// The reference of the tables the build links.
inline Reference BuildReference() {
    return RenderReference(CollectSections());
}

} // namespace zandrel::keys
