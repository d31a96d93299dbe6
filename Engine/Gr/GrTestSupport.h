#pragma once
// For tests of the object layer: the transforms back at identity with
// nothing pushed, and the log lines written while a capture lives.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrTransform.h"

#include <string>
#include <vector>

inline void GrTransResetForTest() {
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t) {
        if (const uint32_t pushed = GrTransGetState(t)->pushIndex)
            GrTransPop(t, pushed);
        GrTransIdentity(t);
    }
}

// One capture at a time.
class CGrLogCapture {
public:
    CGrLogCapture() {
        Lines().clear();
        LogAddCallback(Capture);
    }
    ~CGrLogCapture() { LogRemoveCallback(Capture); }
    CGrLogCapture(const CGrLogCapture&) = delete;
    CGrLogCapture& operator=(const CGrLogCapture&) = delete;

    // The Error lines and all lines, as ASCII.
    const std::vector<std::string>& Errors() const { return Lines(LOG_ERROR); }
    bool Logged(const char* text) const {
        for (const std::string& line : Lines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static std::vector<std::string>& Lines(int severity = -1) {
        static std::vector<std::string> s_all, s_errors;
        return severity == LOG_ERROR ? s_errors : s_all;
    }
    static void Capture(int severity, const wchar* text) {
        std::string line;
        for (const wchar* c = text; *c; ++c)
            line += static_cast<char>(*c);
        if (severity == LOG_ERROR)
            Lines(LOG_ERROR).push_back(line);
        Lines().push_back(line);
    }
};
