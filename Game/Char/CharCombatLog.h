#pragma once
// The combat log: a text file of what the client saw of combat, appended to
// with local time stamps.

#include "Core/Basics/Types.h"

#include <cstdio>

namespace CharClient {

class CCombatLog {
public:
    CCombatLog() = default;
    ~CCombatLog() { Close(); }
    CCombatLog(const CCombatLog&) = delete;
    CCombatLog& operator=(const CCombatLog&) = delete;

    // Opens the file (UTF-16 name; empty or null: no log) for appending and
    // writes the session line. A file that cannot be opened is logged.
    void Open(const wchar* name);
    // Writes "Session ended." and closes the file.
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // One line: the UTF-16 pieces in order, null pieces skipped.
    void Line(const wchar* a, const wchar* b = nullptr, const wchar* c = nullptr, const wchar* d = nullptr,
              const wchar* e = nullptr, const wchar* f = nullptr, const wchar* g = nullptr, const wchar* h = nullptr);

private:
    void Put(const wchar* text);

    std::FILE* m_file = nullptr;
};

}  // namespace CharClient
