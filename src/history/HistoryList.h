// The most-recently-used lists of the find box and the command-line box: one
// list per box, kept in the box's drop-down list and saved as a binary value
// in the host's profile (history/HistoryValue.h) through the frame's port.
// Portable: the box is reached through HistoryBox, which the plug-in
// implements on a combo box and the native tests on a plain list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/HistoryValue.h"
#include "port/HostPort.h"
#include "settings/ProfileStore.h"

namespace zandrel::history {

// An editable box with a drop-down list, as a history list uses it.
class HistoryBox {
public:
    virtual ~HistoryBox() = default;
    // The edit field's text; SetText replaces it.
    virtual std::u16string Text() = 0;
    virtual void SetText(const std::u16string& text) = 0;
    // The list's items, from the top.
    virtual std::size_t Count() = 0;
    virtual std::u16string Item(std::size_t index) = 0;
    virtual void Insert(std::size_t index, const std::u16string& text) = 0;
    virtual void Append(const std::u16string& text) = 0;
    virtual void Remove(std::size_t index) = 0;
    // Empties the list and sets the box up: the Down arrow opens the list,
    // and the edit field takes at most `units` characters.
    virtual void Reset(std::size_t units) = 0;
    // Opens the list wide enough for the widest of these items.
    virtual void FitListTo(const std::vector<std::u16string>& items) = 0;
    // Selects the whole edit text (typing then replaces it), or puts the
    // caret at its end with nothing selected.
    virtual void SelectText(bool whole) = 0;
};

// Where a list is stored: scope, section (empty: none) and value name.
struct HistoryKey {
    std::uint32_t scope = 0;
    std::u16string section;
    std::u16string name;
};

class HistoryList {
public:
    HistoryList(HostPort& port, HistoryKey key) : port_(port), key_(std::move(key)) {}

    // Sets the box up and fills its list from the stored value, newest
    // first; the newest entry goes into the edit field. A missing or damaged
    // value leaves the list empty.
    void Load(HistoryBox& box);

    // Puts the box's text at the top of its list (once: an equal entry below
    // goes), saves the list and returns the text. An empty text is not added
    // but the list is still saved. A stored value that could not be read is
    // read again first and kept below the box's entries; while it still
    // cannot be read it is not written over.
    std::u16string Add(HistoryBox& box);

private:
    // Reads the stored value (decoded into `stored` when read).
    settings::BinaryRead ReadStored(DecodedHistory& stored);
    // Reads the stored value that Load could not and puts its entries below
    // `items` and the box's; false while it still cannot be read.
    bool TakeInStored(HistoryBox& box, std::vector<std::u16string>& items);

    HostPort& port_;
    HistoryKey key_;
    bool loaded_ = false; // the stored value has been read, or there is none
};

} // namespace zandrel::history
