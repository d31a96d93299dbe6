#pragma once
// Records the program's log lines as "severity:text" for tests to look for.

#include "Core/Platform/Common/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class CLogLines {
public:
    static void Start() { LogAddCallback(Record); }
    static void Stop() { LogRemoveCallback(Record); }
    // Whether a recorded line contains part.
    static bool Has(const std::string& part) {
        std::lock_guard<std::mutex> lock(State().mutex);
        for (const std::string& line : State().lines) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    static std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(State().mutex);
        return State().lines;
    }
    static void Clear() {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().lines.clear();
    }

private:
    struct Recorded {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    static Recorded& State() {
        static Recorded s_recorded;
        return s_recorded;
    }
    static void Record(int severity, const wchar* text) {
        std::string line = std::to_string(severity) + ":";
        for (const wchar* c = text; *c; ++c)
            line += static_cast<char>(*c);
        std::lock_guard<std::mutex> lock(State().mutex);
        State().lines.push_back(line);
    }
};

}  // namespace TestSupport
