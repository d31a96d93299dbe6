#include "Game/Char/CharCombatLog.h"

#include "Core/Platform/Common/Log.h"

#include <ctime>
#include <string>

namespace CharClient {

namespace {

void AppendUtf8(std::string* out, const wchar* text) {
    for (const wchar* p = text; *p; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (c >> 6)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (c >> 12)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (c >> 18)));
            out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

}  // namespace

void CCombatLog::Open(const wchar* name) {
    Close();
    if (!name || !*name)
        return;
    std::string path;
    AppendUtf8(&path, name);
    m_file = std::fopen(path.c_str(), "a");
    if (!m_file) {
        LogPrintf(LOG_ERROR, u"CharClient: the combat log %s cannot be opened.", name);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::fprintf(m_file, "Session started - %02d/%02d/%d %02d:%02d:%02d\n", local.tm_mon + 1, local.tm_mday,
                 local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    std::fflush(m_file);
}

void CCombatLog::Close() {
    if (!m_file)
        return;
    std::fputs("Session ended.\n", m_file);
    std::fclose(m_file);
    m_file = nullptr;
}

void CCombatLog::Line(const wchar* a, const wchar* b, const wchar* c, const wchar* d, const wchar* e, const wchar* f,
                      const wchar* g, const wchar* h) {
    if (!m_file)
        return;
    std::string line;
    for (const wchar* piece : {a, b, c, d, e, f, g, h})
        if (piece)
            AppendUtf8(&line, piece);
    line.push_back('\n');
    std::fputs(line.c_str(), m_file);
    std::fflush(m_file);
}

}  // namespace CharClient
