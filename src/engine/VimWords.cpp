#include "engine/VimWords.h"

namespace zandrel {

using host::Position;

int WordClass(char16_t c, bool bigWord) {
    if (c == 0 || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') return 0;
    if (bigWord) return 1;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
        c >= 0x80)
        return 2;
    return 1;
}

namespace {

// A walk over the document one position at a time, a line's end included.
class Walk {
public:
    Walk(LineSource& text, Position& p, bool bigWord)
        : text_(text), p_(p), bigWord_(bigWord), lines_(text.LineCount()) {}

    int Class() {
        const std::int32_t length = text_.Length(p_.line);
        return p_.column < length ? WordClass(text_.At(p_), bigWord_) : 0;
    }
    bool OnEmptyLine() { return p_.column == 0 && text_.Length(p_.line) <= 0; }

    // One position on: 0 within the line, 2 onto its end, 1 onto the next
    // line's start, -1 at the document's end (nothing moves).
    int Next() {
        const std::int32_t length = text_.Length(p_.line);
        if (p_.column < length) {
            ++p_.column;
            return p_.column < length ? 0 : 2;
        }
        if (p_.line + 1 >= lines_) return -1;
        ++p_.line;
        p_.column = 0;
        return 1;
    }
    // One position back: 0 within the line, 1 onto the previous line's end,
    // -1 at the document's start.
    int Previous() {
        if (p_.column > 0) {
            const std::int32_t length = text_.Length(p_.line);
            p_.column = p_.column > length ? length : p_.column - 1;
            return 0;
        }
        if (p_.line == 0) return -1;
        --p_.line;
        p_.column = text_.Length(p_.line) > 0 ? text_.Length(p_.line) : 0;
        return 1;
    }

private:
    LineSource& text_;
    Position& p_;
    bool bigWord_;
    std::int32_t lines_;
};

} // namespace

bool ForwardWord(LineSource& text, Position& p, std::uint32_t count, bool bigWord, bool stopAtLineEnd) {
    Walk walk(text, p, bigWord);
    while (count-- > 0) {
        const bool last = count == 0;
        const bool lastLine = p.line + 1 >= text.LineCount();
        const int start = walk.Class();
        int step = walk.Next();
        // It started on the document's last character: nowhere to go.
        if (step == -1 || (step >= 1 && lastLine)) return false;
        if (step >= 1 && stopAtLineEnd && last) return true;
        // Past the end of the word the caret is in.
        if (start != 0) {
            while (walk.Class() == start) {
                step = walk.Next();
                if (step == -1 || (step >= 1 && stopAtLineEnd && last)) return true;
            }
        }
        // On to the next non-blank; an empty line is a word of its own.
        while (walk.Class() == 0) {
            if (walk.OnEmptyLine()) break;
            step = walk.Next();
            if (step == -1 || (step >= 1 && stopAtLineEnd && last)) return true;
        }
    }
    return true;
}

bool BackWord(LineSource& text, Position& p, std::uint32_t count, bool bigWord) {
    Walk walk(text, p, bigWord);
    while (count-- > 0) {
        if (walk.Previous() == -1) return false;
        bool onEmpty = false;
        while (walk.Class() == 0) {
            if (walk.OnEmptyLine()) {
                onEmpty = true;
                break;
            }
            if (walk.Previous() == -1) return true;
        }
        if (onEmpty) continue;
        // Back to the start of this word.
        const int word = walk.Class();
        bool atStart = false;
        while (walk.Class() == word) {
            if (walk.Previous() == -1) {
                atStart = true;
                break;
            }
        }
        if (!atStart) walk.Next();
    }
    return true;
}

bool EndOfWord(LineSource& text, Position& p, std::uint32_t count, bool bigWord, bool stayInWord) {
    Walk walk(text, p, bigWord);
    bool stay = stayInWord;
    while (count-- > 0) {
        const int start = walk.Class();
        if (walk.Next() == -1) return false;
        if (walk.Class() == start && start != 0) {
            // Inside a word: to its end.
            while (walk.Class() == start)
                if (walk.Next() == -1) return false;
        } else if (!stay || start == 0) {
            // At a word's end: over the blanks to the end of the next one.
            while (walk.Class() == 0)
                if (walk.Next() == -1) return false;
            const int word = walk.Class();
            while (walk.Class() == word)
                if (walk.Next() == -1) return false;
        }
        walk.Previous(); // one past the end
        stay = false;
    }
    return true;
}

bool BackToEndOfWord(LineSource& text, Position& p, std::uint32_t count, bool bigWord) {
    Walk walk(text, p, bigWord);
    while (count-- > 0) {
        const int start = walk.Class();
        if (walk.Previous() == -1) return false;
        // Back before the start of the word the caret is in.
        if (start != 0) {
            while (walk.Class() == start)
                if (walk.Previous() == -1) return true;
        }
        // Back to the end of the word before; an empty line is one.
        while (walk.Class() == 0) {
            if (walk.OnEmptyLine()) break;
            if (walk.Previous() == -1) return true;
        }
    }
    return true;
}

} // namespace zandrel
