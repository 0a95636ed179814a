/*
 * Turns a Vim-style search pattern into PCRE2 syntax, compiles it for 16-bit code units and runs
 * it against lines of text. Translation goes left to right: the classifier cuts the pattern into
 * tokens under the current magic mode, and the translator appends PCRE2 text for each while
 * tracking what a following multi would apply to. The first error ends translation and reaches the
 * caller as an E-numbered message instead of a pattern. Compiling then adds case and line options
 * and resource limits, and a find reports group offsets into the line. An optional shared budget
 * is charged for the steps a match takes.
 */
#include "cmdline/VimPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <cstdio>
#include <vector>

namespace zandrel::cmdline {

// Widens a plain ASCII string one char at a time until the terminating zero, so the argument must
// not be null.
std::u16string Text(const char* ascii) {
    std::u16string s;
    // The step through unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (; *ascii; ++ascii)
        s.push_back(static_cast<char16_t>(static_cast<unsigned char>(*ascii)));
    return s;
}

namespace {

// How much of the pattern language works without a backslash.
enum class Magic { kVeryNo, kNo, kMagic, kVery };

// A piece of the pattern, spelled as magic mode spells it: kMagic is an
// operator (the '(' of \( in magic mode, of ( in very magic mode), kLiteral
// a character to match, kEscape a backslash letter (\s, \1, \c, \v ...).
struct Token {
    // kEnd is the default, and then next stays 0, so a caller has to test for kEnd before it moves
    // its index to next.
    enum Kind { kEnd, kMagicChar, kLiteral, kEscape } kind = kEnd;
    char16_t c = 0;
    std::size_t next = 0; // index after the token
};

bool IsAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The operators each mode has without a backslash.
bool MagicWithout(Magic m, char16_t c) {
    switch (m) {
    case Magic::kVery:
        return std::u16string_view(u"()|{}+?=@<>%.*[~^$&").find(c) != std::u16string_view::npos;
    case Magic::kMagic: return std::u16string_view(u".*[~^$").find(c) != std::u16string_view::npos;
    // No and very no magic share this case: both keep just ^ and $ as bare operators. What sets .
    // * [ ~ apart in them is the backslash, which Classify handles.
    default: return c == u'^' || c == u'$';
    }
}

// The operators that take a backslash in some mode.
bool MagicWith(char16_t c) {
    return std::u16string_view(u"()|{}+?=@<>%.*[~&").find(c) != std::u16string_view::npos;
}

// Reads the token at index i under mode m and leaves the index to the caller. A backslash flips
// the meaning of an operator: in magic mode `(` is a literal and `\(` an operator, in very magic
// mode the reverse. The result holds for this mode alone, so text after a \v or \M has to be
// classified after the switch has taken effect.
Token Classify(std::u16string_view p, std::size_t i, Magic m) {
    Token t;
    if (i >= p.size()) return t;
    const char16_t c = p[i];
    if (c != u'\\') {
        t.kind = MagicWithout(m, c) ? Token::kMagicChar : Token::kLiteral;
        t.c = c;
        t.next = i + 1;
        return t;
    }
    if (i + 1 >= p.size()) { // a trailing backslash matches itself
        t.kind = Token::kLiteral;
        t.c = u'\\';
        t.next = i + 1;
        return t;
    }
    const char16_t n = p[i + 1];
    t.c = n;
    t.next = i + 2;
    // This test comes before MagicWith because most operators are in both sets: in very magic mode
    // `\+` must come out as a literal, though + is also an operator that can take a backslash.
    if (MagicWithout(m, n) || n == u'^' || n == u'$')
        t.kind = Token::kLiteral;
    else if (MagicWith(n))
        t.kind = Token::kMagicChar;
    else if (IsAlnum(n) || n == u'_')
        t.kind = Token::kEscape;
    else
        t.kind = Token::kLiteral; // \/ \\ \# and the like: the character itself
    return t;
}

// Appends one character to match literally, outside a class.
void AppendLiteral(std::u16string& out, char16_t c) {
    // Control and non-ASCII characters are written as hex, so U+00E9 becomes \x{e9}. The longest
    // form, \x{ffff}, is 8 characters and fits the buffer with its terminator.
    if (c < 0x20 || c >= 0x7F) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "\\x{%x}", static_cast<unsigned>(c));
        out += Text(hex);
        return;
    }
    // These are the characters PCRE2 treats as syntax outside a class; without the backslash a
    // literal dot would match any character.
    if (std::u16string_view(u"\\^$.[]|()?*+{}").find(c) != std::u16string_view::npos) out.push_back(u'\\');
    out.push_back(c);
}

// Appends one character inside a class.
void AppendClassChar(std::u16string& out, char16_t c) {
    if (c < 0x20 || c >= 0x7F) {
        AppendLiteral(out, c);
        return;
    }
    // Inside a class other characters are special than outside: a bare - would make a range and a
    // bare ] would end the class, while . and * need no backslash.
    if (c == u'\\' || c == u']' || c == u'[' || c == u'^' || c == u'-') out.push_back(u'\\');
    out.push_back(c);
}

// Has no brackets of its own, so that the word-boundary operators can place it in both a positive
// and a negated class.
constexpr char16_t kWord[] = u"0-9A-Za-z_";

// The character classes of the backslash letters; null for a letter that
// is not one.
const char16_t* ClassFor(char16_t c) {
    switch (c) {
    case u's': return u"[ \\t]";
    case u'S': return u"[^ \\t]";
    case u'd': return u"[0-9]";
    case u'D': return u"[^0-9]";
    case u'w': return u"[0-9A-Za-z_]";
    case u'W': return u"[^0-9A-Za-z_]";
    case u'a': return u"[A-Za-z]";
    case u'A': return u"[^A-Za-z]";
    case u'l': return u"[a-z]";
    case u'L': return u"[^a-z]";
    case u'u': return u"[A-Z]";
    case u'U': return u"[^A-Z]";
    case u'x': return u"[0-9A-Fa-f]";
    case u'X': return u"[^0-9A-Fa-f]";
    case u'o': return u"[0-7]";
    case u'O': return u"[^0-7]";
    case u'h': return u"[A-Za-z_]";
    case u'H': return u"[^A-Za-z_]";
    case u'k':
    case u'i': return u"[0-9A-Za-z_\\x{c0}-\\x{ffff}]";
    case u'K':
    case u'I': return u"[A-Za-z_\\x{c0}-\\x{ffff}]";
    case u'f':
    case u'p': return u"[!-~\\x{a0}-\\x{ffff}]";
    case u'F':
    case u'P': return u"[!-/:-~\\x{a0}-\\x{ffff}]";
    default: return nullptr;
    }
}

// The character that a one-letter backslash escape stands for inside [],
// or 0 when the letter is not one of them.
char16_t ClassEscape(char16_t letter) {
    switch (letter) {
    case u'e': return 0x1B;
    case u't': return u'\t';
    case u'r': return u'\r';
    case u'n': return u'\n';
    case u'b': return 0x08;
    case u'\\':
    case u']':
    case u'^':
    case u'-': return letter;
    default: return 0;
    }
}

// Characters written by their number: \%d123, \%x2a, \%u20ac, \%o40.
bool ReadNumberedChar(std::u16string_view p, std::size_t& i, char16_t kind, char16_t& value) {
    const int base = kind == u'd' ? 10 : kind == u'o' ? 8 : 16;
    // The digit cap decides where the number ends: \%x2a4 is the character 2a followed by a
    // literal 4, while \%u2a4 takes all three digits.
    const std::size_t maxDigits = kind == u'x' ? 2 : kind == u'u' ? 4 : 6;
    std::uint32_t v = 0;
    std::size_t digits = 0;
    while (i < p.size() && digits < maxDigits) {
        const char16_t c = p[i];
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0 || d >= base) break;
        v = v * base + d;
        // Checking after each digit keeps v at or below 0xFFFF before the next multiplication, so
        // the 32-bit value cannot wrap.
        if (v > 0xFFFF) return false;
        ++i;
        ++digits;
    }
    value = static_cast<char16_t>(v);
    return digits > 0;
}

// Holds the state of one translation and is meant for a single Run, since the output is moved out
// and the flags are not reset. It keeps views of the pattern and of the text for ~, so both
// strings must outlive it. Each operator updates the output together with atomStart_, afterMulti_
// and atBranchStart_; a new operator must do the same, or the next multi or ^ is judged by stale
// state.
class Translator {
public:
    Translator(std::u16string_view p, std::u16string_view tilde) : p_(p), tilde_(tilde) {}

    TranslatedPattern Run() {
        std::size_t i = 0;
        while (r_.error.empty()) {
            // Classified afresh on each turn because an Escape call may just have changed magic_.
            const Token t = Classify(p_, i, magic_);
            if (t.kind == Token::kEnd) break;
            i = t.next;
            switch (t.kind) {
            case Token::kMagicChar: MagicChar(t.c, i); break;
            case Token::kEscape: Escape(t.c, i); break;
            default: Atom([&] { AppendLiteral(out_, t.c); }); break;
            }
        }
        // The innermost open group picks the message. An earlier error is kept, because a scan
        // that stopped early would leave groups open anyway.
        if (r_.error.empty() && !groups_.empty())
            r_.error = groups_.back().capturing ? u"E54: Unmatched \\(" : u"E53: Unmatched \\%(";
        // Closes the look-ahead that \ze opened in the last branch; earlier branches have theirs
        // closed at the |.
        if (r_.error.empty() && zeOpen_) out_.push_back(u')');
        if (!r_.error.empty())
            r_.pcre.clear();
        else
            r_.pcre = std::move(out_);
        // Back references are checked here because the total number of groups is known only once
        // the whole pattern has been read.
        for (int n : backReferences_)
            if (n > r_.groups && r_.error.empty()) r_.error = u"E65: Illegal back reference";
        return r_;
    }

private:
    struct Group {
        // Offset in out_ of the group's opening parenthesis, which becomes atomStart_ when the
        // group closes.
        std::size_t start;
        bool capturing;
    };

    // Keeps the first message, so a later failure in the same step cannot hide the original cause.
    void Fail(const std::u16string& message) {
        if (r_.error.empty()) r_.error = message;
    }

    // Emits an atom: something a multi may follow.
    template <typename Emit> void Atom(Emit emit) {
        // Recorded before emit runs, since one atom may add many characters and a look-around has
        // to be inserted in front of all of them.
        atomStart_ = out_.size();
        emit();
        afterMulti_ = false;
        atBranchStart_ = false;
    }
    // Emits something no multi may follow (anchors, \zs).
    void NonAtom(const std::u16string& s) {
        out_ += s;
        // With no atom to repeat, a * after an anchor becomes a literal (`^*a` gives `^\*a`),
        // while `^\+` fails with E64.
        atomStart_ = std::u16string::npos;
        afterMulti_ = false;
        atBranchStart_ = false;
    }

    // Spells a multi as the user wrote it, for messages.
    std::u16string Spelled(char16_t c) const {
        std::u16string s;
        if (!MagicWithout(magic_, c)) s.push_back(u'\\');
        s.push_back(c);
        return s;
    }

    // Checks that a multi has an atom to act on, and records the error if not. Refusing a second
    // multi also protects the meaning of the output: PCRE2 would read `a*+` as possessive and
    // `a*?` as lazy, neither of which the user's two multis ask for.
    bool CanRepeat(char16_t c) {
        if (afterMulti_) {
            Fail((c == u'*' ? u"E61: Nested " : u"E62: Nested ") + Spelled(c));
            return false;
        }
        if (atomStart_ == std::u16string::npos) {
            Fail(u"E64: " + Spelled(c) + u" follows nothing");
            return false;
        }
        return true;
    }
    // Call after CanRepeat has agreed. atomStart_ keeps its value, and afterMulti_ is what blocks
    // a second multi.
    void Multi(const std::u16string& quantifier) {
        out_ += quantifier;
        afterMulti_ = true;
        atBranchStart_ = false;
    }

    // Whether `$` at index i ends a branch (so it is an anchor).
    bool EndsBranch(std::size_t i) const {
        const Token t = Classify(p_, i, magic_);
        if (t.kind == Token::kEnd) return true;
        return t.kind == Token::kMagicChar && (t.c == u'|' || t.c == u')');
    }

    // Handles one operator whose character has already been consumed; i points just past it. The
    // cases that read further, such as [ { @ and %, advance i themselves.
    void MagicChar(char16_t c, std::size_t& i) {
        switch (c) {
        case u'^':
            if (atBranchStart_)
                NonAtom(u"^");
            else
                Atom([&] { AppendLiteral(out_, u'^'); });
            return;
        case u'$':
            if (EndsBranch(i))
                NonAtom(u"$");
            else
                Atom([&] { AppendLiteral(out_, u'$'); });
            return;
        case u'.': Atom([&] { out_.push_back(u'.'); }); return;
        case u'~':
            Atom([&] {
                // The non-capturing group lets a multi apply to the whole inserted text and leaves
                // group numbers alone. With `ab` as that text, `~*` becomes `(?:ab)*`.
                out_ += u"(?:";
                for (char16_t t : tilde_)
                    AppendLiteral(out_, t);
                out_ += u")";
            });
            return;
        case u'[': Class(i); return;
        case u'*':
            if (atomStart_ == std::u16string::npos && !afterMulti_) { // vi: a leading * matches itself
                Atom([&] { AppendLiteral(out_, u'*'); });
                return;
            }
            if (CanRepeat(c)) Multi(u"*");
            return;
        case u'+':
            if (CanRepeat(c)) Multi(u"+");
            return;
        case u'=':
        case u'?':
            if (CanRepeat(c)) Multi(u"?");
            return;
        case u'{':
            if (CanRepeat(c)) Brace(i);
            return;
        case u'@':
            if (CanRepeat(c)) Lookaround(i);
            return;
        case u'(': OpenGroup(true); return;
        case u'%': Percent(i); return;
        case u')':
            if (groups_.empty()) {
                Fail(u"E55: Unmatched \\)");
                return;
            }
            out_.push_back(u')');
            // The whole group becomes the last atom, so a multi or look-around after it covers
            // everything from its opening parenthesis.
            atomStart_ = groups_.back().start;
            groups_.pop_back();
            afterMulti_ = false;
            atBranchStart_ = false;
            return;
        case u'|':
            // The look-ahead must be closed before the bar, or the bar would split the look-ahead
            // and not the pattern: `a\zeb\|c` becomes `a(?=b)|c`. A bar inside a group opened
            // after \ze does not close it.
            if (zeOpen_ && groups_.empty()) {
                out_.push_back(u')');
                zeOpen_ = false;
            }
            out_.push_back(u'|');
            atomStart_ = std::u16string::npos;
            afterMulti_ = false;
            atBranchStart_ = true;
            return;
        // Word boundaries are built from two zero-width tests against kWord: no word character on
        // one side and one on the other. They consume nothing, hence NonAtom.
        case u'<': NonAtom(std::u16string(u"(?<![") + kWord + u"])(?=[" + kWord + u"])"); return;
        case u'>': NonAtom(std::u16string(u"(?<=[") + kWord + u"])(?![" + kWord + u"])"); return;
        case u'&': Fail(u"E383: Invalid search string: \\& is not supported"); return;
        case u'}': Atom([&] { AppendLiteral(out_, u'}'); }); return;
        default: Atom([&] { AppendLiteral(out_, c); }); return;
        }
    }

    void OpenGroup(bool capturing) {
        // The start is taken before the parenthesis is appended, so it points at the parenthesis
        // itself.
        groups_.push_back(Group{out_.size(), capturing});
        if (capturing) {
            // Counted at the opening, in the order PCRE2 numbers its groups. Parentheses the
            // translator adds for its own use must stay non-capturing, or the user's \1 to \9
            // would point at the wrong groups.
            ++r_.groups;
            out_.push_back(u'(');
        } else {
            out_ += u"(?:";
        }
        atomStart_ = std::u16string::npos;
        afterMulti_ = false;
        atBranchStart_ = true;
    }

    void Percent(std::size_t& i) {
        if (i >= p_.size()) {
            Fail(u"E71: Invalid character after \\%");
            return;
        }
        const char16_t k = p_[i++];
        if (k == u'(') {
            OpenGroup(false);
            return;
        }
        if (k == u'd' || k == u'x' || k == u'u' || k == u'o') {
            char16_t value = 0;
            if (!ReadNumberedChar(p_, i, k, value)) {
                Fail(u"E678: Invalid character after \\%[dxouU]");
                return;
            }
            Atom([&] { AppendLiteral(out_, value); });
            return;
        }
        // Unlike a plain ^ or $, these two are anchors wherever they stand, so neither the branch
        // start nor the branch end is looked at.
        if (k == u'^') return NonAtom(u"^");
        if (k == u'$') return NonAtom(u"$");
        Fail(u"E71: Invalid character after \\%");
    }

    // \{n,m}, \{n}, \{n,}, \{,m}, \{}, and the lazy \{-...}.
    void Brace(std::size_t& i) {
        bool lazy = false;
        if (i < p_.size() && p_[i] == u'-') {
            lazy = true;
            ++i;
        }
        auto number = [&](long& v) {
            bool any = false;
            v = 0;
            while (i < p_.size() && p_[i] >= u'0' && p_[i] <= u'9') {
                v = v * 10 + (p_[i++] - u'0');
                // Clamping to 65536 keeps long digit runs from overflowing while still marking the
                // number as too large. 65535 is the highest repeat count PCRE2 accepts, and the
                // check below turns anything above it into E554.
                if (v > 65535) v = 65536;
                any = true;
            }
            return any;
        };
        long lo = 0, hi = 0;
        const bool hasLo = number(lo);
        bool comma = false, hasHi = false;
        if (i < p_.size() && p_[i] == u',') {
            comma = true;
            ++i;
            hasHi = number(hi);
        }
        if (i < p_.size() && p_[i] == u'\\') ++i; // \{n,m\} closes with \} too
        if (i >= p_.size() || p_[i] != u'}' || lo > 65535 || hi > 65535) {
            Fail(u"E554: Syntax error in \\{...}");
            return;
        }
        ++i;
        // Built by appending: GCC 12 reports a false overlap (-Wrestrict)
        // for a literal + temporary string here.
        std::u16string q;
        // Bounds given in reverse are put in order, so `\{3,1}` becomes `{1,3}`; PCRE2 would
        // reject the reversed form.
        if (lo > hi && comma && hasLo && hasHi) std::swap(lo, hi);
        // Without any number, `\{}` means zero or more, and `\{-}` ends up as `*?` once the lazy
        // mark is added.
        if (!hasLo && !hasHi) {
            q = u"*";
        } else {
            q.push_back(u'{');
            // A missing lower bound is written as 0: `\{,4}` becomes `{0,4}`. With a lower bound
            // and no upper one, `\{-2,}` becomes `{2,}?`.
            q += hasLo || !comma ? Decimal(lo) : std::u16string(u"0");
            if (comma) q.push_back(u',');
            if (comma && hasHi) q += Decimal(hi);
            q.push_back(u'}');
        }
        if (lazy) q.push_back(u'?');
        Multi(q);
    }

    // \@= \@! \@<= \@<! \@>: the atom before as a look-around.
    void Lookaround(std::size_t& i) {
        while (i < p_.size() && p_[i] >= u'0' && p_[i] <= u'9')
            ++i; // a byte limit: not needed here
        std::u16string open;
        if (i < p_.size() && p_[i] == u'=')
            open = u"(?=", ++i;
        else if (i < p_.size() && p_[i] == u'!')
            open = u"(?!", ++i;
        else if (i < p_.size() && p_[i] == u'>')
            open = u"(?>", ++i;
        else if (i + 1 < p_.size() && p_[i] == u'<' && p_[i + 1] == u'=')
            open = u"(?<=", i += 2;
        else if (i + 1 < p_.size() && p_[i] == u'<' && p_[i + 1] == u'!')
            open = u"(?<!", i += 2;
        else {
            Fail(u"E59: Invalid character after \\@");
            return;
        }
        // Inserting here shifts only the text of the last atom. Groups still open start before
        // atomStart_, so their recorded offsets remain right.
        out_.insert(atomStart_, open);
        out_.push_back(u')');
        // Counts as a multi, so another multi straight after the look-around is refused as nested.
        afterMulti_ = true;
    }

    void Escape(char16_t c, std::size_t& i) {
        if (c == u'_') { // \_x: x or a line break; a line holds no break, so x
            if (i >= p_.size()) {
                Fail(u"E63: Invalid use of \\_");
                return;
            }
            const char16_t k = p_[i++];
            if (k == u'^') return NonAtom(u"^");
            if (k == u'$') return NonAtom(u"$");
            if (k == u'.') return Atom([&] { out_.push_back(u'.'); });
            if (k == u'[') return Class(i);
            if (const char16_t* cls = ClassFor(k)) return Atom([&] { out_ += cls; });
            Fail(u"E63: Invalid use of \\_");
            return;
        }
        if (const char16_t* cls = ClassFor(c)) return Atom([&] { out_ += cls; });
        if (c >= u'1' && c <= u'9') {
            backReferences_.push_back(c - u'0');
            // The braces keep a following digit apart: `\10` becomes `\g{1}0`, group 1 and then a
            // zero, not a reference to group 10.
            return Atom([&] { out_ += u"\\g{" + std::u16string(1, c) + u"}"; });
        }
        switch (c) {
        case u't': return Atom([&] { AppendLiteral(out_, u'\t'); });
        case u'e': return Atom([&] { AppendLiteral(out_, 0x1B); });
        case u'r': return Atom([&] { AppendLiteral(out_, u'\r'); });
        case u'n': return Atom([&] { AppendLiteral(out_, u'\n'); });
        case u'b': return Atom([&] { AppendLiteral(out_, 0x08); });
        // The case and magic switches emit nothing and leave the atom and branch flags untouched,
        // so the ^ in `\c^foo` or `\v^foo` is still at the branch start and acts as an anchor.
        case u'c': r_.caseMode = TranslatedPattern::Case::kIgnore; return;
        case u'C':
            // \c wins over \C whichever comes first.
            if (r_.caseMode != TranslatedPattern::Case::kIgnore)
                r_.caseMode = TranslatedPattern::Case::kMatch;
            return;
        case u'v': magic_ = Magic::kVery; return;
        case u'm': magic_ = Magic::kMagic; return;
        case u'M': magic_ = Magic::kNo; return;
        case u'V': magic_ = Magic::kVeryNo; return;
        case u'z': {
            const char16_t k = i < p_.size() ? p_[i++] : 0;
            // PCRE2's \K moves the reported start of the match to this point, while the text
            // before it must still match.
            if (k == u's') return NonAtom(u"\\K");
            if (k == u'e') {
                // An open look-ahead is closed at a top-level bar or at the end of the pattern, so
                // it may not begin inside a group, and a second one in the same branch would need
                // its own closing.
                if (!groups_.empty() || zeOpen_) {
                    Fail(u"E68: \\ze is supported only outside groups, once per branch");
                    return;
                }
                zeOpen_ = true;
                NonAtom(u"(?=");
                atBranchStart_ = false;
                return;
            }
            Fail(u"E68: Invalid character after \\z");
            return;
        }
        default: Fail(u"E383: Invalid search string: \\" + std::u16string(1, c)); return;
        }
    }

    // The first ":]" at or after `from` (npos: none), from a table made
    // once, so that many "[:" do not each search the rest of the pattern.
    std::size_t ColonBracketFrom(std::size_t from) {
        if (colonBracket_.empty()) {
            // The extra last entry is the sentinel that the rightmost position copies from.
            colonBracket_.assign(p_.size() + 1, std::u16string_view::npos);
            for (std::size_t x = p_.size(); x-- > 0;)
                colonBracket_[x] =
                    x + 1 < p_.size() && p_[x] == u':' && p_[x + 1] == u']' ? x : colonBracket_[x + 1];
        }
        return from < colonBracket_.size() ? colonBracket_[from] : std::u16string_view::npos;
    }

    // The ']' that closes a class whose items start at `j` (npos: none). A
    // scan goes from item to item (an escaped character, a [:name:], one
    // character); each position's answer is kept, so that a pattern of many
    // unclosed '[' is read once, not once for each of them.
    std::size_t ClassEnd(std::size_t j) {
        // A separate marker is needed because npos is itself a valid answer, meaning that no
        // closing bracket follows.
        constexpr std::size_t kUnknown = std::u16string_view::npos - 1;
        if (classEnd_.empty()) classEnd_.assign(p_.size(), kUnknown);
        path_.clear();
        std::size_t end = std::u16string_view::npos;
        while (j < p_.size()) {
            // Reusing an earlier answer is sound because the scan carries no state but its
            // position: from the same index it takes the same path to the same end.
            if (classEnd_[j] != kUnknown) {
                end = classEnd_[j];
                break;
            }
            if (p_[j] == u']') {
                end = j;
                break;
            }
            path_.push_back(j);
            if (p_[j] == u'\\' && j + 1 < p_.size())
                j += 2;
            else if (p_[j] == u'[' && j + 1 < p_.size() && p_[j + 1] == u':') {
                const std::size_t e = ColonBracketFrom(j + 2);
                j = e == std::u16string_view::npos ? j + 1 : e + 2;
            } else
                ++j;
        }
        // Each position on this path leads to the same end, so all of them get it, including npos
        // when the scan ran off the pattern.
        for (const std::size_t x : path_)
            classEnd_[x] = end;
        return end;
    }

    // [...]: a class up to its ']'; without one the '[' matches itself.
    void Class(std::size_t& i) {
        std::size_t j = i;
        if (j < p_.size() && p_[j] == u'^') ++j;
        // A ] directly after [ or [^ is a member of the class: `[]a]` matches ] or a. It is
        // stepped over here so that it is not taken for the end.
        if (j < p_.size() && p_[j] == u']') ++j;
        j = ClassEnd(j);
        const bool closed = j != std::u16string_view::npos;
        if (!closed) {
            // i is left alone, so the text after the bracket is translated as ordinary pattern.
            Atom([&] { AppendLiteral(out_, u'['); });
            return;
        }
        Atom([&] {
            out_.push_back(u'[');
            std::size_t k = i;
            if (k < j && p_[k] == u'^') {
                out_.push_back(u'^');
                ++k;
            }
            bool first = true;
            while (k < j) {
                const char16_t c = p_[k];
                if (c == u'[' && k + 1 < j && p_[k + 1] == u':') {
                    const std::size_t e = ColonBracketFrom(k + 2);
                    // The name must finish before the class's own closing bracket. It is copied as
                    // written, so whether PCRE2 knows the name shows only when the pattern is
                    // compiled.
                    if (e != std::u16string_view::npos && e + 2 <= j) {
                        out_ += p_.substr(k, e + 2 - k);
                        k = e + 2;
                        first = false;
                        continue;
                    }
                }
                // A hyphen between two items is copied bare and forms a range, as in `[a-z]`. As
                // the first or last item, as in `[-a]` or `[a-]`, it goes through AppendClassChar
                // and is escaped to match itself.
                if (c == u'-' && !first && k + 1 < j) { // a range
                    out_.push_back(u'-');
                    ++k;
                    continue;
                }
                if (c == u'\\' && k + 1 < j) {
                    const char16_t n = p_[k + 1];
                    char16_t value = 0;
                    std::size_t m = k + 2;
                    if (const char16_t simple = ClassEscape(n)) {
                        AppendClassChar(out_, simple);
                        k += 2;
                        first = false;
                        continue;
                    }
                    switch (n) {
                    case u'd':
                    case u'o':
                    case u'x':
                    case u'u':
                        // Reads through the copy m, so a failed number leaves k in place: `[\d65]`
                        // is the character A, but `[\d]` has no digits and holds a backslash and a
                        // d.
                        if (ReadNumberedChar(p_, m, n, value) && m <= j) {
                            AppendClassChar(out_, value);
                            k = m;
                        } else {
                            AppendClassChar(out_, u'\\');
                            ++k;
                        }
                        break;
                    default:
                        AppendClassChar(out_, u'\\');
                        ++k;
                        break; // a backslash matches itself
                    }
                    first = false;
                    continue;
                }
                AppendClassChar(out_, c);
                ++k;
                first = false;
            }
            out_.push_back(u']');
        });
        // Moves past the closing bracket only now, because the lambda above still starts reading
        // from i.
        i = j + 1;
    }

    std::u16string_view p_;
    std::u16string_view tilde_;
    std::u16string out_;
    TranslatedPattern r_;
    // Applies from the current position onward; a switch in mid-pattern does not affect what has
    // already been translated.
    Magic magic_ = Magic::kMagic;
    std::vector<Group> groups_;
    std::vector<int> backReferences_;
    // Offset in out_ where the last atom begins, or npos when there is nothing a multi could apply
    // to.
    std::size_t atomStart_ = std::u16string::npos;
    bool afterMulti_ = false;
    // True at the start of the pattern, of a group and after a bar; it decides whether ^ is an
    // anchor or a character.
    bool atBranchStart_ = true;
    bool zeOpen_ = false;
    std::vector<std::size_t> colonBracket_; // ColonBracketFrom's table
    std::vector<std::size_t> classEnd_;     // ClassEnd's answers, by position
    std::vector<std::size_t> path_;         // the positions of ClassEnd's scan
};

} // namespace

TranslatedPattern TranslateVimPattern(std::u16string_view vim, std::u16string_view lastReplacement) {
    return Translator(vim, lastReplacement).Run();
}

namespace {

// The steps of one match, counted at PCRE2's callout before each item of
// the pattern; past `limit` the match is abandoned.
struct StepCount {
    // Incremented before it is compared, so with a limit of 3 the fourth callout ends the match
    // and used is 4.
    std::uint64_t used = 0;
    std::uint64_t limit = 0;
};

// PCRE2 goes on matching when a callout returns 0 and gives up with the returned code when it is
// negative, which Find sees as the result of pcre2_match.
int CountStep(pcre2_callout_block*, void* data) {
    StepCount& count = *static_cast<StepCount*>(data);
    return ++count.used > count.limit ? PCRE2_ERROR_CALLOUT : 0;
}

} // namespace

// Owns the three PCRE2 objects and frees them together. Their free functions accept null, so a
// pattern abandoned halfway through Compile is cleaned up by the same destructor.
struct CompiledPattern::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    // Borrowed, not owned: a budget passed to Compile must outlive the pattern, since Find uses it
    // on each call.
    MessageBudget* steps = nullptr;
    ~Impl() {
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

// Defined here because destroying impl_ needs the complete Impl type.
CompiledPattern::~CompiledPattern() = default;

// Returns null and sets error when translation, PCRE2 compilation or allocation fails; on success
// error is left as it was. The case mode in the pattern overrides ignoreCase, which counts only
// when neither \c nor \C was given.
std::unique_ptr<CompiledPattern> CompiledPattern::Compile(std::u16string_view vim, bool ignoreCase,
                                                          std::u16string_view lastReplacement,
                                                          std::u16string& error, MessageBudget* steps,
                                                          bool acrossLines) {
    const TranslatedPattern t = TranslateVimPattern(vim, lastReplacement);
    if (!t.error.empty()) {
        error = t.error;
        return nullptr;
    }
    // For a single line, DOLLAR_ENDONLY keeps $ from also matching before a final newline. Across
    // lines, MULTILINE makes ^ and $ match at inner line breaks as well.
    std::uint32_t options = (acrossLines ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY) | PCRE2_NEVER_BACKSLASH_C;
    const bool caseless = t.caseMode == TranslatedPattern::Case::kIgnore ||
                          (t.caseMode == TranslatedPattern::Case::kDefault && ignoreCase);
    if (caseless) options |= PCRE2_CASELESS;
    // Makes PCRE2 call out before each item of the pattern, which is what CountStep counts.
    // Without a budget the callouts are left out and their cost is saved.
    if (steps) options |= PCRE2_AUTO_CALLOUT;
    int code = 0;
    PCRE2_SIZE offset = 0;
    std::unique_ptr<CompiledPattern> p(new CompiledPattern);
    p->impl_ = std::make_unique<Impl>();
    p->impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.pcre.data()), t.pcre.size(), options, &code,
                                   &offset, nullptr);
    if (!p->impl_->code) {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(code, message, 256);
        error = u"E383: Invalid search string: " + std::u16string(vim) + u" (" +
                std::u16string(reinterpret_cast<const char16_t*>(message)) + u")";
        return nullptr;
    }
    p->impl_->data = pcre2_match_data_create_from_pattern(p->impl_->code, nullptr);
    p->impl_->context = pcre2_match_context_create(nullptr);
    if (!p->impl_->data || !p->impl_->context) {
        error = u"E342: Out of memory";
        return nullptr;
    }
    // These limits make PCRE2 stop a match that backtracks too much and return an error code, with
    // or without a step budget.
    pcre2_set_match_limit(p->impl_->context, kPatternMatchLimit);
    pcre2_set_depth_limit(p->impl_->context, kPatternDepthLimit);
    pcre2_set_heap_limit(p->impl_->context, kPatternHeapLimitKiB);
    p->impl_->steps = steps;
    p->groups_ = t.groups;
    return p;
}

// Fills match only when it returns kMatch. Though const, it writes to the match data and context
// held in impl_, so two calls on the same pattern must not run at the same time.
CompiledPattern::Result CompiledPattern::Find(std::u16string_view line, std::size_t start,
                                              bool notEmptyAtStart, PatternMatch& match,
                                              std::u16string& error) const {
    // A start equal to the line's length is allowed, because an empty match can still occur at the
    // end.
    if (start > line.size()) return Result::kNoMatch;
    const std::uint32_t options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    // An empty line still needs a valid subject pointer.
    static const char16_t kEmpty[1] = {0};
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(line.empty() ? kEmpty : line.data());
    StepCount count;
    if (impl_->steps) {
        count.limit = impl_->steps->PatternStepsLeft();
        // Set again on every budgeted call because count lives on this call's stack; a pointer
        // from an earlier call must not be used.
        pcre2_set_callout(impl_->context, CountStep, &count);
    }
    // The whole line is passed along with an offset, not a substring, so ^ and look-behinds see
    // the text before start and the offsets returned count from the start of the line.
    const int rc =
        pcre2_match(impl_->code, subject, line.size(), start, options, impl_->data, impl_->context);
    // Charged before the result is examined, so misses and abandoned matches use up the budget
    // too.
    if (impl_->steps) impl_->steps->ChargePatternSteps(count.used);
    if (rc == PCRE2_ERROR_NOMATCH) return Result::kNoMatch;
    if (rc < 0) {
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
            rc == PCRE2_ERROR_CALLOUT) {
            error = u"E363: pattern uses more memory than 'maxmempattern'";
        } else {
            PCRE2_UCHAR message[256] = {};
            pcre2_get_error_message(rc, message, 256);
            error = u"E383: Invalid search string (" +
                    std::u16string(reinterpret_cast<const char16_t*>(message)) + u")";
        }
        return Result::kFailed;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->data);
    const std::uint32_t pairs = pcre2_get_ovector_count(impl_->data);
    for (std::size_t g = 0; g < match.begin.size(); ++g) {
        // rc is one more than the highest group that took part, so later groups count as unset.
        // For `\(a\)\|\(b\)`, matching "a" gives rc 2 and leaves group 2 at npos; matching "b"
        // gives rc 3, with group 1 marked PCRE2_UNSET.
        if (g < pairs && g < static_cast<std::size_t>(rc) && ov[2 * g] != PCRE2_UNSET) {
            match.begin[g] = ov[2 * g];
            match.end[g] = ov[2 * g + 1];
        } else {
            match.begin[g] = match.end[g] = PatternMatch::npos;
        }
    }
    // \zs (\K) may put the start after the end of a look-ahead match.
    if (match.begin[0] > match.end[0]) match.begin[0] = match.end[0];
    return Result::kMatch;
}

CompiledPattern::Result CompiledPattern::Test(std::u16string_view line, std::u16string& error) const {
    PatternMatch m;
    return Find(line, 0, false, m, error);
}

// Scans the raw pattern text without translating it. The return value tells whether \n occurs;
// repeated, which may be null, receives whether one of the multis tested for here does.
bool MatchesLineBreak(std::u16string_view vim, bool* repeated) {
    bool lineBreak = false, multi = false;
    const bool veryMagic = vim.find(u"\\v") != std::u16string_view::npos;
    for (std::size_t i = 0; i < vim.size(); ++i) {
        if (vim[i] == u'*' || (veryMagic && (vim[i] == u'+' || vim[i] == u'{' || vim[i] == u'=')))
            multi = true;
        if (vim[i] != u'\\' || i + 1 >= vim.size()) continue;
        // Moving i onto the escaped character consumes the pair as a unit, so in `\\n` the second
        // backslash does not combine with the n and no line break is reported.
        const char16_t n = vim[++i];
        if (n == u'n') lineBreak = true;
        if (n == u'+' || n == u'{' || n == u'=') multi = true;
    }
    if (repeated) *repeated = multi;
    return lineBreak;
}

} // namespace zandrel::cmdline
