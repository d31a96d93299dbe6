#pragma once
// The text of a mail for the DATA phase of SMTP, written piece by piece into
// a fixed buffer that a sink drains, so that the crash report can mail
// without the program's allocators: every line end (CR LF, CR or LF) becomes
// CR LF, a line that starts with '.' gets a second one, and the body may be
// quoted-printable, whose soft line breaks keep every line short however
// long a line of the text is.

#include "Core/Basics/Types.h"

// The longest line a server takes, in bytes without its CR LF.
constexpr uint32_t MAIL_LINE_LIMIT = 998;
// The longest quoted-printable line, its soft-break '=' included.
constexpr uint32_t MAIL_QP_LINE_CHARS = 76;

// The longest line of a text given in pieces, in bytes; lines end as above
// and run on from one piece into the next.
class CMailLineMeter {
public:
    void Add(const char* text);
    uint32_t Longest() const { return m_longest > m_current ? m_longest : m_current; }

private:
    uint32_t m_current = 0;
    uint32_t m_longest = 0;
    bool m_pendingCr = false;
};

uint32_t MailLongestLine(const char* text);

class CMailTextWriter {
public:
    // Takes the bytes; false when they could not be sent, after which the
    // writer sends nothing more.
    using Sink = bool (*)(void* context, const char* data, uint32_t bytes);
    CMailTextWriter(Sink sink, void* context) : m_sink(sink), m_context(context) {}
    CMailTextWriter(const CMailTextWriter&) = delete;
    CMailTextWriter& operator=(const CMailTextWriter&) = delete;

    void Text(const char* text);
    // A header field's value: kept on its line (CR and LF are dropped).
    void Value(const char* text);
    // Text from here on is quoted-printable: call it after the head.
    void StartQuotedPrintable();
    // Ends an open line and the mail (".", CR LF) and drains the buffer;
    // false when the sink failed.
    bool Finish();

private:
    void Char(char ch);
    void LineEnd();
    void BodyChar(uint8_t ch);
    // A quoted-printable token of one or three characters, after a soft
    // line break when the line has no room for it.
    void Token(const char* text, uint32_t count);
    void Escaped(uint8_t ch);
    void FlushBlank(bool escaped);
    // A character of a line: a '.' that starts one is doubled.
    void LinePut(char ch);
    void Put(char ch);
    void EndLine();
    bool Flush();

    Sink m_sink;
    void* m_context;
    char m_buffer[2048];
    uint32_t m_count = 0;
    bool m_ok = true;
    bool m_lineStart = true;
    bool m_pendingCr = false;
    bool m_quoted = false;
    uint32_t m_column = 0;
    // A blank held back: escaped when the line ends after it.
    char m_blank = 0;
};
