#include "Services/Mail/MailBody.h"

namespace {

bool IsLiteral(uint8_t ch) {
    return ch >= 33 && ch <= 126 && ch != '=';
}

}  // namespace

void CMailLineMeter::Add(const char* text) {
    for (const char* p = text ? text : ""; *p; ++p) {
        if (m_pendingCr) {
            m_pendingCr = false;
            if (*p == '\n')
                continue;
        }
        if (*p == '\r' || *p == '\n') {
            m_pendingCr = *p == '\r';
            if (m_current > m_longest)
                m_longest = m_current;
            m_current = 0;
        } else {
            ++m_current;
        }
    }
}

uint32_t MailLongestLine(const char* text) {
    CMailLineMeter meter;
    meter.Add(text);
    return meter.Longest();
}

void CMailTextWriter::Text(const char* text) {
    for (const char* p = text ? text : ""; *p && m_ok; ++p)
        Char(*p);
}

void CMailTextWriter::Value(const char* text) {
    for (const char* p = text ? text : ""; *p && m_ok; ++p) {
        if (*p != '\r' && *p != '\n')
            Char(*p);
    }
}

void CMailTextWriter::StartQuotedPrintable() {
    if (m_pendingCr) {
        m_pendingCr = false;
        LineEnd();
    }
    m_quoted = true;
    m_column = 0;
}

bool CMailTextWriter::Finish() {
    if (m_pendingCr) {
        m_pendingCr = false;
        LineEnd();
    }
    FlushBlank(true);
    if (!m_lineStart)
        EndLine();
    Put('.');
    Put('\r');
    Put('\n');
    return Flush();
}

void CMailTextWriter::Char(char ch) {
    if (m_pendingCr) {
        m_pendingCr = false;
        LineEnd();
        if (ch == '\n')
            return;
    }
    if (ch == '\r')
        m_pendingCr = true;
    else if (ch == '\n')
        LineEnd();
    else if (m_quoted)
        BodyChar(static_cast<uint8_t>(ch));
    else
        LinePut(ch);
}

void CMailTextWriter::LineEnd() {
    FlushBlank(true);
    EndLine();
}

void CMailTextWriter::BodyChar(uint8_t ch) {
    FlushBlank(false);
    if (ch == ' ' || ch == '\t') {
        m_blank = static_cast<char>(ch);
    } else if (IsLiteral(ch)) {
        const char text = static_cast<char>(ch);
        Token(&text, 1);
    } else {
        Escaped(ch);
    }
}

void CMailTextWriter::Token(const char* text, uint32_t count) {
    if (m_column + count > MAIL_QP_LINE_CHARS - 1) {
        LinePut('=');
        EndLine();
    }
    for (uint32_t i = 0; i < count; ++i)
        LinePut(text[i]);
    m_column += count;
}

void CMailTextWriter::Escaped(uint8_t ch) {
    static const char s_hex[] = "0123456789ABCDEF";
    const char text[3] = {'=', s_hex[ch >> 4], s_hex[ch & 15]};
    Token(text, 3);
}

void CMailTextWriter::FlushBlank(bool escaped) {
    if (!m_blank)
        return;
    const char blank = m_blank;
    m_blank = 0;
    if (escaped)
        Escaped(static_cast<uint8_t>(blank));
    else
        Token(&blank, 1);
}

void CMailTextWriter::LinePut(char ch) {
    if (m_lineStart && ch == '.')
        Put('.');
    m_lineStart = false;
    Put(ch);
}

void CMailTextWriter::Put(char ch) {
    if (m_count == sizeof(m_buffer))
        Flush();
    m_buffer[m_count++] = ch;
}

void CMailTextWriter::EndLine() {
    Put('\r');
    Put('\n');
    m_lineStart = true;
    m_column = 0;
}

bool CMailTextWriter::Flush() {
    if (m_ok && m_count)
        m_ok = m_sink(m_context, m_buffer, m_count);
    m_count = 0;
    return m_ok;
}
