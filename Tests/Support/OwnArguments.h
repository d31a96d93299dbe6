#pragma once
// The arguments of this process as the system holds them (its command line
// in /proc), argv[0] first. Usable before main, by test programs that double
// as the programs their tests start.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

inline std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0; start < raw.size();) {
        const size_t end = raw.find('\0', start);
        args.push_back(raw.substr(start, end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    return args;
}

}  // namespace TestSupport
