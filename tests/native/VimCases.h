// Tables of keys whose meaning set vim changes: each case's document after
// its keys with set vim on, and without it (the classic meaning), side by
// side.
#pragma once

#include <vector>

#include "TestHost.h"

namespace zandrel::testing {

struct VimCase {
    const char16_t* doc; // the caret marked '|'
    const char16_t* keys;
    const char* vim;
    const char* classic; // nullptr: not looked at
};

class VimCasesTest : public EngineTest {
protected:
    // Types each case's keys on its document with set vim on and then off
    // and checks the document's text. Each case starts with `clipboard`
    // on the clipboard, when set.
    void CheckVimAndClassic(const std::vector<VimCase>& cases) {
        for (const bool vim : {true, false}) {
            for (const VimCase& c : cases) {
                if (!vim && !c.classic) continue;
                SCOPED_TRACE(Utf8(c.doc) + "  +  " + Utf8(c.keys) + (vim ? " (set vim)" : ""));
                session.vim.vim = vim;
                Start(c.doc);
                if (clipboard) host.memoryClipboard()->SetText(clipboard);
                Type(c.keys);
                EXPECT_EQ(Utf8(host.Text()), vim ? c.vim : c.classic);
            }
        }
        session.vim.vim = false;
    }
    const char16_t* clipboard = nullptr;
};

} // namespace zandrel::testing
