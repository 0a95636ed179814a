#include "cmdline/SetCommand.h"

#include <cstdint>
#include <limits>

#include "notation/Utf8.h"

namespace zandrel::cmdline {

namespace {

enum class OptionKind : std::uint8_t {
    Bool,
    Number,
    String, // one of two values, kept as a flag: values[0] when off, values[1] when on
};

// A row of the option table: its names, its kind, where it lives in the
// session, its default, and what setting it sets besides (vim).
struct OptionRow {
    std::u16string_view name;
    std::u16string_view shortName;
    OptionKind kind;
    bool& (*flag)(Session&);            // Bool and String
    std::uint32_t& (*number)(Session&); // Number
    std::u16string_view values[2];      // String: the value text when the flag is off, and on
    std::uint32_t defaultValue;         // Number: the value; Bool and String: 0 off, 1 on
    void (*then)(Session&);             // after a change: the options that follow from it
    unsigned stored;                    // a StoredSearchOption bit: the profile no longer sets it
    KeyDoc doc;                         // what the key reference says of the option
};

// set vim turns the Vim meanings on, set novim the classic ones back; an
// option set after it (in the same :set or a later one) wins.
void FollowVim(Session& s) {
    s.vim.selectionInclusive = s.vim.vim;
    s.vim.virtualEditOneMore = !s.vim.vim;
}

// clang-format off
constexpr OptionRow kOptions[] = {
    {u"ignorecase", u"ic", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.ignoreCase; }, nullptr,
     {}, 1, nullptr, kIgnoreCaseSet,
     {"searches ignore case: the find bar's \"Match Case\" off (on by default)"}},
    {u"incsearch", u"is", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.incSearch; }, nullptr,
     {}, 0, nullptr, kIncSearchSet,
     {"search while typing in the find box: the find bar's \"Incremental Search\" (off by default)"}},
    {u"joinspaces", u"js", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.joinSpaces; }, nullptr,
     {}, 0, nullptr, 0,
     {"under set vim, J puts two blanks after a '.', '?' or '!' that ends a line (off by default: one)"}},
    {u"selection", u"sel", OptionKind::String, [](Session& s) -> bool& { return s.vim.selectionInclusive; },
     nullptr, {u"exclusive", u"inclusive"}, 0, nullptr, 0,
     {"`exclusive` (the default): a VISUAL selection ends before the caret; `inclusive`: the character under the caret is selected too (`3v` selects three)"}},
    {u"smartcase", u"scs", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.smartCase; }, nullptr,
     {}, 0, nullptr, 0,
     {"with `ignorecase`, a pattern with a capital letter matches case (`/Foo`); off by default"}},
    {u"timeoutlen", u"tm", OptionKind::Number, nullptr,
     [](Session& s) -> std::uint32_t& { return s.mappings.timeoutMs; }, {}, kDefaultTimeoutMs, nullptr, 0,
     {"the milliseconds a key that begins a longer mapping waits for the next key (1000)"}},
    {u"vim", u"", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.vim; }, nullptr,
     {}, 0, FollowVim, 0,
     {"Vim's meaning of the keys where the classic one differs: sets `selection=inclusive` and `virtualedit=` (`novim`: back to the classic ones); searches, shifts, r, u and the other NORMAL commands leave the caret where Vim does and nothing selected; off by default"}},
    {u"virtualedit", u"ve", OptionKind::String, [](Session& s) -> bool& { return s.vim.virtualEditOneMore; },
     nullptr, {u"", u"onemore"}, 1, nullptr, 0,
     {"`onemore` (the default): the caret may stand after a line's last character; empty: it sits on a character, as in Vim (`<Esc>` steps left, `$` stops on the last character)"}},
    {u"wrapscan", u"ws", OptionKind::Bool, [](Session& s) -> bool& { return s.vim.wrapScan; }, nullptr,
     {}, 1, nullptr, kWrapScanSet,
     {"searches wrap round the document's end: the find bar's \"Move to Start/End\" off (on by default)"}},
};
// clang-format on

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsNameUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

const OptionRow* FindOption(std::u16string_view name) {
    if (name.empty()) return nullptr;
    for (const OptionRow& row : kOptions)
        if (row.name == name || row.shortName == name) return &row;
    return nullptr;
}

// The option's value as a number: a Number's value, a flag's 0 or 1.
std::uint32_t ValueOf(const OptionRow& row, Session& s) {
    return row.kind == OptionKind::Number ? row.number(s) : (row.flag(s) ? 1 : 0);
}

void SetValue(const OptionRow& row, Session& s, std::uint32_t value) {
    if (row.kind == OptionKind::Number)
        row.number(s) = value;
    else
        row.flag(s) = value != 0;
    s.vim.storedSearchOptionsSet |= row.stored;
    if (row.then) row.then(s);
}

// As Vim shows an option: "  name", "noname", "  name=value".
std::u16string Shown(const OptionRow& row, Session& s) {
    const std::u16string name(row.name);
    switch (row.kind) {
    case OptionKind::Bool: return (row.flag(s) ? u"  " : u"no") + name;
    case OptionKind::Number: return u"  " + name + u"=" + Decimal(row.number(s));
    case OptionKind::String: return u"  " + name + u"=" + std::u16string(row.values[row.flag(s) ? 1 : 0]);
    }
    return name;
}

std::u16string Listing(Session& s, bool all) {
    std::u16string text = u"--- Options ---";
    for (const OptionRow& row : kOptions)
        if (all || ValueOf(row, s) != row.defaultValue) text += u"\n" + Shown(row, s);
    return text;
}

// A number as :set reads it: decimal, or hexadecimal after 0x. False when
// the text is not one; a value beyond 32 bits is held at the largest.
bool ReadNumber(std::u16string_view text, std::uint64_t& value) {
    unsigned base = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    value = 0;
    for (const char16_t c : text) {
        unsigned digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = std::min(value * base + digit, kLargest + 1);
    }
    return true;
}

enum class Operation { Assign, Add, Subtract, Multiply };

// One argument of :set. Returns its error (empty when it worked); what it
// shows goes into `shown`.
std::u16string RunArgument(Session& s, const std::u16string& arg, std::u16string& shown) {
    const std::u16string invalid = u"E474: Invalid argument: " + arg;
    if (arg == u"all&") {
        for (const OptionRow& row : kOptions)
            SetValue(row, s, row.defaultValue);
        return {};
    }
    std::size_t nameEnd = 0;
    while (nameEnd < arg.size() && IsNameUnit(arg[nameEnd]))
        ++nameEnd;
    std::u16string_view name = std::u16string_view(arg).substr(0, nameEnd);
    enum class Prefix { None, No, Inv } prefix = Prefix::None;
    const OptionRow* row = FindOption(name);
    if (!row && name.substr(0, 2) == u"no" && FindOption(name.substr(2))) {
        prefix = Prefix::No;
        row = FindOption(name.substr(2));
    } else if (!row && name.substr(0, 3) == u"inv" && FindOption(name.substr(3))) {
        prefix = Prefix::Inv;
        row = FindOption(name.substr(3));
    }
    if (!row) return u"E518: Unknown option: " + arg;
    const std::u16string_view rest = std::u16string_view(arg).substr(nameEnd);
    const bool isBool = row->kind == OptionKind::Bool;
    // A prefix belongs to a boolean set or toggled; name? shows the value, whatever the prefix.
    if (prefix != Prefix::None && (!isBool || !rest.empty()) && rest != u"?") return invalid;

    if (rest.empty() || rest == u"?") {
        if (isBool && rest.empty()) {
            SetValue(*row, s, prefix == Prefix::None ? 1 : prefix == Prefix::No ? 0 : !row->flag(s));
            return {};
        }
        shown += (shown.empty() ? u"" : u" ") + Shown(*row, s);
        return {};
    }
    if (rest.front() == u'?') return u"E488: Trailing characters: " + arg;
    if (rest == u"!") {
        if (!isBool) return invalid;
        SetValue(*row, s, !row->flag(s));
        return {};
    }
    if (rest == u"&") {
        SetValue(*row, s, row->defaultValue);
        return {};
    }

    Operation op = Operation::Assign;
    std::u16string_view value;
    if (rest.front() == u'=' || rest.front() == u':') {
        value = rest.substr(1);
    } else if (rest.size() >= 2 && rest[1] == u'=' &&
               (rest[0] == u'+' || rest[0] == u'-' || rest[0] == u'^')) {
        op = rest[0] == u'+' ? Operation::Add : rest[0] == u'-' ? Operation::Subtract : Operation::Multiply;
        value = rest.substr(2);
    } else {
        return invalid;
    }
    if (isBool) return invalid;

    if (row->kind == OptionKind::String) {
        // Two values: = takes either; += adds a value to an empty option,
        // -= takes the value away, leaving the empty one (where there is one).
        const std::u16string_view current = row->values[row->flag(s) ? 1 : 0];
        if (op == Operation::Multiply) return invalid;
        std::u16string_view wanted = value;
        if (op == Operation::Add && !value.empty() && !current.empty() && value != current) return invalid;
        if (op == Operation::Add && value.empty()) wanted = current;
        if (op == Operation::Subtract) wanted = !value.empty() && value == current ? u"" : current;
        for (std::uint32_t v = 0; v < 2; ++v) {
            if (row->values[v] == wanted) {
                SetValue(*row, s, v);
                return {};
            }
        }
        return invalid;
    }

    if (!value.empty() && value.front() == u'-') {
        std::uint64_t ignored = 0;
        if (ReadNumber(value.substr(1), ignored)) return u"E487: Argument must be positive: " + arg;
    }
    std::uint64_t number = 0;
    if (!ReadNumber(value, number)) return u"E521: Number required after =: " + arg;
    const std::uint64_t current = row->number(s);
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    switch (op) {
    case Operation::Assign: break;
    case Operation::Add: number = current + number; break;
    case Operation::Subtract:
        if (number > current) return u"E487: Argument must be positive: " + arg;
        number = current - number;
        break;
    case Operation::Multiply: number = number == 0 ? 0 : std::min(current * number, kLargest + 1); break;
    }
    SetValue(*row, s, static_cast<std::uint32_t>(std::min(number, kLargest)));
    return {};
}

} // namespace

SetOutcome RunSet(Session& session, std::u16string_view arguments) {
    SetOutcome out;
    std::size_t at = 0;
    bool anyArgument = false;
    while (at < arguments.size()) {
        while (at < arguments.size() && IsBlank(arguments[at]))
            ++at;
        if (at >= arguments.size()) break;
        // One argument: up to a blank that no backslash escapes.
        std::u16string arg;
        for (; at < arguments.size() && !IsBlank(arguments[at]); ++at) {
            if (arguments[at] == u'\\' && at + 1 < arguments.size()) ++at;
            arg.push_back(arguments[at]);
        }
        anyArgument = true;
        if (arg == u"all") {
            out.listing = Listing(session, true);
            continue;
        }
        out.error = RunArgument(session, arg, out.message);
        if (!out.error.empty()) break;
    }
    if (!anyArgument) out.listing = Listing(session, false);
    return out;
}

void DescribeOptions(DocRows& out) {
    for (const OptionRow& row : kOptions) {
        DocRow doc{"option", {}, nullptr, {}, kInCommandLine, row.doc, false};
        doc.keys.push_back(u":set " + std::u16string(row.name));
        if (!row.shortName.empty()) doc.keys.push_back(u":set " + std::u16string(row.shortName));
        out.push_back(doc);
    }
}

} // namespace zandrel::cmdline
