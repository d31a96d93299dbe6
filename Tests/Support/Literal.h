#pragma once
// A regular expression, as death tests take one, that matches the text
// literally.

#include <cstring>
#include <string>

namespace TestSupport {

inline std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace TestSupport
