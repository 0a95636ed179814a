// Runs arbitrary command lines (up to four, one a line of the input) on a
// small document in the stand-in host, with an engine for :normal and now
// and then a VISUAL selection, each command line under a host fault the
// input picks (line reads that fail, size answers above what the host
// writes or of 2^31 - 1, line reads only into a whole buffer, profile reads
// that fail, an allocation that fails at a message), and one typed key after
// each: after each command line and each key the host knows every message it
// got, the document has a line, and the caret lies inside it; the command
// line stayed within its ceiling of host messages, and one refused for want
// of them (on a healthy host) left the document as it was.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "FuzzText.h"
#include "cmdline/ExRun.h"
#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Registers.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/native/ModelPlatform.h"

using namespace zandrel;

namespace {

void CheckHost(const hostsim::HostModel& host) {
    if (!host.unknown.empty() || host.LineCount() < 1) std::abort();
    const host::Position c = host.Caret();
    if (c.line < 0 || c.line >= host.LineCount() || c.column < 0 ||
        c.column > static_cast<std::int32_t>(host.Lines()[c.line].text.size()))
        std::abort();
}

std::u16string Document(const hostsim::HostModel& host) {
    std::u16string text;
    for (const auto& line : host.Lines())
        text += line.text + line.lineBreak;
    return text;
}

// The fault a command line runs under, from one byte; 0 to 7 none.
void Inject(hostsim::HostModel& host, hostsim::ModelPort& port, std::uint8_t b) {
    host.faults = hostsim::Faults{};
    port.failAllocationOn = 0;
    switch (b % 16) {
    case 8: host.faults.lineReadsFail = true; break;
    case 9: host.faults.sizeAnswer = 64; break;
    case 10: host.faults.sizeAnswer = 0x7FFFFFFF; break;
    case 11: host.faults.lineReadsWholeOnly = true; break;
    case 12: host.faults.profileReadsFail = true; break;
    case 13: port.failAllocationOn = host::HM_INSERT_TEXT; break;
    case 14: port.failAllocationOn = host::HM_GET_LINE; break;
    case 15: port.failAllocationOn = host::HM_SET_CARET_POS; break;
    default: break;
    }
}

// The key typed after a command line: the ones that would run what a
// command left behind (a replay, a pending count, a mapping's wait).
const hostsim::KeyStroke kKeys[] = {
    {0x4A, false, false, false, u'j'}, {0x58, false, false, false, u'x'}, {0x1B, false, false, false, 27},
    {0x32, false, false, false, u'2'}, {0xBE, false, false, false, u'.'}, {0x55, false, false, false, u'u'},
    {0x50, false, false, false, u'p'}, {0x4E, false, false, false, u'n'},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static hostsim::HostModel* host = new hostsim::HostModel;
    static hostsim::ModelPlatform* platform = new hostsim::ModelPlatform(*host);
    static hostsim::ModelPort* port = new hostsim::ModelPort(*host);
    static Session* session = new Session(platform);
    session->ResetKeyTable();
    const int lines = 1 + data[0] % 12;
    const int caret = data[1] % lines;
    const int visual = data[2];
    data += 3;
    size -= 3;
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) text += u"\r\n";
        text += FuzzText(data, size, 60, 0x0A);
    }
    host->SetText(text);
    host->SetCaret(host::Position{0, caret});
    host->ClearTrace();
    cmdline::ExMemory memory;
    auto vi = std::make_unique<EmulationVI>(*session, *port);
    if (visual & 1) {
        hostsim::KeyStroke v{0x56, false, false, false, u'v'};
        hostsim::PressKey(*vi, *host, v);
        for (int i = 0; i < (visual >> 1) % 4; ++i)
            hostsim::PressKey(*vi, *host, hostsim::KeyStroke{0x4A, false, false, false, u'j'});
    }
    for (int n = 0; n < 4 && size > 1; ++n) {
        const std::uint8_t fault = *data++;
        --size;
        const std::u16string command = FuzzText(data, size, 300, 0x0A);
        const std::u16string before = Document(*host);
        const std::size_t received = host->received;
        const std::int32_t linesBefore = host->LineCount();
        Inject(*host, *port, fault);
        try {
            cmdline::RunExCommandLine(command, cmdline::ExTarget{*port, vi.get(), &memory});
        } catch (const std::bad_alloc&) {
            // As the export boundary reports it; the engine must go on.
        }
        const bool healthy = fault % 16 < 8;
        Inject(*host, *port, 0);
        CheckHost(*host);
        // Past the ceiling only what ends the step under way and the status.
        // The ceiling may have grown once with the document's lines, as many
        // as there were or are.
        const std::uint32_t ceiling =
            std::max(CommandLineCeiling(linesBefore), KeyCeiling(std::max(linesBefore, host->LineCount())));
        if (host->received - received > ceiling + 1000 || port->budget().dropped() > 0) std::abort();
        if (healthy && host->status == cmdline::kCommandRefused && Document(*host) != before) std::abort();
        hostsim::PressKey(*vi, *host, kKeys[fault >> 5]);
        CheckHost(*host);
        host->ClearTrace();
    }
    vi.reset();
    host->profile.clear();
    session->registers = MacroRegisters{};
    return 0;
}
