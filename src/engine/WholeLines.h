// A linewise yank or cut (yy, Y, dd, cc, 2yy, dj reaching the last line)
// whose lines end the document: the last line has no line break, so what the
// host copies of the line selection ends without one, and p or P would put
// it inside a line. WholeLinesAtTheEnd makes the clipboard hold whole lines
// all the same, ending in the document's line break; for a cut it also takes
// the line break before the lines, so no empty line is left where they were.
#pragma once

#include <string>

#include "engine/Primitives.h"
#include "port/HostPort.h"

namespace zandrel {

class Platform;

class WholeLinesAtTheEnd {
public:
    // A linewise command has selected the lines from `first` to `last` (last
    // may lie past the document's end; nothing is done when it lies before
    // first). When they reach the document's last line the selection goes on
    // to the document's end, so that line is in it whole whatever the host's
    // line steps did there; with `yanks` the selection is then looked at for
    // the clipboard.
    WholeLinesAtTheEnd(HostPort& port, std::int32_t first, std::int64_t last, bool yanks);

    // The selected lines include the document's last line without a line
    // break after it.
    bool ReachesTheEnd() const { return reaches_; }

    // Before a cut: the selection starts at the end of the line above the
    // lines (when there is one), so the cut takes that line's break too.
    void TakeTheLineBreakBefore();

    // After the host's copy or cut: the clipboard holds the selected lines
    // with a line break after the last one (and none before the first).
    // Once Taken, it leaves the clipboard alone.
    void FinishClipboard(Platform* platform) const;

    // The selected lines as FinishClipboard writes them; false when it
    // writes nothing (the lines do not reach the end, or were not read).
    bool Lines(std::u16string& lines) const;
    // The lines went elsewhere than the clipboard (a register of set vim).
    void Taken() { taken_ = true; }

private:
    HostPort& port_;
    bool reaches_ = false;
    bool known_ = false;       // the selected text was read
    bool breakBefore_ = false; // the text starts with the break of the line above
    bool taken_ = false;
    Position start_{0, 0};
    Position end_{0, 0};
    std::u16string text_;
    std::u16string lineBreak_;
};

} // namespace zandrel
