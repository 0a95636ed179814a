// The key input in front of the dispatcher: a key that no mapping matches
// while many mappings are defined (one lookup by mode and first key), and a
// macro replayed many times. Registered for the table (bench/Workloads.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"
#include "engine/Mappings.h"
#include "engine/Registers.h"

namespace zandrel::bench {
namespace {

constexpr std::int64_t kKeys = 10000;

// l and h in turn on a line of text with `mappings` normal-mode mappings
// defined, none of them starting with l or h.
struct UnmappedKeys {
    explicit UnmappedKeys(std::int64_t mappings) : s(WordLine(200)), lh(Keys(u"lh")) {
        static const std::u16string kFirst = u"abcdefgijkmnopqrstuvwxyzABCDEFGIJKMNOP,;";
        for (std::int64_t i = 0; i < mappings; ++i) {
            std::u16string lhs(1, kFirst[static_cast<std::size_t>(i) % kFirst.size()]);
            lhs += Digits(static_cast<std::uint64_t>(i));
            s.session.mappings.table.Define(1u << kMapNormal, lhs, u"dd", false);
        }
        s.host.SetCaret(Position{10, 0});
    }
    std::uint64_t Round() {
        for (std::int64_t i = 0; i < kKeys / 2; ++i)
            s.Type(lh);
        Check(s.host.Caret() == (Position{10, 0}), "l and h did not come back");
        return kKeys;
    }
    EngineOnModel s;
    std::vector<KeyStroke> lh;
};

const RegisterWorkload kMapMiss{{"map-miss", "l, h with 1 000 mappings defined, none matching", "mappings",
                                 1000, 10, true, [](std::int64_t n) {
                                     return MakeRun(std::make_unique<UnmappedKeys>(n),
                                                    [](UnmappedKeys& u) { return u.Round(); });
                                 }}};

// A macro of `keys` keys (l and h in turn) replayed by one N@a, 10 000 keys
// in all: the replay is one key, and its messages stay within the ceiling
// of one key's host messages (more would stop it there).
struct MacroReplay {
    explicit MacroReplay(std::int64_t keys)
        : keys(keys), times(std::max<std::int64_t>(1, kReplayedKeys / keys)), s(WordLine(200)),
          replay(Keys(CountedReplay(times))) {
        s.session.registers.loaded = true;
        for (std::int64_t i = 0; i < keys / 2; ++i)
            s.session.registers.keys[0] += u"lh";
        s.host.SetCaret(Position{10, 0});
    }
    std::uint64_t Round() {
        s.Type(replay);
        Check(s.host.Caret() == (Position{10, 0}), "the macro did not come back");
        return static_cast<std::uint64_t>(keys * times);
    }
    static constexpr std::int64_t kReplayedKeys = 10000;
    static std::u16string CountedReplay(std::int64_t times) {
        std::u16string keys;
        for (const char digit : std::to_string(times))
            keys += static_cast<char16_t>(digit);
        return keys + u"@a";
    }
    std::int64_t keys;
    std::int64_t times;
    EngineOnModel s;
    std::vector<KeyStroke> replay;
};

const RegisterWorkload kMacro{
    {"macro", "a 1 000-key macro replayed 10 times (per key)", "keys", 1000, 10, true, [](std::int64_t n) {
         return MakeRun(std::make_unique<MacroReplay>(n), [](MacroReplay& m) { return m.Round(); });
     }}};

// A macro of `keys` Q, with Q mapped to l h: every expansion happens in
// front of the macro's remaining keys, which the mapping's lookup does not
// walk again (it did, for each of them: a key of a long replay or mapping
// chain that expands again and again took seconds).
struct MappedReplay {
    explicit MappedReplay(std::int64_t keys) : keys(keys), s(WordLine(200)), replay(Keys(u"@a")) {
        s.session.registers.loaded = true;
        s.session.registers.keys[0] = std::u16string(static_cast<std::size_t>(keys), u'Q');
        s.session.mappings.table.Define(1u << kMapNormal, u"Q", u"lh", false);
        s.host.SetCaret(Position{10, 0});
    }
    std::uint64_t Round() {
        s.Type(replay);
        Check(s.host.Caret() == (Position{10, 0}), "the mapped macro did not come back");
        return static_cast<std::uint64_t>(keys);
    }
    std::int64_t keys;
    EngineOnModel s;
    std::vector<KeyStroke> replay;
};

const RegisterWorkload kMappedReplay{
    {"map-replay", "a 10 000-key macro of a mapped key, replayed once (per key)", "keys", 10000, 100, true,
     [](std::int64_t n) {
         return MakeRun(std::make_unique<MappedReplay>(n), [](MappedReplay& m) { return m.Round(); });
     }}};

} // namespace
} // namespace zandrel::bench
