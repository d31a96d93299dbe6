/*
 * Turns chat text with bracketed link tokens into coded text for a child text control, and answers
 * clicks and hovers on the links in it. SetText keeps the coded text and asks the frame system to
 * decode it; the result comes back as a text message, is built into runs and links, and goes to
 * the child. Each inline link carries its index in the control's link list, and the child's
 * notifications use that index to find the link again. The list holds the references, so an index
 * is good until the list is cleared at teardown. The tooltip source is shared by all controls.
 */
#include "Game/Ui/Controls/CtlTextDataLink.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Ui/Controls/CtlTextFiltered.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

#include <algorithm>
#include <vector>

namespace Ui {

namespace {

constexpr wchar QUOTE[] = u"<quote>";
// Length without the terminator; it must follow the marker's spelling, since it is both the
// compare length and the distance skipped. The same goes for the span marker below.
constexpr uint32_t QUOTE_CHARS = 7;
constexpr wchar QUOTE_SPAN[] = u"<quote=";
constexpr uint32_t QUOTE_SPAN_CHARS = 7;

// The base64 alphabet with its padding sign. A space is not in it, so "[two words]" is never tried
// as a link.
bool IsLinkChar(wchar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' ||
           c == u'/' || c == u'=';
}

// Appends chars units of literal text; units that would read as markers of
// coded text are shown as the replacement character.
void AppendLiteral(TextBuffer* out, const wchar* run, uint32_t chars) {
    if (!chars)
        return;
    // The run points into a longer text and has no terminator of its own, and it must not be
    // changed in place.
    std::vector<wchar> copy(run, run + chars);
    for (wchar& c : copy) {
        if (c < STRING_CHAR_FIRST)
            c = 0xFFFD;
    }
    copy.push_back(0);
    TextEncodeLiteralTo(out, TextEncodeIdArgs(TEXT_DATA_LINK_LITERAL,
                                              {TextParamString(TEXT_PARAM_LITERAL_FIRST, copy.data())}));
}

// A run of text; a quoted one gets a literal span of its length first.
void AppendRun(TextBuffer* out, const wchar* run, uint32_t chars, bool quoted) {
    // The count covers the run alone, not the marker: a quoted "hello" becomes "<quote=5>" and
    // then "hello". An empty run gets no marker.
    if (quoted && chars) {
        // The longest marker, with a ten digit count, takes 18 units and the terminator.
        wchar marker[24];
        StrPrintf(marker, 24, u"<quote=%u>", chars);
        AppendLiteral(out, marker, StrLen(marker));
    }
    AppendLiteral(out, run, chars);
}

// The name a link shows. Player and NPC names come from outside: their
// literals are quoted, so the name stays a name inside the link's span.
const wchar* LinkName(DataLinkClient::IData* link, TextBuffer* scratch) {
    // Null means the link cannot be shown by name; the caller then falls back to the token's
    // literal text.
    const wchar* name = link->GetText();
    if (!name || !TextValidateCoded(name))
        return nullptr;
    if (const DataLinkClient::IDataUser* user = link->AsUser())
        return MarkupQuoteCoded(TEXT_DATA_LINK_LITERAL, user->GetUserName(), MARKUP_QUOTE_ONE_LINE);
    // Here the name is built in scratch and the result points into it, so scratch must live until
    // the name has been encoded.
    if (link->GetType() == DATA_LINK_NPC && !DataLinkIsNpcName(name))
        return MarkupQuoteCodedLiterals(name, scratch, MARKUP_QUOTE_ONE_LINE) ? scratch->Ptr() : nullptr;
    return name;
}

// The inner text comes without its brackets. A decoded link brings a reference, which is either
// released here or handed to links.
void AppendToken(TextBuffer* out, CTextDataLinks* links, const wchar* inner, uint32_t chars, bool quoted) {
    std::vector<wchar> token(inner, inner + chars);
    token.push_back(0);
    DataLinkClient::IData* link = DataLinkDecode(token.data());
    // In another player's text an NPC link carries a name and nothing else.
    if (link && quoted && link->GetType() == DATA_LINK_NPC && !DataLinkIsNpcName(link->GetText())) {
        LogPrintf(LOG_ERROR, u"TextDataLink: an NPC link in outside text carries more than a name; shown as text");
        link->Release();
        link = nullptr;
    }
    TextBuffer scratch;
    const wchar* name = link ? LinkName(link, &scratch) : nullptr;
    if (!link || !name) {
        if (link) {
            LogPrintf(LOG_ERROR, u"TextDataLink: a link's text is not valid coded text");
            link->Release();
        }
        // The brackets were cut off by the caller and are put back, so a word such as "[hello]"
        // that does not decode reads as it was typed.
        std::vector<wchar> literal = {u'['};
        literal.insert(literal.end(), inner, inner + chars);
        literal.push_back(u']');
        AppendRun(out, literal.data(), static_cast<uint32_t>(literal.size()), quoted);
        return;
    }
    uint8_t rgba[4];
    link->GetColor(rgba);
    // From here the list owns the reference; the index goes into the coded text and comes back
    // with clicks and hovers.
    const uint32_t index = links->Add(link);
    // GetColor gives the bytes of 0xAARRGGBB.
    wchar color[8];
    // The lowest byte is blue, so the order is reversed: 0xFF336699 arrives as 99 66 33 FF and
    // gives "#336699". Seven units and the terminator fill the buffer exactly.
    StrPrintf(color, 8, u"#%02X%02X%02X", rgba[2], rgba[1], rgba[0]);
    // Zero alpha means the link has no colour of its own and takes the plain form.
    TextEncodeIdArgsTo(out, rgba[3] ? TEXT_DATA_LINK_COLORED : TEXT_DATA_LINK_PLAIN,
                       {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, index),
                        TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                        TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, color)});
}

// Splits "see [QUJD] now" into the run "see ", the token QUJD and the run " now". A bracket with
// other characters inside, or without its closing bracket before end, stays text.
void AppendSegment(TextBuffer* out, CTextDataLinks* links, const wchar* at, const wchar* end, bool quoted) {
    while (at < end) {
        if (*at == u'[') {
            const wchar* scan = at + 1;
            while (scan < end && IsLinkChar(*scan))
                ++scan;
            if (scan < end && *scan == u']') {
                AppendToken(out, links, at + 1, static_cast<uint32_t>(scan - at - 1), quoted);
                at = scan + 1;
                continue;
            }
        }
        // Starts one unit further on, so a bracket that opened no token is consumed as text;
        // otherwise the loop would stand still on it.
        const wchar* run = at + 1;
        while (run < end && *run != u'[')
            ++run;
        AppendRun(out, at, static_cast<uint32_t>(run - at), quoted);
        at = run;
    }
}

// A literal span of outside text, "<quote=N>", at p: its length and where
// the text after it starts.
bool ReadQuoteSpan(const wchar* p, const wchar* end, uint32_t* chars, const wchar** after) {
    // The shortest span needs the marker, one digit and the closing ">". On false the outputs are
    // untouched and the marker stays ordinary text.
    if (end - p < static_cast<ptrdiff_t>(QUOTE_SPAN_CHARS + 2) || StrCmp(p, QUOTE_SPAN, QUOTE_SPAN_CHARS))
        return false;
    const wchar* digit = p + QUOTE_SPAN_CHARS;
    uint64_t value = 0;
    // Stops once the value leaves 32 bits, so a long row of digits cannot overflow the 64 bit sum;
    // the check below then rejects it.
    while (digit < end && *digit >= u'0' && *digit <= u'9' && value <= 0xFFFFFFFFu)
        value = value * 10 + static_cast<uint64_t>(*digit++ - u'0');
    if (digit == p + QUOTE_SPAN_CHARS || digit >= end || *digit != u'>' || value > 0xFFFFFFFFu)
        return false;
    *chars = static_cast<uint32_t>(value);
    *after = digit + 1;
    return true;
}

}  // namespace

// Takes over the caller's reference. Links are only appended, so earlier indices stay valid until
// Clear.
uint32_t CTextDataLinks::Add(DataLinkClient::IData* link) {
    m_links.Add(link);
    return m_links.Count() - 1;
}

void CTextDataLinks::Clear() {
    for (uint32_t i = 0; i < m_links.Count(); ++i)
        m_links[i]->Release();
    // Emptied after the releases, so a second Clear, as by the destructor after Teardown, releases
    // nothing twice.
    m_links.SetCount(0);
}

// For "Hi <quote=3>Bob!" this gives "Hi " as own text, "Bob" as quoted and "!" as own text again.
// With a plain "<quote>" everything after it would be quoted. A null text gives only the base id.
void CtlTextDataLinkBuild(const wchar* text, CTextDataLinks* links, TextBuffer* out) {
    out->SetCount(0);
    TextEncodeIdTo(out, TEXT_DATA_LINK_BASE);
    if (!text)
        return;
    const wchar* end = text + StrLen(text);
    const wchar* at = text;
    // After a "<quote>" the rest is quoted; in the game's own text a literal
    // span quotes the outside text it covers.
    bool quoted = false;
    for (;;) {
        const wchar* cut = at;
        const wchar* after = nullptr;
        uint32_t span = 0;
        bool bounded = false;
        for (; cut < end; ++cut) {
            if (!StrCmp(cut, QUOTE, QUOTE_CHARS)) {
                after = cut + QUOTE_CHARS;
                break;
            }
            // Spans count only in the game's own text. Inside quoted text "<quote=3>" stays
            // literal, so outside text cannot end its own quoting.
            if (!quoted && *cut == u'<' && ReadQuoteSpan(cut, end, &span, &after)) {
                bounded = true;
                break;
            }
        }
        AppendSegment(out, links, at, cut, quoted);
        if (cut >= end)
            break;
        if (bounded) {
            // A span longer than the rest is cut to it: with 10 units left, "<quote=50>" covers
            // those 10. The covered text is not searched for further markers.
            const wchar* stop = after + std::min<uint64_t>(span, static_cast<uint64_t>(end - after));
            AppendSegment(out, links, after, stop, true);
            at = stop;
            continue;
        }
        at = after;
        quoted = true;
    }
}

//============================================================================
// The control
//============================================================================

namespace {

constexpr uint32_t CHILD_TEXT_STYLES = 0x28;
constexpr int32_t CHILD_TEXT = 0;

// Null until a source is set.
CtlTextDataLinkTooltipFn s_tooltipSource = nullptr;

}  // namespace

void CCtlTextDataLink::Create(const FrameParam* createParam) {
    (void)createParam;
    m_raw.SetGrowStep(64);
    // The choice is made once, when the child is created.
    const bool filtered = FrameTestStyles(ThisFrame(), CTL_TEXT_DATA_LINK_STYLE_FILTERED);
    FrameCreate(ThisFrame(), CHILD_TEXT_STYLES, CHILD_TEXT, filtered ? CtlFilteredTextProc : CtlTextProc, nullptr);
}

void CCtlTextDataLink::Teardown() {
    m_links.Clear();
    m_raw.SetCount(0);
}

// Null keeps the current text. The shown text changes only when the decoded text arrives in
// TextDelivered.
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

// Links of earlier texts stay in the list, so numbering goes on: after a text with two links, the
// next text's first link has index 2.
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
        // A negative link id turns into a huge index, for which Get returns null.
        const uint32_t index = activated ? static_cast<uint32_t>(activated->linkId) : rec->value;
        DataLinkClient::IData* link = m_links.Get(index);
        if (!link)
            return;
        // The parent hears the link and the mouse button of the click; it may
        // destroy the text, and the link with it.
        const FrameId self = ThisFrame();
        FrameNotifyParent(self, CTL_TEXT_NOTIFY_LINK_ACTIVATED, activated ? activated->button : 0, link);
        if (FrameIsValid(self))
            ShowOnWorldMap(link);
        return;
    }
    // Handled here whether the mouse enters or leaves; the parent does not hear of hovers.
    if (rec->notifyId == CTL_TEXT_NOTIFY_LINK_HOVER) {
        if (const auto* hover = static_cast<const CtlTextLinkHover*>(rec->data); hover && hover->over)
            ShowTooltip(*hover);
        return;
    }
    FrameNotifyParent(ThisFrame(), rec->notifyId, rec->value, rec->data);
}

// A point of interest that the map layout places opens the world map there.
void CCtlTextDataLink::ShowOnWorldMap(DataLinkClient::IData* link) {
    // Each step yields null if the one before did, so a link that is no point of interest, or one
    // without a place in the layout, opens nothing.
    const DataLinkClient::IDataPoi* poi = link->GetType() == DATA_LINK_POI ? link->AsPoi() : nullptr;
    const Content::CPointOfInterestDef* def = poi ? poi->GetPoiDef() : nullptr;
    const Content::CMapLayoutPointOfInterest* placed = def ? MapLayoutFindLayoutPoi(def->GetDataId(), nullptr) : nullptr;
    if (!placed)
        return;
    uint32_t open = 1;
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
    const float* at = placed->GetWorldPosition();
    // Sent after the open message. The record lives on the stack and holds only until the
    // broadcast returns.
    UiWorldMapFocusRec focus = {1, Content::ContentDefCast<Content::CMapDef>(def->GetMap()), at[0], at[1], 0, 1};
    FrameBroadcastMsg(UI_MSG_WORLD_MAP_FOCUS, &focus, nullptr);
}

// A point of interest shows its name; items, skills and traits their
// widgets' pages; other links nothing.
void CCtlTextDataLink::ShowTooltip(const CtlTextLinkHover& hover) {
    // The sign is tested before the cast; the piece is needed because it becomes the tooltip's
    // parent.
    DataLinkClient::IData* link = hover.linkId >= 0 ? m_links.Get(static_cast<uint32_t>(hover.linkId)) : nullptr;
    if (!link || !hover.piece)
        return;
    const int32_t code = static_cast<int32_t>(hover.zero);
    switch (link->GetType()) {
        case DATA_LINK_POI:
            if (const Content::CPointOfInterestDef* def = link->AsPoi() ? link->AsPoi()->GetPoiDef() : nullptr) {
                uint32_t name = 0;
                def->GetTextName(&name);
                CtlDialogCreateDefault(hover.piece, code, 0, CtlTextProc, TextEncodeId(name));
            }
            break;
        case DATA_LINK_ITEM:
        case DATA_LINK_SKILL:
        case DATA_LINK_TRAIT:
            if (s_tooltipSource)
                s_tooltipSource(hover.piece, code, link);
            break;
        default:
            break;
    }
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
    // Without a child the record keeps the size it came with.
    if (rec && rec->nativeSize && child)
        *rec->nativeSize = FrameMeasureNativeSize(child, {rec->availableWidth, rec->availableHeight});
    return 0;
}

void CCtlTextDataLink::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == CTL_TEXT_MSG_SET_CODED_TEXT) {
        SetText(p1.As<const wchar>());
        return;
    }
    // Messages from this id upwards are the child's to answer, with their parameters unchanged;
    // lower ones other than the text message are dropped.
    if (hdr.msgId >= CTL_TEXT_MSG_GET_LINK_RECT) {
        if (const FrameId child = FrameGetChild(ThisFrame(), CHILD_TEXT))
            FrameSendMsg(child, hdr.msgId, p1, p2);
    }
}

// Replaces the source for every control at once; null turns these tooltips off again.
void CtlTextDataLinkSetTooltipSource(CtlTextDataLinkTooltipFn make) {
    s_tooltipSource = make;
}

}  // namespace Ui

int32_t CtlTextDataLinkProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCtlTextDataLink::Proc(hdr, p1, p2);
}
