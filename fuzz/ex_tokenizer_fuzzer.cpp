// Reads arbitrary bytes as the UTF-16 text of the command-line box (two
// bytes a unit, at most the box's 10000 units), splits and plans it, and
// carries the plan out against the stand-in host. Checks that the tokens are
// the text's first word and rest, that a plan is at most two host messages
// the host knows, and that a shell gets "/k " and the first token after '!'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmdline/ExCommands.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/native/ModelPlatform.h"
#include "port/HostPort.h"

using namespace zandrel;
using namespace zandrel::cmdline;

namespace {

int g_shells = 0;
std::u16string g_expectedParameters;
void CountShell(HostPort&, const ShellRequest& request) {
    ++g_shells;
    if (request.file != u"cmd" || request.verb != u"open" || request.parameters != g_expectedParameters)
        std::abort();
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size && text.size() < 10000; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

    const auto tokens = SplitCommandLine(text);
    if (tokens.size() > 2) std::abort();
    for (const auto& t : tokens)
        if (t.empty() || IsBlank(t[0])) std::abort();
    std::size_t lead = 0;
    while (lead < text.size() && IsBlank(text[lead]))
        ++lead;
    if (lead > 0) {
        if (!(tokens.empty() ? lead == text.size() : tokens.size() == 1 && tokens[0] == text.substr(lead)))
            std::abort();
    } else if (!tokens.empty()) {
        if (tokens[0].find_first_of(u" \t") != std::u16string::npos) std::abort();
        if (text.compare(0, tokens[0].size(), tokens[0]) != 0) std::abort();
        if (tokens.size() == 2 &&
            text.compare(text.size() - tokens[1].size(), tokens[1].size(), tokens[1]) != 0)
            std::abort();
    }
    if (!tokens.empty()) (void)ReadLineNumber(tokens[0]);

    const ExPlan plan = PlanExCommand(text);
    if (plan.actions.size() > 2 || (plan.runsShell && !plan.actions.empty())) std::abort();

    static hostsim::HostModel* host = new hostsim::HostModel;
    static hostsim::ModelPort* port = new hostsim::ModelPort(*host);
    host->SetText(u"one\r\ntwo\r\nthree");
    host->ClearTrace();
    g_shells = 0;
    g_expectedParameters = tokens.empty() ? u"" : u"/k " + tokens[0].substr(1);
    CarryOut(plan, *port, &CountShell);
    if (host->trace.size() != plan.actions.size() || !host->unknown.empty()) std::abort();
    if (g_shells != (plan.runsShell ? 1 : 0)) std::abort();
    return 0;
}
