// Runs arbitrary command lines (up to four, one a line of the input) on a
// small document in the stand-in host, with an engine for :normal and now
// and then a VISUAL selection: after each one the host knows every message
// it got, the document has a line, and the caret lies inside it; the
// command line stayed within its ceiling of host messages, and one refused
// for want of them left the document as it was.
#include <cstdlib>
#include <memory>

#include "FuzzText.h"
#include "cmdline/ExRun.h"
#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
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
    cmdline::Memory() = cmdline::ExMemory{};
    auto vi = std::make_unique<EmulationVI>(*session, port);
    if (visual & 1) {
        hostsim::KeyStroke v{0x56, false, false, false, u'v'};
        hostsim::PressKey(*vi, *host, v);
        for (int i = 0; i < (visual >> 1) % 4; ++i)
            hostsim::PressKey(*vi, *host, hostsim::KeyStroke{0x4A, false, false, false, u'j'});
    }
    for (int n = 0; n < 4 && size > 0; ++n) {
        const std::u16string command = FuzzText(data, size, 300, 0x0A);
        const std::u16string before = Document(*host);
        const std::size_t received = host->received;
        const std::uint32_t ceiling = CommandLineCeiling(host->LineCount());
        cmdline::RunExCommandLine(command, cmdline::ExTarget{port, vi.get()});
        CheckHost(*host);
        // Past the ceiling only what ends the step under way and the status.
        if (host->received - received > ceiling + 1000 || port->budget().dropped() > 0) std::abort();
        if (host->status == cmdline::kCommandRefused && Document(*host) != before) std::abort();
        host->ClearTrace();
    }
    vi.reset();
    return 0;
}
