#pragma once
// Records the program's log lines while it lives, for tests to look for.
//
// Each line is kept with its severity and text; Lines gives them as
// "severity:text" with the text cut to 8 bits. Any number of captures may
// live at once, and lines logged on other threads are recorded too: one
// callback, installed while a capture lives, hands each line to every live
// capture under a lock.

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

class CLogLines {
public:
    // Severity for "every severity".
    static constexpr int ANY = -1;

    struct Line {
        int severity;
        std::u16string text;
        bool operator==(const Line&) const = default;
    };

    CLogLines() {
        Hub& hub = TheHub();
        std::lock_guard<std::mutex> lock(hub.mutex);
        if (hub.live.empty())
            LogAddCallback(Record);
        hub.live.push_back(this);
    }
    ~CLogLines() {
        Hub& hub = TheHub();
        std::lock_guard<std::mutex> lock(hub.mutex);
        hub.live.erase(std::find(hub.live.begin(), hub.live.end(), this));
        if (hub.live.empty())
            LogRemoveCallback(Record);
    }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;

    std::vector<Line> Entries() const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        return m_lines;
    }
    // The texts of the lines of that severity (or all).
    std::vector<std::u16string> Texts(int severity = ANY) const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        std::vector<std::u16string> texts;
        for (const Line& line : m_lines) {
            if (severity == ANY || line.severity == severity)
                texts.push_back(line.text);
        }
        return texts;
    }
    // The texts, cut to 8 bits, of the lines of that severity (or all).
    std::vector<std::string> NarrowTexts(int severity = ANY) const {
        std::vector<std::string> texts;
        for (const std::u16string& text : Texts(severity))
            texts.push_back(Narrow(text));
        return texts;
    }
    // Every line as "severity:text".
    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        std::vector<std::string> lines;
        for (const Line& line : m_lines)
            lines.push_back(Tagged(line));
        return lines;
    }
    // Lines of that severity (or all) whose "severity:text" form contains part.
    size_t Count(std::string_view part, int severity = ANY) const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        size_t count = 0;
        for (const Line& line : m_lines) {
            if ((severity == ANY || line.severity == severity) && Tagged(line).find(part) != std::string::npos)
                ++count;
        }
        return count;
    }
    bool Has(std::string_view part, int severity = ANY) const { return Count(part, severity) != 0; }
    // Lines of that severity (or all) whose text contains part.
    size_t Count(std::u16string_view part, int severity = ANY) const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        size_t count = 0;
        for (const Line& line : m_lines) {
            if ((severity == ANY || line.severity == severity) && line.text.find(part) != std::u16string::npos)
                ++count;
        }
        return count;
    }
    bool Has(std::u16string_view part, int severity = ANY) const { return Count(part, severity) != 0; }
    // Lines of that severity.
    size_t Count(int severity) const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        size_t count = 0;
        for (const Line& line : m_lines)
            count += line.severity == severity;
        return count;
    }
    size_t Size() const {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        return m_lines.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(TheHub().mutex);
        m_lines.clear();
    }

private:
    struct Hub {
        std::mutex mutex;
        std::vector<CLogLines*> live;
    };
    // Never destroyed: a line logged on another thread may reach Record
    // after the last capture is gone.
    static Hub& TheHub() {
        static Hub* s_hub = new Hub;
        return *s_hub;
    }
    static std::string Narrow(const std::u16string& text) {
        std::string narrow;
        for (char16_t c : text)
            narrow += static_cast<char>(c);
        return narrow;
    }
    static std::string Tagged(const Line& line) { return std::to_string(line.severity) + ":" + Narrow(line.text); }
    static void Record(int severity, const wchar* text) {
        Hub& hub = TheHub();
        std::lock_guard<std::mutex> lock(hub.mutex);
        for (CLogLines* capture : hub.live)
            capture->m_lines.push_back({severity, text});
    }

    std::vector<Line> m_lines;
};

}  // namespace TestSupport
