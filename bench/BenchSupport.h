// What the benchmarks share: an engine on the stand-in host's model in the
// same process, a sender that counts the host messages the engine sends,
// the documents the workloads run on, and the process's peak memory.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Platform.h"
#include "hostsim/model/Documents.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "hostsim/native/ModelPlatform.h"

namespace zandrel::bench {

using host::Position;
using hostsim::KeyStroke;

// Host messages the engine sent, in total and by message number.
struct MessageTally {
    std::uint64_t messages = 0;
    std::array<std::uint64_t, 0x100> byMessage{}; // index: message - 0x800

    std::uint64_t Of(std::uint32_t msg) const {
        return msg >= 0x800 && msg < 0x900 ? byMessage[msg - 0x800] : 0;
    }
    std::uint64_t LineReads() const { return Of(host::HM_GET_LINE); }
    void Clear() { *this = MessageTally{}; }
};

inline MessageTally g_tally;

// The model's port, with every message counted in g_tally.
class CountingPort : public hostsim::ModelPort {
public:
    using ModelPort::ModelPort;

protected:
    std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        ++g_tally.messages;
        if (msg >= 0x800 && msg < 0x900) ++g_tally.byMessage[msg - 0x800];
        return ModelPort::Deliver(msg, wParam, lParam);
    }
};

inline std::vector<KeyStroke> Keys(const std::u16string& notation) {
    std::vector<KeyStroke> keys;
    hostsim::ParseKeys(notation, keys);
    return keys;
}

inline std::u16string Digits(std::uint64_t n) {
    return hostsim::FromUtf8(std::to_string(n));
}

// The host's own handling of a key the engine left it, as hostsim::PressKey
// does it. Out of line, so that the instruction counts can tell the host's
// typing from the engine's work (scripts/bench.sh adds it to the host's).
__attribute__((noinline)) inline void HostTypesKey(hostsim::HostModel& host, const KeyStroke& k) {
    const char16_t c = k.character;
    if (k.virtualKey == 0) {
        if (c) host.TypeCharacter(c);
    } else if (c && !k.ctrl && !k.alt && c != 27 && c != 8 && c != 9 && c != 13) {
        host.TypeCharacter(c);
    } else {
        host.HostKey(k.virtualKey, k.shift, k.ctrl);
    }
}

// A workload that did not do what it measures must not report a figure.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "workload failed: %s\n", what);
    std::abort();
}

// An engine on a fresh model holding `text`. Type offers every key to the
// engine and lets the host handle the keys it leaves, as the host does; the
// model keeps no trace (CountingPort counts the messages).
struct EngineOnModel {
    explicit EngineOnModel(const std::u16string& text) : platform(host) {
        host.keepTrace = false;
        host.SetText(text);
        vi = std::make_unique<EmulationVI>(session, port);
    }
    ~EngineOnModel() { vi.reset(); }
    EngineOnModel(const EngineOnModel&) = delete;
    EngineOnModel& operator=(const EngineOnModel&) = delete;

    void Type(const std::vector<KeyStroke>& keys) {
        for (const KeyStroke& k : keys) {
            if (k.virtualKey == 0 || !vi->TranslateKey(k.virtualKey, k.shift, k.ctrl)) HostTypesKey(host, k);
        }
    }

    hostsim::HostModel host;
    CountingPort port{host};
    hostsim::ModelPlatform platform;
    zandrel::Session session{&platform};
    std::unique_ptr<EmulationVI> vi;
};

// --- documents -------------------------------------------------------------

// A minified script: one line of `units` UTF-16 units.
inline std::u16string MinifiedLine(std::size_t units) {
    static const std::u16string piece =
        u"var a1=function(b,c){return b.x+c[0];};if(a1&&q){z=a1(3,\"s t\")}else{z=null;} ";
    std::u16string line;
    line.reserve(units + piece.size());
    while (line.size() < units)
        line += piece;
    line.resize(units);
    return line;
}

// A line of ordinary prose-like words ("word " repeated), `units` long.
inline std::u16string WordLine(std::size_t units) {
    std::u16string line;
    line.reserve(units + 8);
    static const char16_t* const words[] = {u"alpha ", u"be ", u"gamma_2 ", u"d ", u"epsilon "};
    for (std::size_t i = 0; line.size() < units; ++i)
        line += words[i % 5];
    line.resize(units);
    return line;
}

// Ordinary code: indented statements, blank lines, comments; CR LF breaks.
inline std::u16string Code(std::int64_t lines) {
    static const char16_t* const shapes[] = {
        u"int Compute(int value, int limit) {",
        u"    if (value > limit) {",
        u"        total += Scale(value, 3) * factor_;",
        u"    }",
        u"",
        u"    // keep the last value for the next call",
        u"    last = std::max(last, value);",
        u"    return total;",
        u"}",
    };
    return hostsim::JoinedLines(lines, [](std::int64_t i) { return std::u16string(shapes[i % 9]); });
}

// Numbered lines of prose: "line 17 of the document, with some words on it".
inline std::u16string Document(std::int64_t lines) {
    return hostsim::JoinedLines(lines, [](std::int64_t i) {
        return u"line " + hostsim::Decimal(i) + u" of the document, with some words on it";
    });
}

// --- memory ------------------------------------------------------------------

// The process's peak resident set so far, in KiB.
inline long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 without it.
inline long ProcStatusKiB(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') value = std::atol(line + n + 1);
    std::fclose(f);
    return value;
}

// Sets the process's peak resident set back to what it holds now (Linux
// 4.0 on), so that the peak read afterwards is the peak of what runs after.
// False where the kernel does not allow it.
inline bool ResetPeakRss() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

// The peak resident memory of a workload alone: from before its document
// was made to after its keys, less what the process (the benchmark driver
// and its libraries) held before.
class WorkloadMemory {
public:
    WorkloadMemory() : before_(ProcStatusKiB("VmRSS")), reset_(ResetPeakRss()) {}
    // KiB above the driver's own; -1 when the kernel cannot tell.
    long PeakKiB() const {
        if (!reset_ || before_ < 0) return -1;
        const long peak = ProcStatusKiB("VmHWM");
        return peak < 0 ? -1 : std::max(0L, peak - before_);
    }

private:
    long before_;
    bool reset_;
};

} // namespace zandrel::bench
