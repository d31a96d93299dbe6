#pragma once
// Text with chat links: the text is cut at each "<quote>" into segments (all
// but the first quoted), each segment into plain runs and bracketed link
// tokens. Every token that decodes becomes an inline item in the link's
// colour with the link's name; its parameter is the link's index among the
// links met so far. Tokens that do not decode stay as literal text.

#include "Core/Collections/Array.h"
#include "Engine/Text/Text.h"
#include "Game/DataLink/DlApi.h"

namespace Ui {

constexpr uint32_t TEXT_DATA_LINK_BASE = 49789;
constexpr uint32_t TEXT_DATA_LINK_LITERAL = 49787;
constexpr uint32_t TEXT_DATA_LINK_COLORED = 49105;
constexpr uint32_t TEXT_DATA_LINK_PLAIN = 48050;

// The links of a control, each holding one reference; released together.
class CTextDataLinks {
public:
    CTextDataLinks() = default;
    ~CTextDataLinks() { Clear(); }
    CTextDataLinks(const CTextDataLinks&) = delete;
    CTextDataLinks& operator=(const CTextDataLinks&) = delete;

    uint32_t Count() const { return m_links.Count(); }
    DataLinkClient::IData* Get(uint32_t index) const { return index < m_links.Count() ? m_links[index] : nullptr; }
    uint32_t Add(DataLinkClient::IData* link);
    void Clear();

private:
    TFArray<DataLinkClient::IData*> m_links;
};

// Builds the coded text of a literal text into out (replacing it), adding
// each decoded link to links.
void CtlTextDataLinkBuild(const wchar* text, CTextDataLinks* links, TextBuffer* out);

}  // namespace Ui

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"

namespace Ui {

// Makes the tooltip of a hovered item, skill or trait link under parent with
// the child code; those tooltip pages are the widgets'. Without one set
// such links show no tooltip.
using CtlTextDataLinkTooltipFn = void (*)(FrameId parent, int32_t childCode, DataLinkClient::IData* link);
void CtlTextDataLinkSetTooltipSource(CtlTextDataLinkTooltipFn make);

// Styles of the data link control's frame.
constexpr uint32_t CTL_TEXT_DATA_LINK_STYLE_FILTERED = 0x100;  // child 0 shows chat-filtered text

class ICtlTextDataLink {
public:
    // Keeps the coded text and has the frame system decode it; the decoded
    // text is then split into runs and links and shown.
    virtual void SetText(const wchar* codedText) = 0;
    virtual void SetTextStyle(int32_t style) = 0;

protected:
    ~ICtlTextDataLink() = default;
};

class CCtlTextDataLink final : public TFrame<CCtlTextDataLink, ICtlTextDataLink> {
public:
    void SetText(const wchar* codedText) override;
    void SetTextStyle(int32_t style) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    const CTextDataLinks& Links() const { return m_links; }

private:
    void TextDelivered(const wchar* text);
    void ChildNotify(const FrameNotifyRec* rec);
    void ShowOnWorldMap(DataLinkClient::IData* link);
    void ShowTooltip(const CtlTextLinkHover& hover);

    TFArray<wchar> m_raw;
    CTextDataLinks m_links;
};

}  // namespace Ui

int32_t CtlTextDataLinkProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
