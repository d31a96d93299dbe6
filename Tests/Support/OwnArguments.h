#pragma once
// The arguments of this process as the system holds them (its command line
// in /proc), argv[0] first. Usable before main, by test programs that double
// as the programs their tests start, which hand results back NUL-separated.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

// The fields of text that NUL characters end (the last one may lack its NUL).
inline std::vector<std::string> SplitAtNul(const std::string& raw) {
    std::vector<std::string> fields;
    for (size_t start = 0; start < raw.size();) {
        const size_t end = raw.find('\0', start);
        fields.push_back(raw.substr(start, end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    return fields;
}

inline std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return SplitAtNul(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

}  // namespace TestSupport
