#include "Game/Ui/Controls/CtlTextDataLink.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <vector>

namespace Ui {

namespace {

constexpr wchar QUOTE[] = u"<quote>";
constexpr uint32_t QUOTE_CHARS = 7;

bool IsLinkChar(wchar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'=';
}

// Appends chars units of literal text; units that would read as markers of
// coded text are shown as the replacement character.
void AppendLiteral(TextBuffer* out, const wchar* run, uint32_t chars) {
    if (!chars)
        return;
    std::vector<wchar> copy(run, run + chars);
    for (wchar& c : copy) {
        if (c < STRING_CHAR_FIRST)
            c = 0xFFFD;
    }
    copy.push_back(0);
    TextEncodeLiteralTo(out, TextEncodeIdArgs(TEXT_DATA_LINK_LITERAL,
                                              {TextParamString(TEXT_PARAM_LITERAL_FIRST, copy.data())}));
}

void AppendToken(TextBuffer* out, CTextDataLinks* links, const wchar* inner, uint32_t chars) {
    std::vector<wchar> token(inner, inner + chars);
    token.push_back(0);
    DataLinkClient::IData* link = DataLinkDecode(token.data());
    const wchar* name = link ? link->GetText() : nullptr;
    if (!link || !name || !TextValidateCoded(name)) {
        if (link) {
            LogPrintf(LOG_ERROR, u"TextDataLink: a link's text is not valid coded text");
            link->Release();
        }
        std::vector<wchar> literal = {u'['};
        literal.insert(literal.end(), inner, inner + chars);
        literal.push_back(u']');
        AppendLiteral(out, literal.data(), static_cast<uint32_t>(literal.size()));
        return;
    }
    uint8_t rgba[4];
    link->GetColor(rgba);
    const uint32_t index = links->Add(link);
    // GetColor gives the bytes of 0xAARRGGBB.
    wchar color[8];
    StrPrintf(color, 8, u"#%02X%02X%02X", rgba[2], rgba[1], rgba[0]);
    TextEncodeIdArgsTo(out, rgba[3] ? TEXT_DATA_LINK_COLORED : TEXT_DATA_LINK_PLAIN,
                       {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, index),
                        TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                        TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, color)});
}

void AppendSegment(TextBuffer* out, CTextDataLinks* links, const wchar* at, const wchar* end, bool quoted) {
    while (at < end) {
        if (*at == u'[') {
            const wchar* scan = at + 1;
            while (scan < end && IsLinkChar(*scan))
                ++scan;
            if (scan < end && *scan == u']') {
                AppendToken(out, links, at + 1, static_cast<uint32_t>(scan - at - 1));
                at = scan + 1;
                continue;
            }
        }
        const wchar* run = at + 1;
        while (run < end && *run != u'[')
            ++run;
        const uint32_t chars = static_cast<uint32_t>(run - at);
        if (quoted) {
            wchar marker[24];
            StrPrintf(marker, 24, u"<quote=%u>", chars);
            AppendLiteral(out, marker, StrLen(marker));
        }
        AppendLiteral(out, at, chars);
        at = run;
    }
}

}  // namespace

uint32_t CTextDataLinks::Add(DataLinkClient::IData* link) {
    m_links.Add(link);
    return m_links.Count() - 1;
}

void CTextDataLinks::Clear() {
    for (uint32_t i = 0; i < m_links.Count(); ++i)
        m_links[i]->Release();
    m_links.SetCount(0);
}

void CtlTextDataLinkBuild(const wchar* text, CTextDataLinks* links, TextBuffer* out) {
    out->SetCount(0);
    TextEncodeIdTo(out, TEXT_DATA_LINK_BASE);
    if (!text)
        return;
    const wchar* end = text + StrLen(text);
    const wchar* at = text;
    bool quoted = false;
    for (;;) {
        const wchar* cut = at;
        while (cut < end && StrCmp(cut, QUOTE, QUOTE_CHARS))
            ++cut;
        AppendSegment(out, links, at, cut, quoted);
        if (cut >= end)
            break;
        at = cut + QUOTE_CHARS;
        quoted = true;
    }
}

}  // namespace Ui
