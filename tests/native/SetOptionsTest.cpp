// :set: Vim's syntax and messages (each text as Vim 9 gives it), what the
// options are after each line, set alone and set all, and the startup
// file's set lines.
#include "TestHost.h"

#include "cmdline/MapCommands.h"
#include "cmdline/SetCommand.h"

namespace zandrel::testing {
namespace {

// What :set alone lists: the options that differ from their defaults.
std::string Differing(Session& session) {
    // An empty argument string is what set alone passes on. The header is checked and then cut
    // off, so callers compare the entries only.
    std::string listing = Utf8(cmdline::RunSet(session, u"").listing);
    const std::string header = "--- Options ---";
    EXPECT_EQ(listing.substr(0, header.size()), header);
    listing.erase(0, header.size());
    // Each entry follows a line break, so after the swap each one starts with a bar: a header
    // followed by a break and noignorecase comes back as |noignorecase, and a session at its
    // defaults as an empty string.
    for (char& c : listing)
        if (c == '\n') c = '|';
    return listing;
}

// The other tables rest on this: their expected differences are counted from these defaults, so a
// changed default shows up here first.
TEST(SetOptions, AFreshSessionHasEveryOptionAtItsDefault) {
    Session session;
    EXPECT_EQ(Differing(session), "");
    EXPECT_EQ(Utf8(cmdline::RunSet(session, u"").listing), "--- Options ---");
}

// Each row runs its lines in one session of its own, then compares the last line's outcome and the
// options left behind. Arguments apply from left to right, which is why sel=exclusive after vim
// wins.
TEST(SetOptions, VimsSyntaxItsMessagesAndTheOptionsAfterward) {
    struct Case {
        const char16_t* lines; // run one after another, split at '|'
        const char* error;     // of the last line
        const char* message;   // of the last line
        const char* differing; // what set alone lists afterwards, '|' before each
    };
    // The number rows start from the default of 1000: -=10 gives 990, ^=3 multiplies to 3000, and
    // -=20000 would fall below zero and is refused with E487. A value too large for 32 bits is
    // held at 4294967295 instead of being an error.
    const Case cases[] = {
        // Booleans: name, noname, invname, name!, and the short names.
        {u"set noic", "", "", "|noignorecase"},
        {u"set noignorecase|set ic", "", "", ""},
        {u"set invic", "", "", "|noignorecase"},
        {u"set ic!", "", "", "|noignorecase"},
        {u"set ic!|set ic!", "", "", ""},
        {u"set scs is nows", "", "", "|  incsearch|  smartcase|nowrapscan"},
        {u"set ic?", "", "  ignorecase", ""},
        {u"set noic|set ic?", "", "noignorecase", "|noignorecase"},
        {u"set noic?", "", "  ignorecase", ""}, // a query, whatever the prefix
        {u"set ic? tm? sel?", "", "  ignorecase   timeoutlen=1000   selection=exclusive", ""},
        // Numbers: =, :, += -= ^=, the value alone shown, decimal and hexadecimal.
        {u"set tm=300", "", "", "|  timeoutlen=300"},
        {u"set timeoutlen:500", "", "", "|  timeoutlen=500"},
        {u"set tm+=10", "", "", "|  timeoutlen=1010"},
        {u"set tm-=10", "", "", "|  timeoutlen=990"},
        {u"set tm^=3", "", "", "|  timeoutlen=3000"},
        {u"set tm=0x10", "", "", "|  timeoutlen=16"},
        {u"set tm", "", "  timeoutlen=1000", ""},
        {u"set tm=99999999999", "", "", "|  timeoutlen=4294967295"},
        {u"set tm=300|set tm&", "", "", ""},
        // Strings: the two values of selection and virtualedit.
        {u"set sel=inclusive", "", "", "|  selection=inclusive"},
        {u"set selection=exclusive", "", "", ""},
        {u"set ve=", "", "", "|  virtualedit="},
        {u"set ve=|set ve+=onemore", "", "", ""},
        {u"set ve-=onemore", "", "", "|  virtualedit="},
        {u"set ve", "", "  virtualedit=onemore", ""},
        {u"set sel", "", "  selection=exclusive", ""},
        // vim: sets selection and virtualedit; an option after it wins;
        // novim gives the classic behaviour back.
        {u"set vim", "", "", "|  selection=inclusive|  vim|  virtualedit="},
        {u"set vim sel=exclusive", "", "", "|  vim|  virtualedit="},
        {u"set vim|set ve=onemore", "", "", "|  selection=inclusive|  vim"},
        {u"set vim|set novim", "", "", ""},
        {u"set sel=inclusive|set novim", "", "", ""},
        {u"set vim!", "", "", "|  selection=inclusive|  vim|  virtualedit="},
        {u"set vim tm=200 noic|set all&", "", "", ""},
        // Errors, with Vim's texts; the arguments after the one that failed
        // are not run, those before it are.
        {u"set nosuch", "E518: Unknown option: nosuch", "", ""},
        {u"set foo=3", "E518: Unknown option: foo=3", "", ""},
        {u"set number", "E518: Unknown option: number", "", ""},
        {u"set tm=abc", "E521: Number required after =: tm=abc", "", ""},
        {u"set tm=", "E521: Number required after =: tm=", "", ""},
        {u"set tm=12abc", "E521: Number required after =: tm=12abc", "", ""},
        {u"set tm=+5", "E521: Number required after =: tm=+5", "", ""},
        {u"set tm+=x", "E521: Number required after =: tm+=x", "", ""},
        {u"set tm=-5", "E487: Argument must be positive: tm=-5", "", ""},
        {u"set tm-=20000", "E487: Argument must be positive: tm-=20000", "", ""},
        {u"set notm", "E474: Invalid argument: notm", "", ""},
        {u"set invsel", "E474: Invalid argument: invsel", "", ""},
        {u"set sel=foo", "E474: Invalid argument: sel=foo", "", ""},
        {u"set sel+=x", "E474: Invalid argument: sel+=x", "", ""},
        {u"set ve=bar", "E474: Invalid argument: ve=bar", "", ""},
        {u"set ve+=x", "E474: Invalid argument: ve+=x", "", ""},
        {u"set ic=3", "E474: Invalid argument: ic=3", "", ""},
        {u"set ic=", "E474: Invalid argument: ic=", "", ""},
        {u"set noic=3", "E474: Invalid argument: noic=3", "", ""},
        {u"set ic+=1", "E474: Invalid argument: ic+=1", "", ""},
        {u"set ic?tm?", "E488: Trailing characters: ic?tm?", "", ""},
        {u"set noic tm=x scs", "E521: Number required after =: tm=x", "", "|noignorecase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.lines));
        // A new session for each row keeps the options set by one row out of the next row's
        // differences.
        Session session;
        std::u16string all = c.lines;
        // Declared outside the inner loop so that it still holds the last line's result when the
        // loop ends; the error or message of an earlier line is overwritten unseen.
        cmdline::SettingsOutcome outcome;
        // For "set noic|set ic?" the bar is at 8, so the pieces are 0 to 8 and 9 to 16; then at
        // becomes 17, past the size of 16, and the loop ends.
        for (std::size_t at = 0; at <= all.size();) {
            std::size_t end = all.find(u'|', at);
            // Without this the last piece would keep end at npos, end + 1 would wrap to 0, and the
            // loop would start over forever.
            if (end == std::u16string::npos) end = all.size();
            outcome = cmdline::RunSettingsCommand(session, all.substr(at, end - at));
            // Handled means the line was taken as a settings command, not that it succeeded: the
            // rows that expect an error must pass this too.
            EXPECT_TRUE(outcome.handled);
            at = end + 1;
        }
        // Both texts are compared in every row, so a row that sets something also proves that it
        // reports nothing, and a failing row that it shows no message.
        EXPECT_EQ(Utf8(outcome.error), c.error);
        EXPECT_EQ(Utf8(outcome.message), c.message);
        // This also shows how far a failing line got: "set noic tm=x scs" leaves noignorecase
        // behind, but smartcase, which comes after the bad argument, stays off.
        EXPECT_EQ(Differing(session), c.differing);
    }
}

// Looks at the session's fields directly instead of the listing, so an option that is listed
// correctly but stored in the wrong place fails here.
TEST(SetOptions, OptionsLiveWhereTheKeysReadThem) {
    Session session;
    // RunSet takes the arguments without the word set, unlike RunSettingsCommand, which gets the
    // whole line.
    cmdline::RunSet(session, u"tm=250 vim noic scs nows is");
    EXPECT_EQ(session.mappings.timeoutMs, 250u);
    EXPECT_TRUE(session.vim.vim);
    // Neither this field nor the next is named in the arguments: vim alone makes the selection
    // inclusive and empties virtualedit.
    EXPECT_TRUE(session.vim.selectionInclusive);
    EXPECT_FALSE(session.vim.virtualEditOneMore);
    EXPECT_FALSE(session.vim.ignoreCase);
    EXPECT_TRUE(session.vim.smartCase);
    EXPECT_FALSE(session.vim.wrapScan);
    EXPECT_TRUE(session.vim.incSearch);
}

// The list is in alphabetical order of the full names, with the prefix no ignored for sorting. An
// option that is on or has a value is indented by two spaces, and no takes their place for one
// that is off.
TEST(SetOptions, SetAllListsEveryOptionAsVimShowsIt) {
    Session session;
    cmdline::RunSet(session, u"vim noic");
    // The whole text is compared, including the order and the absence of a final line break, so a
    // new option has to be added here as well.
    EXPECT_EQ(Utf8(cmdline::RunSet(session, u"all").listing), "--- Options ---\n"
                                                              "noignorecase\n"
                                                              "noincsearch\n"
                                                              "nojoinspaces\n"
                                                              "  selection=inclusive\n"
                                                              "nosmartcase\n"
                                                              "  timeoutlen=1000\n"
                                                              "  vim\n"
                                                              "  virtualedit=\n"
                                                              "  wrapscan");
}

// A bad line is reported and skipped while the rest of the script still runs. The lines also cover
// the spellings set, se and :set, and line breaks of the form \r\n.
TEST(SetOptions, TheStartupFileSetsOptionsAndReportsBadOnes) {
    Session session;
    const std::u16string script = u"set vim\r\n"
                                  u"set ignorecase smartcase\r\n"
                                  u"se tm=300 sel=exclusive\r\n"
                                  u"set wrap\r\n"
                                  u":set ve=bogus\r\n";
    const auto problems = cmdline::RunScript(session, u"_zandrelrc", script, nullptr);
    // Problems are joined into one text under the script's name. Lines count from 1 and are quoted
    // as written, so the leading colon stays while the line break does not appear.
    EXPECT_EQ(Utf8(cmdline::DescribeProblems(problems)),
              "_zandrelrc: line 4 \"set wrap\" (E518: Unknown option: wrap) line 5 \":set ve=bogus\" "
              "(E474: Invalid argument: ve=bogus)");
    EXPECT_TRUE(session.vim.vim);
    EXPECT_FALSE(session.vim.selectionInclusive);
    EXPECT_FALSE(session.vim.virtualEditOneMore);
    EXPECT_TRUE(session.vim.smartCase);
    EXPECT_EQ(session.mappings.timeoutMs, 300u);
}

} // namespace
} // namespace zandrel::testing
