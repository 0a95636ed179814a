// Reads arbitrary bytes as a startup file (UTF-16 with its mark, UTF-8, or
// the code page, here Latin-1) and runs it; every file its source lines
// name reads as the same bytes, so a file that sources itself is reached
// soon. Then types a few keys that its mappings may take into an engine on
// the stand-in host. Checks that the script read at most kMaxScriptFiles
// files, that its report keeps at most kReportedProblems problems and holds
// no NUL (the status line would end there), and that the host knows every
// message the keys sent and the caret stays inside the document.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cmdline/MapCommands.h"
#include "cmdline/ScriptText.h"
#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Mappings.h"
#include "engine/Registers.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "hostsim/native/ModelPlatform.h"

using namespace zandrel;

namespace {

const std::uint8_t* g_bytes = nullptr;
std::size_t g_size = 0;
std::size_t g_reads = 0;

bool Latin1(const std::uint8_t* bytes, std::size_t size, std::u16string& text) {
    text.assign(bytes, bytes + size);
    return true;
}

// Every file is the input itself; one whose name starts with 'm' is missing.
bool Reader(const std::u16string& path, std::u16string& text) {
    ++g_reads;
    if (!path.empty() && path[0] == u'm') return false;
    return cmdline::DecodeScriptBytes(g_bytes, g_size, text, Latin1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hostsim::HostModel* host = new hostsim::HostModel;
    static hostsim::ModelPlatform* platform = new hostsim::ModelPlatform(*host);
    static hostsim::ModelPort* port = new hostsim::ModelPort(*host);
    static Session* session = new Session(platform);
    session->ResetKeyTable();
    session->mappings = MapSettings{};
    session->registers = MacroRegisters{};
    g_bytes = data;
    g_size = size;
    g_reads = 0;
    std::u16string text;
    if (!cmdline::DecodeScriptBytes(data, size, text, Latin1)) std::abort(); // Latin-1 takes any bytes
    const cmdline::ScriptReport report = cmdline::RunScript(session->mappings, u"_zandrelrc", text, Reader);
    if (g_reads > cmdline::kMaxScriptFiles || report.problems.size() > cmdline::kReportedProblems)
        std::abort();
    if (cmdline::DescribeProblems(report).find(u'\0') != std::u16string::npos) std::abort();

    host->SetText(u"one two\r\n  three\r\nfour");
    host->SetCaret(host::Position{0, 0});
    host->ClearTrace();
    auto vi = std::make_unique<EmulationVI>(*session, *port);
    std::vector<hostsim::KeyStroke> keys;
    hostsim::ParseKeys(u"QW,x2jk<Esc>ijk<Esc>", keys);
    for (const hostsim::KeyStroke& k : keys) {
        hostsim::PressKey(*vi, *host, k);
        // A mapping's wait ends as the timer would end it.
        if (vi->IsWaitingForKeys()) vi->KeyWaitTimeout();
        const host::Position c = host->Caret();
        if (!host->unknown.empty() || c.line < 0 || c.line >= host->LineCount()) std::abort();
    }
    vi.reset();
    host->ClearTrace();
    return 0;
}
