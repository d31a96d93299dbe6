// XML text: decoding, the in-place parser and the indented writer.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Xml/XmlDocInternal.h"

#include <cstdarg>

namespace Xml {

namespace {

//============================================================================
// Decoding
//============================================================================

// The whole input as one zero-terminated buffer of characters.
XmlStrBuf* DecodeText(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    XmlStrBuf* buffer;
    // Either order of the mark selects UTF-16, and the units are copied as they stand, without
    // swapping. A lone 0xFF or 0xFE is no mark and falls through to the last branch.
    if (bytes >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        // An odd last byte is ignored: 7 bytes give (7 - 2) / 2 = 2 units. A mark alone gives 0
        // units and an empty text, which the prolog then rejects.
        const uint32_t units = (bytes - 2) / 2;
        buffer = doc->NewBuffer(units + 1);
        buffer->chars.SetCount(units + 1);
        wchar* out = buffer->chars.Ptr();
        if (units)
            MemCopy(out, data + 2, units * static_cast<uint32_t>(sizeof(wchar)));
        out[units] = 0;
    } else if (bytes > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        const uint32_t size = bytes - 3;
        buffer = doc->NewBuffer(size + 1);
        buffer->chars.SetCount(size + 1);
        // UTF-8 takes at least one byte for each UTF-16 unit, so size + 1 characters are enough;
        // the surplus is cut off once the real count is known.
        const uint32_t units =
            StrUtf8ToUtf16(buffer->chars.Ptr(), reinterpret_cast<const char*>(data + 3), size + 1, size);
        buffer->chars.Truncate(units + 1);
        buffer->chars[units] = 0;
    } else {
        buffer = doc->NewBuffer(bytes + 1);
        // Without a mark, bytes from 0x80 up are dropped rather than decoded. A zero byte is kept,
        // and the parser takes it as the end of the text.
        for (uint32_t i = 0; i < bytes; ++i) {
            if (data[i] < 0x80)
                buffer->chars.Add(static_cast<wchar>(data[i]));
        }
        buffer->chars.Add(0);
    }
    return buffer;
}

//============================================================================
// Parser
//============================================================================

bool IsSpace(wchar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameEnd(wchar c) {
    // Zero counts as an end, so a name scan cannot run off the buffer. Quotes and '<' do not end a
    // name.
    return !c || IsSpace(c) || c == '/' || c == '=' || c == '>';
}

struct XmlEntity {
    const wchar* text;
    wchar value;
};

// Chars compares without regard to case, so "&LT;" works too. These are the only entities the
// parser accepts, and each escape that Escaped writes must have a row here, or written text would
// not read back.
constexpr XmlEntity XML_ENTITIES[] = {
    {u"&amp;", '&'}, {u"&apos;", '\''}, {u"&quot;", '"'}, {u"&lt;", '<'},
    {u"&gt;", '>'},  {u"&#xD;", '\r'},  {u"&#xA;", '\n'},
};

// Characters of an entity, the ampersand included.
constexpr uint32_t XML_ENTITY_MAX_CHARS = 8;

// Reads the decoded text in place. Names are terminated only once the parse
// has succeeded, since their terminators overwrite delimiters the parser
// still reads; values are compacted and terminated as they are read.
class CTextParser {
public:
    CTextParser(CXmlDoc* doc, XmlStrBuf* buffer) : m_doc(doc), m_buffer(buffer) {
        // The raw pointers stay good because nothing is added to this buffer during the parse;
        // node strings refer to it by offset instead of being copied.
        m_base = buffer->chars.Ptr();
        m_p = m_base;
    }

    bool Parse() {
        if (!Prolog())
            return false;
        SkipSpace();
        CXmlNode* root = m_doc->NewNode(0);
        m_doc->m_root = root;
        // Text behind the root's closing tag is never looked at.
        if (!Element(root, 1)) {
            LogPrintf(LOG_ERROR, "Xml: parse error line %u", m_line);
            // Children are linked to their parent before they are parsed, so deleting the root
            // also takes down a half-built tree.
            m_doc->DeleteNode(root);
            m_doc->m_root = nullptr;
            return false;
        }
        for (uint32_t offset : m_terminators)
            m_base[offset] = 0;
        return true;
    }

private:
    void Advance() {
        if (*m_p == '\r')
            ++m_line;
        ++m_p;
    }

    void SkipSpace() {
        while (IsSpace(*m_p))
            Advance();
    }

    bool Expect(wchar c) {
        if (*m_p != c)
            return false;
        Advance();
        return true;
    }

    bool StartsWith(const wchar* text) const {
        const wchar* p = m_p;
        for (; *text; ++text, ++p) {
            // The terminating zero differs from every character of text, so the comparison stops
            // there and never reads beyond the buffer.
            if (*p != *text)
                return false;
        }
        return true;
    }

    // Moves past the next occurrence of text; false at the end.
    bool SkipPast(const wchar* text) {
        while (*m_p) {
            if (StartsWith(text)) {
                for (; *text; ++text)
                    Advance();
                return true;
            }
            Advance();
        }
        return false;
    }

    uint32_t Offset(const wchar* p) const {
        return static_cast<uint32_t>(p - m_base);
    }

    // A name up to whitespace, '/', '=', '>' or the end; its terminator is
    // written after the parse.
    XmlStrRef Name(uint32_t* length) {
        const wchar* start = m_p;
        while (!IsNameEnd(*m_p))
            Advance();
        *length = static_cast<uint32_t>(m_p - start);
        // In "<a/>" this records offset 2, the '/' that Element still has to see. An empty name is
        // possible and is recorded the same way.
        m_terminators.Add(Offset(m_p));
        return {m_buffer, Offset(start)};
    }

    bool Prolog() {
        bool first = true;
        for (;;) {
            // Whatever precedes a '<' is skipped. The first '<' not followed by '?' is taken as
            // the root's, and m_p is left just behind it.
            while (*m_p && *m_p != '<')
                Advance();
            if (!*m_p)
                return false;
            Advance();
            if (*m_p != '?')
                return true;
            wchar* start = m_p;
            while (!IsNameEnd(*m_p))
                Advance();
            // Only the first instruction has its name checked, question mark included: 4
            // characters for "?xml", 15 for "?xml-stylesheet". Comparing the length as well keeps
            // "?xmlfoo" out.
            if (first) {
                const uint32_t length = static_cast<uint32_t>(m_p - start);
                const bool xml = (length == 4 && !StrCmpI(start, u"?xml", 4)) ||
                                 (length == 15 && !StrCmpI(start, u"?xml-stylesheet", 15));
                if (!xml)
                    return false;
                first = false;
            }
            // The end may follow the name's question mark directly: "<?pi?>".
            m_p = start + 1;
            if (!SkipPast(u"?>"))
                return false;
        }
    }

    // Reads characters up to the quote (0: the "</" of a text), expanding
    // entities, and terminates them in place. False at the end of the text
    // or on an unknown entity.
    bool Chars(wchar quote, XmlStrRef* value) {
        // The write position never passes the read position, because an entity of several
        // characters shrinks to one. That is what makes expanding in place possible.
        wchar* out = m_p;
        value->buffer = m_buffer;
        value->offset = Offset(m_p);
        for (;;) {
            const wchar c = *m_p;
            if (!c)
                return false;
            // In a text a '<' without a '/' right behind it is ordinary content, so "1 < 2" is
            // kept whole and "x<!--c-->" keeps its comment. Looking one character ahead is fine,
            // as c is not the terminator.
            if (quote ? c == quote : (c == '<' && m_p[1] == '/'))
                break;
            if (c != '&') {
                Advance();
                *out++ = c;
                continue;
            }
            wchar entity[XML_ENTITY_MAX_CHARS + 1];
            uint32_t length = 0;
            entity[length++] = c;
            Advance();
            // Collection stops behind ';', before a delimiter, or at 8 characters. "&abcdefghij;"
            // is cut to "&abcdefg" and matches no row; "&amp" before "</a>" fails too, as it lacks
            // the ';'.
            while (length < XML_ENTITY_MAX_CHARS) {
                const wchar e = *m_p;
                if (!e || e == '<' || (quote && e == quote))
                    break;
                entity[length++] = e;
                Advance();
                if (e == ';')
                    break;
            }
            entity[length] = 0;
            bool known = false;
            for (const XmlEntity& row : XML_ENTITIES) {
                if (!StrCmpI(entity, row.text)) {
                    *out++ = row.value;
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        }
        // The terminator written next lands at the latest on the delimiter passed here. For a
        // text, m_p now stands on the '/', where Element goes on with the closing tag.
        Advance();  // the quote, or the '<' of "</"
        *out = 0;
        return true;
    }

    // An element from its name on; the caller has read '<' and whitespace.
    bool Element(CXmlNode* node, uint32_t depth) {
        // The line shares the flags with other bits, so only its low 24 bits are replaced. It is
        // the line of the name, which may follow the '<' after whitespace.
        node->m_flags = (node->m_flags & ~NODE_FLAG_LINE_MASK) | (m_line & NODE_FLAG_LINE_MASK);
        // Kept with its length for the closing tag, because the name has no terminator yet at that
        // point.
        const wchar* name = m_p;
        uint32_t nameLength;
        node->m_name = Name(&nameLength);

        for (;;) {
            SkipSpace();
            const wchar c = *m_p;
            if (!c || c == '/' || c == '>')
                break;
            XmlAttr attr;
            uint32_t length;
            attr.name = Name(&length);
            SkipSpace();
            if (!Expect('='))
                return false;
            SkipSpace();
            const wchar quote = *m_p;
            if (quote != '"' && quote != '\'')
                return false;
            Advance();
            if (!Chars(quote, &attr.value))
                return false;
            // Duplicate names are not rejected; both attributes are stored in text order.
            node->m_attributes.Add(attr);
        }

        if (Expect('/')) {
            SkipSpace();
            return Expect('>');
        }
        if (!Expect('>'))
            return false;

        // Whitespace decides nothing until the next character is seen. Before a '<' it is dropped,
        // so "<a> </a>" leaves the value null; before other text it belongs to the value, so
        // position and line are both restored.
        wchar* content = m_p;
        const uint32_t contentLine = m_line;
        SkipSpace();
        if (*m_p == '<') {
            for (;;) {
                // Once an element has begun with a child or comment, text between its children is
                // an error: "<a><b/>text</a>" fails here.
                if (!Expect('<'))
                    return false;
                SkipSpace();
                if (*m_p == '/')
                    break;
                if (StartsWith(u"!--")) {
                    if (!SkipPast(u"-->"))
                        return false;
                    SkipSpace();
                    continue;
                }
                // The root has depth 1, so 256 levels pass and a 257th fails. The check comes
                // before the recursion and so bounds the stack it uses.
                if (depth >= XML_MAX_DEPTH)
                    return false;
                CXmlNode* child = m_doc->NewNode(0);
                node->m_children.Add(child);
                if (!Element(child, depth + 1))
                    return false;
                SkipSpace();
            }
        } else {
            m_p = content;
            m_line = contentLine;
            // The text runs to the next "</", whatever lies between. For "<a>text<b></b></a>" the
            // value becomes "text<b>", and the parse then fails because the closing name is "b"
            // instead of "a".
            if (!Chars(0, &node->m_value))
                return false;
        }

        // The closing tag, from its '/'.
        if (!Expect('/'))
            return false;
        SkipSpace();
        const wchar* closing = m_p;
        while (!IsNameEnd(*m_p))
            Advance();
        const uint32_t closingLength = static_cast<uint32_t>(m_p - closing);
        // The length test rejects "</ab>" for "a" before any characters are compared. Two empty
        // names match.
        if (closingLength != nameLength || (nameLength && StrCmp(closing, name, nameLength)))
            return false;
        SkipSpace();
        if (!Expect('>'))
            return false;
        SkipSpace();
        return true;
    }

    CXmlDoc* m_doc;
    XmlStrBuf* m_buffer;
    wchar* m_base;
    wchar* m_p;
    // Also the line reported when the parse fails, so it must follow m_p whenever m_p is set back.
    uint32_t m_line = 1;
    TFArray<uint32_t> m_terminators;
};

//============================================================================
// Writer
//============================================================================

class CTextWriter {
public:
    CTextWriter(TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine, bool spaceBeforeSlash)
        : m_bytes(bytes), m_indentStep(indentStep), m_perLine(attributesPerLine), m_spaceBeforeSlash(spaceBeforeSlash) {
    }

    void Node(const CXmlNode* node, uint32_t indent) {
        const wchar* name = node->GetName();
        Spaces(indent);
        Format("<%S", name);
        // Wrapped attributes are indented by the node's indent, the name and the '<': 0 + 4 + 1 =
        // 5 spaces for "root" at the top level.
        const uint32_t wrapIndent = indent + (name ? StrLen(name) : 0) + 1;
        uint32_t count = 0;
        for (const XmlAttr& attr : node->m_attributes) {
            // With 2 per line, the third attribute raises the count to 3, wraps and restarts it at
            // 1. With 0 per line even the first attribute wraps.
            if (++count > m_perLine) {
                Append("\r\n", 2);
                Spaces(wrapIndent);
                count = 1;
            } else {
                Append(" ", 1);
            }
            Format("%S=\"", attr.name.Get());
            Escaped(attr.value.Get());
            Append("\"", 1);
        }
        // Children take precedence: the value of a node that has both is not written. An empty but
        // non-null value gives "<a></a>", which reads back as null.
        if (node->GetChildCount()) {
            Append(">\n", 2);
            for (const CXmlNode* child : node->m_children)
                Node(child, indent + m_indentStep);
            Spaces(indent);
            Format("</%S>\n", name);
        } else if (const wchar* value = node->GetValue()) {
            Append(">", 1);
            Escaped(value);
            Format("</%S>\n", name);
        } else if (m_spaceBeforeSlash) {
            Append(" />\n", 4);
        } else {
            Append("/>\n", 3);
        }
    }

    // The array holds at least its terminator, even for an empty text.
    void Finish() {
        if (!m_terminated)
            Append("", 0);
    }

private:
    // Appends over the terminator of the previous append.
    void Append(const void* data, uint32_t length) {
        // Only a terminator this writer added is removed. Bytes that were in the array beforehand
        // stay, even if the last of them is zero.
        if (m_terminated)
            m_bytes->Truncate(m_bytes->Count() - 1);
        m_bytes->AddArray(static_cast<const uint8_t*>(data), length);
        m_bytes->Add(0);
        m_terminated = true;
    }

    void Spaces(uint32_t count) {
        static const char SPACES[] = "                                ";
        constexpr uint32_t CHUNK = sizeof(SPACES) - 1;
        while (count) {
            const uint32_t n = count < CHUNK ? count : CHUNK;
            Append(SPACES, n);
            count -= n;
        }
    }

    void Format(const char* format, ...) {
        char text[256];
        va_list args;
        va_start(args, format);
        va_list again;
        // The first formatting pass uses up args, so a second pass into the larger buffer needs
        // its own copy.
        va_copy(again, args);
        const int length = StrFormatV(text, sizeof(text), format, args);
        va_end(args);
        if (length < 0) {
            va_end(again);
            return;
        }
        // A length of 255 still fits with its terminator; from 256 on the text is formatted again
        // at full size.
        if (static_cast<uint32_t>(length) < sizeof(text)) {
            Append(text, static_cast<uint32_t>(length));
        } else {
            TFArray<char> big;
            big.SetCount(static_cast<uint32_t>(length) + 1);
            StrFormatV(big.Ptr(), big.Count(), format, again);
            Append(big.Ptr(), static_cast<uint32_t>(length));
        }
        va_end(again);
    }

    // The value as UTF-8 with the seven special characters escaped.
    void Escaped(const wchar* value) {
        // A null attribute value is therefore written as "" and reads back as an empty string.
        if (!value)
            return;
        TFArray<char> utf8;
        utf8.SetCount(StrUtf8Bytes(value));
        const uint32_t length = StrUtf16ToUtf8(utf8.Ptr(), value, utf8.Count());
        uint32_t run = 0;
        // Unescaped stretches are appended in one piece. For "a<b" the '<' at 1 flushes "a", adds
        // "&lt;" and sets run to 2; the final append adds "b". Bytes of multi-byte UTF-8 sequences
        // are all 0x80 or above, so they never match a case.
        for (uint32_t i = 0; i < length; ++i) {
            const char* escape;
            switch (utf8[i]) {
                case '\n': escape = "&#xA;"; break;
                case '\r': escape = "&#xD;"; break;
                case '"': escape = "&quot;"; break;
                case '&': escape = "&amp;"; break;
                case '\'': escape = "&apos;"; break;
                case '<': escape = "&lt;"; break;
                case '>': escape = "&gt;"; break;
                default: continue;
            }
            Append(utf8.Ptr() + run, i - run);
            Append(escape, StrLen(escape));
            run = i + 1;
        }
        Append(utf8.Ptr() + run, length - run);
    }

    TFArray<uint8_t>* m_bytes;
    uint32_t m_indentStep;
    uint32_t m_perLine;
    bool m_spaceBeforeSlash;
    bool m_terminated = false;
};

}  // namespace

bool XmlTextParse(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    ASSERTMSG(!doc->Root(), "!m_doc->Root()");
    // The decoded text must fit one buffer.
    if (bytes >= MAX_ALLOC / sizeof(wchar)) {
        LogPrintf(LOG_ERROR, "Xml: parse error line %u", 1u);
        return false;
    }
    XmlStrBuf* buffer = DecodeText(doc, bytes, data);
    CTextParser parser(doc, buffer);
    return parser.Parse();
}

void XmlTextWrite(const CXmlNode* root, TFArray<uint8_t>* bytes, uint32_t indentStep, uint32_t attributesPerLine,
                  bool spaceBeforeSlash) {
    CTextWriter writer(bytes, indentStep, attributesPerLine, spaceBeforeSlash);
    if (root)
        writer.Node(root, 0);
    // A null root yields just the terminator.
    writer.Finish();
}

}  // namespace Xml
