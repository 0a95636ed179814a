// Keys that run long (a counted '.', a macro over every line, :normal on a
// long document): after half a second they poll the keyboard for Esc and
// show how far they have come, about every half second, in the status line.
#include <string>

#include "engine/EmulationVI.h"
#include "engine/Platform.h"
#include "notation/Utf8.h"

namespace zandrel {

namespace {

// How long a key runs before it polls for Esc and shows its progress, and
// how often the progress is shown again.
constexpr std::uint64_t kLongKeyMs = 500;
constexpr std::uint64_t kProgressEveryMs = 500;

} // namespace

EmulationVI::ProgressScope::ProgressScope(EmulationVI& vi, std::u16string what, std::uint64_t of,
                                          const char16_t* noun)
    : vi_(vi), owns_(vi.HoldProgress(std::move(what), of, noun)) {}

EmulationVI::ProgressScope::~ProgressScope() {
    if (owns_) vi_.ReleaseProgress();
}

bool EmulationVI::HoldProgress(std::u16string what, std::uint64_t of, const char16_t* noun) {
    if (progressHeld_) return false;
    progressHeld_ = true;
    progress_ = Progress{std::move(what), 0, of, noun};
    return true;
}

std::u16string EmulationVI::ProgressText() const {
    if (progress_.what.empty()) return {};
    std::u16string text = progress_.what + u": " + Decimal(static_cast<std::int64_t>(progress_.done)) +
                          u" of " + Decimal(static_cast<std::int64_t>(progress_.of));
    if (progress_.noun) text += std::u16string(u" ") + progress_.noun;
    return text;
}

void EmulationVI::Heartbeat() {
    Platform* platform = session_.platform();
    if (!platform) return;
    const std::uint64_t now = platform->Milliseconds();
    MessageBudget& budget = port_.budget();
    if (budget.keySerial() != heartbeatKey_) {
        // The first heartbeat of a key: its clock starts.
        heartbeatKey_ = budget.keySerial();
        keyStartedMs_ = now;
        progressShownMs_ = now;
        return;
    }
    if (now - keyStartedMs_ < kLongKeyMs) return;
    if (platform->InterruptRequested()) {
        budget.Interrupt();
        return;
    }
    if (now - progressShownMs_ < kProgressEveryMs) return;
    progressShownMs_ = now;
    const std::u16string progress = ProgressText();
    port_.SetStatus(
        ((progress.empty() ? std::u16string(u"Working") : progress) + u" \u2014 Esc stops").c_str());
}

} // namespace zandrel
