// The registers of set vim: what yanks and deletes leave in them and what
// puts take from them. The unnamed register is the clipboard, so that puts
// between the editor and other programs keep working; a yank or delete
// without a register goes there as it always has, and fills 0 (a yank), 1
// to 9 (a delete of lines, the older ones shifted up) or - (a delete
// within a line) as vi does. "a to "z take the text instead of the
// clipboard ("A to "Z append), "_ takes it nowhere. Without set vim the
// host's cut and copy are all that happens.
#include "engine/EmulationVI.h"
#include "engine/Platform.h"
#include "engine/WholeLines.h"

namespace zandrel {

using namespace host;

namespace {

// The registers that stand for the clipboard: none named, "", "+ and "*
// (and a read-only one, which the executor lets no yank or delete name).
bool NamesClipboard(KeyCode name) {
    return name == 0 || name == u'"' || name == u'+' || name == u'*' || IsReadOnlyRegister(name);
}

bool EndsWithLineFeed(const std::u16string& text) {
    return !text.empty() && text.back() == u'\n';
}

bool HasLineBreak(const std::u16string& text) {
    return text.find_first_of(u"\r\n") != std::u16string::npos;
}

// The line break the texts use (the first one's first), CR LF when they
// have none.
std::u16string LineBreakOf(const std::u16string& a, const std::u16string& b) {
    for (const std::u16string* text : {&a, &b}) {
        const std::size_t at = text->find_first_of(u"\r\n");
        if (at == std::u16string::npos) continue;
        if (text->compare(at, 2, u"\r\n") == 0) return u"\r\n";
        return text->substr(at, 1);
    }
    return u"\r\n";
}

// "A to "Z: text appended to a register as vi appends it. Whole lines on
// either side make the register whole lines: text within a line before or
// after them becomes a line of its own.
void Append(std::u16string& keys, bool& linewise, const std::u16string& text, bool textLinewise) {
    if (keys.empty()) {
        keys = text;
        linewise = textLinewise;
        return;
    }
    if (!linewise && !textLinewise) {
        keys += text;
        return;
    }
    const std::u16string lineBreak = LineBreakOf(keys, text);
    if (!EndsWithLineFeed(keys)) keys += lineBreak;
    keys += text;
    if (!EndsWithLineFeed(keys)) keys += lineBreak;
    linewise = true;
}

} // namespace

void EmulationVI::TakeSelection(std::uint32_t command, const Taking& taking, WholeLinesAtTheEnd* atEnd) {
    const bool cut = command == cmd::Cut;
    auto hostTakes = [&] {
        if (cut)
            ExecuteCommand(cmd::Cut);
        else
            RunOverSelection(cmd::Copy);
        if (atEnd) atEnd->FinishClipboard(session_.platform());
    };
    const KeyCode name = commandRegister_;
    if (!session_.vim.vim) {
        hostTakes();
        return;
    }
    std::u16string text;
    if (!atEnd || !atEnd->Lines(text)) GetSelectedText(port_, text);
    const bool selected = !text.empty();
    if (taking.lineTexts) text += DocumentLineBreak(port_, GetSelectionEnd(port_).line);
    if (NamesClipboard(name)) {
        hostTakes();
    } else {
        // The clipboard keeps what it holds: the text goes to the register only.
        if (cut && selected) ExecuteCommand(cmd::Delete);
        if (atEnd) atEnd->Taken();
    }
    if (!text.empty()) StoreTaken(text, cut, taking);
}

void EmulationVI::StoreTaken(const std::u16string& text, bool cut, const Taking& taking) {
    MacroRegisters& registers = session_.registers;
    const KeyCode name = commandRegister_;
    const bool lines = taking.linewise && EndsWithLineFeed(text);
    if (name == u'_') return;
    if (name >= u'0' && name <= u'9') {
        registers.numbered[name - u'0'] = RegisterText{text, lines};
        return;
    }
    if (name == u'-') {
        registers.smallDelete = RegisterText{text, lines};
        return;
    }
    if (const char16_t letter = RegisterName(name)) {
        LoadRegisters(registers, port_);
        const std::size_t i = static_cast<std::size_t>(letter - u'a');
        bool linewise = registers.linewise[i];
        if (name >= u'A' && name <= u'Z') {
            Append(registers.keys[i], linewise, text, lines);
        } else {
            registers.keys[i] = text;
            linewise = lines;
        }
        registers.linewise[i] = linewise;
        SaveRegisters(registers, port_);
    }
    const bool unnamed = name == 0 || name == u'"';
    if (!cut) {
        if (unnamed) registers.numbered[0] = RegisterText{text, lines};
        return;
    }
    // A delete of lines, or across lines, goes to 1 whatever register it
    // names, the older ones moving up to 9; a delete within a line to -.
    if (lines || taking.numbered || HasLineBreak(text)) {
        for (std::size_t i = registers.numbered.size() - 1; i > 1; --i)
            registers.numbered[i] = std::move(registers.numbered[i - 1]);
        registers.numbered[1] = RegisterText{text, lines};
    } else if (unnamed) {
        registers.smallDelete = RegisterText{text, lines};
    }
}

bool EmulationVI::TextToPut(std::u16string& text, bool& linewise) {
    return ReadRegister(session_.vim.vim ? commandRegister_ : KeyCode{0}, text, linewise);
}

bool EmulationVI::ReadRegister(KeyCode name, std::u16string& text, bool& linewise) {
    if (NamesClipboard(name) && !IsReadOnlyRegister(name)) {
        if (!ReadClipboardText(session_.platform(), text)) return false;
        linewise = CountTrailingLineFeeds(text) > 0;
        return true;
    }
    MacroRegisters& registers = session_.registers;
    RegisterText value;
    if (const char16_t letter = RegisterName(name)) {
        LoadRegisters(registers, port_);
        const std::size_t i = static_cast<std::size_t>(letter - u'a');
        value = RegisterText{registers.keys[i], registers.linewise[i]};
    } else if (name >= u'0' && name <= u'9') {
        value = registers.numbered[name - u'0'];
    } else if (name == u'-') {
        value = registers.smallDelete;
    } else if (name == u'.') {
        value.text = registers.inserted;
    } else if (name == u':') {
        value.text = registers.commandLine;
    } else if (name == u'/') {
        value.text = registers.searchPattern;
    } else {
        return false; // "_ puts nothing
    }
    text = std::move(value.text);
    linewise = value.linewise && !text.empty();
    // Whole lines end in a line break, whatever the profile gave back.
    if (linewise && !EndsWithLineFeed(text)) text += u"\r\n";
    return true;
}

bool EmulationVI::RegisterContents(KeyCode name, std::u16string& text, bool& linewise) {
    // Without set vim a letter names its register all the same: the ex
    // command named it.
    return ReadRegister(session_.vim.vim || RegisterName(name) ? name : KeyCode{0}, text, linewise);
}

void EmulationVI::StoreLines(KeyCode name, const std::u16string& lines, bool cut) {
    const KeyCode outer = commandRegister_;
    commandRegister_ = name;
    Taking taking;
    taking.linewise = true;
    StoreTaken(lines, cut, taking);
    commandRegister_ = outer;
}

} // namespace zandrel
