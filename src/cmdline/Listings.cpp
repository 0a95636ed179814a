#include "cmdline/Listings.h"

#include <algorithm>

#include "cmdline/ExCommands.h"
#include "engine/Marks.h"
#include "engine/Primitives.h"
#include "notation/Utf8.h"

namespace zandrel::cmdline {

using namespace host;

namespace {

// The widest a listed text gets: the message box is no wider than a screen.
constexpr std::size_t kShownUnits = 72;

// A text as the listing shows it: control characters as ^J, ^M, ^I ...,
// a line break (CR LF too) as ^J,
// cut at kShownUnits.
std::u16string Shown(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (out.size() >= kShownUnits) break;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue; // a line break is ^J
        if (c < 0x20 || c == 0x7F) {
            out.push_back(u'^');
            out.push_back(c == 0x7F ? u'?' : static_cast<char16_t>(c + 0x40));
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Right-aligns a number in `width` columns.
std::u16string Column(std::int64_t value, std::size_t width) {
    std::u16string s = Decimal(value);
    if (s.size() < width) s.insert(0, width - s.size(), u' ');
    return s;
}

// Whether `name` is to be listed: all when no names were given.
bool Wanted(std::u16string_view names, char16_t name) {
    return names.empty() || names.find(name) != std::u16string_view::npos;
}

ListingOutcome ListRegisters(std::u16string_view names, EmulationVI& vi) {
    ListingOutcome out;
    out.handled = true;
    std::u16string lines = u"Type Name Content";
    bool any = false;
    // Vim's order: the unnamed one (the clipboard here), 0 to 9, a to z,
    // then - . : /.
    std::u16string order = u"\"0123456789abcdefghijklmnopqrstuvwxyz-.:/";
    for (const char16_t name : order) {
        if (!Wanted(names, name) && !(name >= u'a' && name <= u'z' && Wanted(names, name - 0x20))) continue;
        std::u16string text;
        bool linewise = false;
        if (!vi.RegisterContents(name == u'"' ? KeyCode{0} : KeyCode{name}, text, linewise) || text.empty())
            continue;
        lines += u"\n  ";
        lines += linewise ? u'l' : u'c';
        lines += u"  \"";
        lines += name;
        lines += u"   " + Shown(text);
        any = true;
    }
    if (any)
        out.listing = lines;
    else
        out.error =
            u"E353: Nothing in register " + std::u16string(names.empty() ? u"\"" : names.substr(0, 1));
    return out;
}

ListingOutcome ListMarks(std::u16string_view names, EmulationVI& vi) {
    ListingOutcome out;
    out.handled = true;
    HostPort& port = vi.port();
    std::u16string lines = u"mark line  col file/text";
    bool any = false;
    for (const char16_t name : std::u16string_view(u"'abcdefghijklmnopqrstuvwxyz")) {
        Position at{0, 0};
        if (!Wanted(names, name) || !vi.marks().Get(name, at)) continue;
        std::u16string text;
        ReadLineText(port, at.line, text);
        while (!text.empty() && (text.back() == u'\0' || text.back() == u'\r' || text.back() == u'\n'))
            text.pop_back();
        lines += u"\n ";
        lines += name;
        lines +=
            u" " + Column(std::int64_t{at.line} + 1, 6) + u" " + Column(at.column, 4) + u" " + Shown(text);
        any = true;
    }
    if (any)
        out.listing = lines;
    else
        out.error = names.empty() ? u"E283: No marks set"
                                  : u"E283: No marks matching \"" + std::u16string(names) + u"\"";
    return out;
}

// A listing command: its names (the shortest first) and what it lists.
struct ListingCommand {
    std::u16string_view shortest, full;
    ListingOutcome (*run)(std::u16string_view names, EmulationVI& vi);
    KeyDoc doc;
};

// clang-format off
constexpr ListingCommand kListingCommands[] = {
    {u"reg", u"registers", ListRegisters,
     {"list what the registers hold (with names after it: those), in a message box"}},
    {u"di", u"display", ListRegisters, {"list what the registers hold, as :registers does"}},
    {u"marks", u"marks", ListMarks,
     {"list the window's marks with their lines (with names after it: those), in a message box"}},
};
// clang-format on

} // namespace

ListingOutcome RunListingCommand(std::u16string_view text, EmulationVI* engine) {
    const std::vector<std::u16string> tokens = SplitCommandLine(text);
    if (tokens.empty()) return {};
    std::u16string_view name = tokens[0];
    while (!name.empty() && name[0] == u':')
        name.remove_prefix(1);
    for (const ListingCommand& c : kListingCommands) {
        if (name.size() < c.shortest.size() || name.size() > c.full.size() ||
            c.full.substr(0, name.size()) != name)
            continue;
        if (!engine) {
            ListingOutcome out;
            out.handled = true;
            out.error = u":" + std::u16string(c.full) + u" needs the vi emulation on";
            return out;
        }
        std::u16string names = tokens.size() > 1 ? tokens[1] : std::u16string();
        names.erase(
            std::remove_if(names.begin(), names.end(), [](char16_t ch) { return ch == u' ' || ch == u'\t'; }),
            names.end());
        return c.run(names, *engine);
    }
    return {};
}

void DescribeListingCommands(DocRows& out) {
    for (const ListingCommand& c : kListingCommands) {
        DocRow row{"ex command", {}, nullptr, {}, kInCommandLine, c.doc, false};
        row.keys.push_back(u":" + std::u16string(c.shortest));
        if (c.full != c.shortest) row.keys.push_back(u":" + std::u16string(c.full));
        out.push_back(row);
    }
}

} // namespace zandrel::cmdline
