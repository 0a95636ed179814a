// What the key reference (docs/keys.md) says about the rows of the key and
// command tables: each row carries a KeyDoc beside its handler, and the file
// that holds a table lists its rows with a Describe function. The reference
// is printed from these lists by tools/keys (make_keys), and a test fails when
// docs/keys.md differs from what they give or when a row has no description.
//
// Adding a row to a table: give it its KeyDoc ({"what it does", flags}), then
// run build/native/make_keys docs/keys.md.
#pragma once

#include <string>
#include <vector>

#include "notation/KeyCodes.h"

namespace zandrel {

enum KeyDocFlags : unsigned {
    kDocCount = 1u << 0, // a count changes what the key does
};

// One line of what a row's key does (lower case, no full stop), and its
// flags. A row whose `what` is null is undocumented: the reference test
// names it and fails.
struct KeyDoc {
    const char* what = nullptr;
    unsigned flags = 0;
};

// Where a key works.
enum KeyDocModes : unsigned {
    kInNormal = 1u << 0,
    kInVisual = 1u << 1,
    kAfterOperator = 1u << 2, // gives an operator its range (d, c, y, <, >)
    kInInsert = 1u << 3,
    kInReplace = 1u << 4,
    kInCommandLine = 1u << 5, // typed into the bar's command-line box
    kInFindBar = 1u << 6,     // the find toolbar and its boxes
};

// One row of a table, as the reference shows it.
struct DocRow {
    const char* table = "";           // the table that holds the row, for complaints
    std::vector<std::u16string> keys; // each as typed, in the replay notation ("dw", "<C-r>", ":w")
    const char* label = nullptr;      // the name of the button the row is, or null
    std::vector<KeyCode> codes;       // the key codes of `keys` that name engine keys
    unsigned modes = 0;
    KeyDoc doc;
    bool repeats = false; // '.' repeats what the key did
    bool vimOnly = false; // the key's meaning under set vim only (it may have another without)
};

using DocRows = std::vector<DocRow>;

// A key code in the replay notation: "w", "<C-r>", "<S-Left>", "<lt>",
// "<bar>", "<BS>", "<CR>", "<Space>".
std::u16string KeyNotation(KeyCode code);

// The row of one engine key: its name, its code, where it works, its
// description and whether '.' repeats it.
DocRow KeyRow(const char* table, KeyCode key, unsigned modes, const KeyDoc& doc, bool repeats);

// The rows of the engine's tables, in table order.
void DescribeMotions(DocRows& out);
void DescribeCommands(DocRows& out);
void DescribeOperators(DocRows& out);
void DescribeInsertKeys(DocRows& out);
void DescribeVimInsertKeys(DocRows& out);
void DescribeTextObjects(DocRows& out);
void DescribeMacroKeys(DocRows& out);

} // namespace zandrel
