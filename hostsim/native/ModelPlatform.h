// The engine's platform and host port for a stand-in host model in the same
// process: a US keyboard layout, the model's in-memory clipboard, and host
// messages as direct calls into the model.
#pragma once

#include <functional>
#include <map>
#include <new>

#include "engine/Platform.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"
#include "port/HostPort.h"

namespace hostsim {

class ModelPlatform : public zandrel::Platform {
public:
    ModelPlatform() = default;
    explicit ModelPlatform(HostModel& host) : clipboard(host.memoryClipboard()) {}

    // Answers that differ from the US layout's, as another keyboard layout
    // would give them; with usLayout off no other key types anything.
    std::map<char16_t, std::uint16_t> layout;
    bool usLayout = true;
    MemoryClipboard* clipboard = nullptr;
    bool clipboardOpen = false;
    int opens = 0;
    bool readRunsOutOfMemory = false; // fault: reading the clipboard's text throws

    std::uint16_t KeyForCharacter(char16_t ch) override {
        if (const auto it = layout.find(ch); it != layout.end()) return it->second;
        return usLayout ? UsKeyForCharacter(ch) : 0xFFFF;
    }
    bool OpenClipboard() override {
        ++opens;
        if (!clipboard || clipboard->failOpen) return false;
        clipboardOpen = true;
        return true;
    }
    bool GetClipboardUnicodeText(std::u16string& text) override {
        if (readRunsOutOfMemory && clipboardOpen) throw std::bad_alloc();
        return clipboardOpen && clipboard && clipboard->GetText(text);
    }
    bool SetClipboardUnicodeText(const std::u16string& text) override {
        if (!clipboardOpen || !clipboard) return false;
        clipboard->SetText(text);
        return true;
    }
    void CloseClipboard() override { clipboardOpen = false; }

    // The clock and the keyboard's Esc, as a test drives them (none: no
    // clock, Esc never down).
    std::function<std::uint64_t()> clock;
    std::function<bool()> escape;
    std::uint64_t Milliseconds() override { return clock ? clock() : 0; }
    bool InterruptRequested() override { return escape && escape(); }
};

// A frame's host port whose host is a stand-in model in the same process.
class ModelPort : public zandrel::HostPort {
public:
    explicit ModelPort(HostModel& host) : host_(host) {}
    HostModel& host() { return host_; }

    // Fault: the plug-in runs out of memory once, the next time it sends
    // this message (0: never), as an allocation for a huge host answer would.
    std::uint32_t failAllocationOn = 0;

protected:
    std::intptr_t Deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (failAllocationOn != 0 && msg == failAllocationOn) {
            failAllocationOn = 0;
            throw std::bad_alloc();
        }
        return host_.Send(msg, wParam, lParam);
    }

private:
    HostModel& host_;
};

// Offers a key to the engine and, when it is not consumed, lets the host
// handle it as a plain editor would. Returns whether the engine consumed it.
template <typename Engine> bool PressKey(Engine& vi, HostModel& host, const KeyStroke& k) {
    if (k.virtualKey == 0) {
        if (k.character) host.TypeCharacter(k.character);
        return false;
    }
    const bool consumed = vi.TranslateKey(k.virtualKey, k.shift, k.ctrl);
    if (!consumed) {
        const char16_t c = k.character;
        if (c && !k.ctrl && !k.alt && c != 27 && c != 8 && c != 9 && c != 13)
            host.TypeCharacter(c);
        else
            host.HostKey(k.virtualKey, k.shift, k.ctrl);
    }
    return consumed;
}

} // namespace hostsim
