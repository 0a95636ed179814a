#include "engine/WholeLines.h"

#include "engine/Platform.h"

namespace zandrel {

using namespace host;

namespace {

// The line-break characters that end a line's text as ReadLineText reads it.
std::u16string BreakOf(const std::u16string& line) {
    std::size_t end = line.size();
    while (end > 0 && line[end - 1] == u'\0')
        --end;
    std::size_t start = end;
    while (start > 0 && (line[start - 1] == u'\r' || line[start - 1] == u'\n'))
        --start;
    return line.substr(start, end - start);
}

// One line break at the start of a text (CR LF, LF or CR).
std::size_t LeadingBreak(const std::u16string& text) {
    if (text.compare(0, 2, u"\r\n") == 0) return 2;
    return !text.empty() && (text[0] == u'\r' || text[0] == u'\n') ? 1 : 0;
}

} // namespace

WholeLinesAtTheEnd::WholeLinesAtTheEnd(HostPort& port, std::int32_t first, std::int64_t last, bool yanks)
    : port_(port) {
    if (last < first) return;
    const std::int32_t lines = GetLineCount(port, kTextPosition);
    if (lines <= 0 || last < lines - 1) return;
    port.ExecuteCommand(cmd::ExtendDocumentEnd);
    if (!yanks) return;
    start_ = GetSelectionStart(port);
    end_ = GetSelectionEnd(port);
    // Whole lines start at a line's start; they end the document when the
    // selection ends at the end of its last line (a selection that ends at
    // column 0 of a later line ends with a line break).
    if (start_.column != 0 || end_.line != lines - 1) return;
    if (end_.column == 0 && end_.line > start_.line) return;
    if (end_.column != GetLineLength(port, end_.line)) return;
    reaches_ = true;

    // The document's line break: the one of the line above the last. Lines
    // put later must end in a line feed to be put as lines; a document of
    // one line, or of lone CRs, gets CR LF.
    std::u16string above;
    if (end_.line > 0 && ReadLineText(port, end_.line - 1, above) > 0) lineBreak_ = BreakOf(above);
    if (lineBreak_.find(u'\n') == std::u16string::npos) lineBreak_ = u"\r\n";

    // What the host copies: the selected text (an empty last line selects
    // nothing, and the host then copies nothing).
    known_ = start_ == end_ || GetSelectedText(port, text_) > 0;
}

void WholeLinesAtTheEnd::TakeTheLineBreakBefore() {
    if (!reaches_ || start_.line <= 0) return;
    const std::int32_t above = start_.line - 1;
    const std::int32_t length = GetLineLength(port_, above);
    if (length < 0) return;
    SetCaret(port_, Position{length, above}, kTextPosition, false);
    SetCaret(port_, end_, kTextPosition, true);
    breakBefore_ = true;
    known_ = GetSelectedText(port_, text_) > 0;
}

bool WholeLinesAtTheEnd::Lines(std::u16string& lines) const {
    if (!reaches_ || !known_) return false;
    lines = text_;
    if (breakBefore_) lines.erase(0, LeadingBreak(lines));
    lines += lineBreak_;
    return true;
}

void WholeLinesAtTheEnd::FinishClipboard(Platform* platform) const {
    std::u16string lines;
    if (taken_ || !Lines(lines)) return;
    if (!platform || !platform->OpenClipboard()) return;
    platform->SetClipboardUnicodeText(lines);
    platform->CloseClipboard();
}

} // namespace zandrel
