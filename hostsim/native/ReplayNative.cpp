// zandrel-replay: the engine on the stand-in host model, natively. Reads a
// file, replays a key string in the replay notation and writes the resulting
// document to standard output (or to --out FILE), with --stats printing the
// host traffic and the time to standard error, and --trace every message the
// host received (kept only then: a long replay would otherwise copy each
// message into an ever-growing trace). Used by the side-by-side comparison
// with Vim and for trying the engine without Wine.
//
//   zandrel-replay [--stats] [--trace] [--out FILE] FILE KEYS|@KEYFILE
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/EmulationVI.h"
#include "hostsim/native/ModelPlatform.h"

using namespace hostsim;

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool stats = false, trace = false;
    std::string file, keys, outFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--stats")
            stats = true;
        else if (a == "--trace")
            trace = true;
        else if (a == "--out" && i + 1 < argc)
            outFile = argv[++i];
        else if (file.empty())
            file = a;
        else if (keys.empty())
            keys = a;
        else
            file.clear(), i = argc;
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: zandrel-replay [--stats] [--trace] [--out FILE] FILE KEYS|@KEYFILE\n");
        return 2;
    }
    std::string text;
    if (!ReadFile(file, text)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    if (!keys.empty() && keys[0] == '@' && !ReadFile(keys.substr(1), keys)) {
        std::fprintf(stderr, "cannot read %s\n", keys.c_str() + 1);
        return 1;
    }
    while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r'))
        keys.pop_back();

    HostModel host;
    ModelPlatform platform(host);
    zandrel::Session session(&platform);
    ModelPort port(host);
    host.keepTrace = trace;
    host.SetText(FromUtf8(text));
    std::vector<KeyStroke> strokes;
    strokes.reserve(keys.size());
    std::string error;
    if (!ParseKeys(FromUtf8(keys), strokes, &error)) {
        std::fprintf(stderr, "bad keys: %s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    {
        zandrel::EmulationVI vi(session, port);
        for (const KeyStroke& k : strokes)
            PressKey(vi, host, k);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string result = ToUtf8(host.Text());
    if (outFile.empty())
        std::cout << result;
    else
        std::ofstream(outFile, std::ios::binary) << result;
    if (trace)
        for (const TraceEntry& e : host.trace)
            std::fprintf(stderr, "%s\n", DescribeMessage(e).c_str());
    if (stats)
        std::fprintf(stderr, "keys %zu, host messages %zu, line reads %zu, %.6f s\n", strokes.size(),
                     host.received, host.lineReads, seconds);
    return host.unknown.empty() ? 0 : 3;
}
