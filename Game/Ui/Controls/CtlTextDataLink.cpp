#include "Game/Ui/Controls/CtlTextDataLink.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Game/Ui/Controls/CtlTextFiltered.h"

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

//============================================================================
// The control
//============================================================================

namespace {

constexpr uint32_t CHILD_TEXT_STYLES = 0x28;
constexpr int32_t CHILD_TEXT = 0;

}  // namespace

void CCtlTextDataLink::Create(const FrameParam* createParam) {
    (void)createParam;
    m_raw.SetGrowStep(64);
    const bool filtered = FrameTestStyles(ThisFrame(), CTL_TEXT_DATA_LINK_STYLE_FILTERED);
    FrameCreate(ThisFrame(), CHILD_TEXT_STYLES, CHILD_TEXT, filtered ? CtlFilteredTextProc : CtlTextProc, nullptr);
}

void CCtlTextDataLink::Teardown() {
    m_links.Clear();
    m_raw.SetCount(0);
}

void CCtlTextDataLink::SetText(const wchar* codedText) {
    if (!codedText)
        return;
    m_raw.SetCount(0);
    m_raw.AddArray(codedText, StrLen(codedText) + 1);
    FrameDecodeText(ThisFrame(), m_raw.Ptr(), 0);
}

void CCtlTextDataLink::SetTextStyle(int32_t style) {
    CtlTextSetStyle(FrameGetChild(ThisFrame(), CHILD_TEXT), style);
}

void CCtlTextDataLink::TextDelivered(const wchar* text) {
    TextBuffer coded;
    CtlTextDataLinkBuild(text ? text : u"", &m_links, &coded);
    if (const FrameId child = FrameGetChild(ThisFrame(), CHILD_TEXT))
        CtlTextSetText(child, coded.Ptr());
}

void CCtlTextDataLink::ChildNotify(const FrameNotifyRec* rec) {
    if (!rec || rec->childCode != CHILD_TEXT || rec->notifyId <= 2)
        return;
    if (rec->notifyId == CTL_TEXT_NOTIFY_LINK_ACTIVATED) {
        const auto* activated = static_cast<const CtlTextLinkActivated*>(rec->data);
        const uint32_t index = activated ? static_cast<uint32_t>(activated->linkId) : rec->value;
        DataLinkClient::IData* link = m_links.Get(index);
        // The parent hears the link and the mouse button of the click.
        if (link)
            FrameNotifyParent(ThisFrame(), CTL_TEXT_NOTIFY_LINK_ACTIVATED, activated ? activated->button : 0, link);
        return;
    }
    if (rec->notifyId == CTL_TEXT_NOTIFY_LINK_HOVER)
        return;
    FrameNotifyParent(ThisFrame(), rec->notifyId, rec->value, rec->data);
}

void CCtlTextDataLink::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_TEXT) {
        if (const FrameTextMsgRec* rec = p1.As<const FrameTextMsgRec>())
            TextDelivered(rec->text);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        ChildNotify(p1.As<const FrameNotifyRec>());
    }
}

int32_t CCtlTextDataLink::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    const FrameId child = FrameGetChild(ThisFrame(), CHILD_TEXT);
    if (rec && rec->nativeSize && child)
        *rec->nativeSize = FrameMeasureNativeSize(child, {rec->availableWidth, rec->availableHeight});
    return 0;
}

void CCtlTextDataLink::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == CTL_TEXT_MSG_SET_CODED_TEXT) {
        SetText(p1.As<const wchar>());
        return;
    }
    if (hdr.msgId >= CTL_TEXT_MSG_GET_LINK_RECT) {
        if (const FrameId child = FrameGetChild(ThisFrame(), CHILD_TEXT))
            FrameSendMsg(child, hdr.msgId, p1, p2);
    }
}

}  // namespace Ui

int32_t CtlTextDataLinkProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCtlTextDataLink::Proc(hdr, p1, p2);
}
