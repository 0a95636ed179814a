// What every window of the plug-in shares: the operating system's services,
// the key table built from the keyboard layout, the macro registers, the key
// mappings and their settings, the options :set sets, and the switches that
// comparison runs set. The plug-in owns one session and hands it to each
// engine it makes; a test builds a fresh one.
#pragma once

#include "engine/KeyTable.h"
#include "engine/Mappings.h"
#include "engine/Platform.h"
#include "engine/Registers.h"
#include "engine/VimOptions.h"

namespace zandrel {

struct EngineOptions {
    // Counted caret moves and replayed insertions go to their end in one host
    // move where the end can be worked out; off takes every single step.
    bool stepBatching = true;
    // The lines a key reads are kept while it is handled; off asks the host
    // each time.
    bool lineCache = true;
};

class Session {
public:
    // `platform` (not owned) may be null: then no key types a character and
    // the clipboard never opens.
    explicit Session(Platform* platform = nullptr) : platform_(platform) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Platform* platform() const { return platform_; }

    // The key table: the stored one, with the rows of the keys that type
    // characters on the platform's keyboard layout rebuilt by each engine.
    const KeyTable& keyTable() const { return keyTable_; }
    void RebuildKeyTable() { zandrel::RebuildKeyTable(keyTable_, platform_); }
    void ResetKeyTable() { keyTable_ = StoredKeyTable(); }
    KeyCode KeyCodeFor(unsigned vk, bool shift, bool ctrl) const {
        return zandrel::KeyCodeFor(keyTable_, vk, shift, ctrl);
    }

    EngineOptions options;
    MacroRegisters registers;
    MapSettings mappings;
    VimOptions vim;

private:
    Platform* platform_;
    KeyTable keyTable_ = StoredKeyTable();
};

} // namespace zandrel
