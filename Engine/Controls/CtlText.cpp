/*
 * Shows marked-up text in a frame by running one markup pass, Pass, with different callback pairs:
 * building content draws the text, layout creates child frames for images and link pieces, and the
 * native size query only measures. Setters store state in CCtlText and invalidate what depends on
 * it, while coded text first goes through a decode request and becomes visible when TextArrived
 * gets the result. Callers reach the control through messages, which ControlMessage unpacks into
 * method calls, and the free functions at the end wrap the common ones. Events from the children
 * travel back through ChildNotify to the owner or the parent frame.
 */
#include "Engine/Controls/CtlText.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrFrameGraphics.h"

namespace CtlText {

namespace {

// The outputs that each snippet callback asks of the text layout: bounds, consumed characters and
// the advanced pen. SnippetParams fills the three matching pointers, so the mask and that function
// must change together.
constexpr uint32_t SNIPPET_MASK = FRAME_TEXT_OUT_BOUNDS | FRAME_TEXT_OUT_CHARS | FRAME_TEXT_OUT_PEN;
// Extra mask bit that goes with materialData and materialByteCount; AddTextSnippet sets all three
// together.
constexpr uint32_t TEXT_MATERIAL_MASK = 0x08;

// Link ids are not pointers but are kept in the child frame's user data slot. LinkPieceSnippet and
// ImageFrame store them through intptr_t and this reads them back the same way, so negative ids
// survive the round trip too.
int32_t LinkIdOf(FrameId frameId) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(FrameGetUserData(frameId)));
}

// Pass hands the control itself to Markup as userData, so each callback gets its CCtlText back
// here.
CCtlText* FromUser(void* userData) {
    ASSERTMSG(userData, "param");
    return static_cast<CCtlText*>(userData);
}

// The pen goes in as the address of its x, which relies on y following directly in Vec2. The
// returned record only borrows the three pointers, so they must outlive the layout call that uses
// it.
FrameTextParams SnippetParams(RectF* bounds, uint32_t* chars, Vec2* pen) {
    FrameTextParams params = {};
    params.mask = SNIPPET_MASK;
    params.bounds = bounds;
    params.chars = chars;
    params.pen = &pen->x;
    return params;
}

// On entry *count is the number of characters offered and must not be zero; on return the
// callbacks overwrite it with the number the layout consumed.
void CheckSnippet(const uint32_t* count, const Vec2* pen, const RectF* bounds) {
    ASSERTMSG(count && *count, "snippetCharCount");
    ASSERTMSG(pen, "offset");
    ASSERTMSG(bounds, "bounds");
}

// Used by the drawing and measuring passes, which create no child frames; inline images are shown
// by the children that ImageFrame makes during layout.
void NoImage(const CtlTextRenderState&, uint32_t, Vec2, Vec2, Vec2, Vec2, Vec2, void* userData) {
    FromUser(userData);
}

// Lays the snippet out without drawing it. Flags, style and format are the same as in
// AddTextSnippet and LinkPieceSnippet; they have to stay equal, or lines would break at different
// places in the measuring, drawing and layout passes.
void MeasureSnippet(const CtlTextRenderState& state, const RectF& rect, Vec2* pen, RectF* bounds, uint32_t* count,
                    const wchar* text, void* userData) {
    CCtlText* self = FromUser(userData);
    CheckSnippet(count, pen, bounds);
    uint32_t chars = 0;
    FrameTextParams params = SnippetParams(bounds, &chars, pen);
    FrameMeasureText(self->ThisFrame(), text, *count, rect, self->LayoutFlags(), self->TextStyle(), state.textFormat,
                     &params);
    *count = chars;
}

// Draws a snippet that is outside a link. Inside a link it only measures, so that the pen still
// moves past the link and the following text lands after it.
void AddTextSnippet(const CtlTextRenderState& state, const RectF& rect, Vec2* pen, RectF* bounds, uint32_t* count,
                    const wchar* text, void* userData) {
    CCtlText* self = FromUser(userData);
    CheckSnippet(count, pen, bounds);
    ASSERTMSG(pen->y <= 0, "offset->y <= 0");
    if (state.inLink) {
        // The link pieces show the link.
        MeasureSnippet(state, rect, pen, bounds, count, text, userData);
        return;
    }
    uint32_t chars = 0;
    FrameTextParams params = SnippetParams(bounds, &chars, pen);
    // The material travels as an optional extra of the same parameter record; without one, the
    // mask bit stays clear and the two fields stay zero.
    if (self->Material()) {
        params.mask |= TEXT_MATERIAL_MASK;
        params.materialData = self->Material();
        params.materialByteCount = self->MaterialByteCount();
    }
    Ctl::AddText(self->ThisFrame(), text, static_cast<int32_t>(*count), rect, self->LayoutFlags(), self->TextStyle(),
                 state.textFormat, state.textColor, 0, &params);
    *count = chars;
}

// Layout counterpart of AddTextSnippet: all text is measured to keep the pen moving, but only link
// text yields line data and thus child buttons. A link that wraps over three lines gives three
// buttons, all carrying the same link id.
void LinkPieceSnippet(const CtlTextRenderState& state, const RectF& rect, Vec2* pen, RectF* bounds, uint32_t* count,
                      const wchar* text, void* userData) {
    CCtlText* self = FromUser(userData);
    CheckSnippet(count, pen, bounds);
    uint32_t chars = 0;
    TFArray<FrameTextLine> lines;
    FrameTextParams params = SnippetParams(bounds, &chars, pen);
    // Outside a link no lines are requested, so the array stays empty and the loop below creates
    // nothing.
    if (state.inLink) {
        params.mask |= FRAME_TEXT_OUT_LINES;
        params.lineData = &lines;
    }
    const FrameId id = self->ThisFrame();
    FrameMeasureText(id, text, *count, rect, self->LayoutFlags(), self->TextStyle(), state.textFormat, &params);
    *count = chars;
    for (const FrameTextLine& line : lines) {
        const FrameId piece = FrameCreate(id, 0, CTL_TEXT_CHILD_LINK_PIECE, CtlTextBtnProc, 0);
        // A piece that cannot be created is skipped; the remaining lines of the link still get
        // theirs.
        if (!piece)
            continue;
        FrameSetUserData(piece, reinterpret_cast<void*>(static_cast<intptr_t>(state.linkId)));
        CtlTextBtnSetRawText(piece, line.text, line.visible);
        uint32_t color = state.linkColor;
        uint32_t hover = state.linkHoverColor;
        CtlSetMsg76(piece, &color);
        CtlSetMsg78(piece, &hover);
        CtlTextBtnSetFormat(piece, state.linkFormat);
        CtlTextBtnSetStyle(piece, self->TextStyle());
        // The native size is read last, after text, format and style have been set, because the
        // placement needs the size of the finished button. The position is the top left corner of
        // the measured line box.
        FrameSetPlacement(piece, {line.box.x0, line.box.y0}, FrameGetNativeSize(piece));
    }
}

// Creates the child for one image tag. The child code tells ChildNotify whether the image belongs
// to a link, and only link images get mouse input and a link id.
void ImageFrame(const CtlTextRenderState& state, uint32_t index, Vec2 position, Vec2 size, Vec2 artSize, Vec2 viewPos,
                Vec2 viewSize, void* userData) {
    CCtlText* self = FromUser(userData);
    const int32_t code = state.inLink ? CTL_TEXT_CHILD_LINK_IMAGE : CTL_TEXT_CHILD_IMAGE;
    const FrameId image = FrameCreate(self->ThisFrame(), 0, code, CtlImgProc, 0);
    if (!image)
        return;
    if (state.inLink) {
        FrameMouseEnable(image, 0x17);
        FrameSetUserData(image, reinterpret_cast<void*>(static_cast<intptr_t>(state.linkId)));
    }
    const uint32_t count = self->ImageCount();
    if (index < count) {
        // The view rectangle is turned into fractions of the art size. With art of 64 by 32 and a
        // view of 32 by 16 at (16, 8), the size becomes (0.5, 0.5) and the position (0.25, 0.25).
        // A zero art dimension is replaced by 1 to avoid dividing by zero.
        const float ax = artSize.x != 0.0f ? artSize.x : 1.0f;
        const float ay = artSize.y != 0.0f ? artSize.y : 1.0f;
        CtlImgImage rec = {self->Image(index), {viewSize.x / ax, viewSize.y / ay}, {viewPos.x / ax, viewPos.y / ay},
                           size};
        FrameSendMsg(image, CTL_IMG_MSG_SET_IMAGE, &rec, 0);
    } else {
        LogPrintf(LOG_ERROR,
                  "CtlText is attempting to process a tag that uses image index %u, but only %u image filenames have "
                  "been specified (max image index = %u).",
                  index, count, count - 1);
    }
    // Reached for a bad index as well, so the child still takes up its place in the layout without
    // having been given an image.
    FrameSetPlacement(image, position, size);
}

}  // namespace

// The base state is filled by position, so the values must follow the member order of
// CtlTextRenderState. Text format, colors and link settings given here hold until a setter changes
// them.
CCtlText::CCtlText() {
    m_baseState = {0, 0, 0, 0xFF64BEEBu, 0x100, 0xFF78D2FFu, 0, 0};
    m_images.SetGrowStep(64);
}

CCtlText::~CCtlText() {
    ReleaseImages();
}

// The no-markup style is read once, before any text is set, and then kept in the base state. The
// create parameter is taken as coded text only if there is no notify object; with one, the owner
// has to set the text by message.
void CCtlText::Create(const FrameParam* createParam) {
    const FrameId id = ThisFrame();
    FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
    m_baseState.noMarkup = FrameTestStyles(id, CTL_TEXT_STYLE_NO_MARKUP) ? 1 : 0;
    if (!Notify() && createParam && *createParam)
        SetCodedText(createParam->As<const wchar>());
}

// The styles are queried on each call rather than cached, so a changed frame style counts from the
// next pass on.
uint32_t CCtlText::LayoutFlags() const {
    uint32_t flags = 0;
    if (FrameTestStyles(ThisFrame(), CTL_TEXT_STYLE_SINGLE_LINE))
        flags |= FRAME_TEXT_SINGLE_LINE;
    if (FrameTestStyles(ThisFrame(), CTL_TEXT_STYLE_CENTER))
        flags |= FRAME_TEXT_CENTER;
    return flags;
}

const wchar* CCtlText::Shown() const {
    return m_text.Shown();
}

// Gives back the material handles that m_images owns. Slots of images that failed to load are null
// and are skipped, and emptying the array keeps a second call, for instance from the destructor,
// from releasing a handle twice.
void CCtlText::ReleaseImages() {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    for (CIGrMaterial* material : m_images) {
        if (material)
            gr->HandleRelease(material);
    }
    m_images.SetCount(0);
}

// For a change of the text itself, which affects everything: the child frames, the reported size
// and the drawn content.
void CCtlText::InvalidateAll() {
    const FrameId id = ThisFrame();
    FrameInvalidateLayout(id);
    FrameInvalidateNativeSize(id);
    FrameInvalidateContent(id);
}

// The store must already hold the coded text, since the request is made from m_text.Coded(). The
// user value lets the owner tell decodes apart: the control's own setters use 0, and a reload
// passes on the value from its message.
void CCtlText::StartDecode(uint32_t userValue) {
    // Every decode of this frame is the control's: an older one, under
    // another user value (a reload), would show a stale text when it lands.
    FrameTextCancelFrame(ThisFrame());
    FrameDecodeText(ThisFrame(), m_text.Coded(), userValue);
}

// Lets the owner edit the decoded or raw text before it is shown. It does nothing while a decode
// is pending, so the owner never gets a half-finished text.
void CCtlText::FilterStep() {
    if (!m_filterDecoded || m_text.IsPending())
        return;
    TFArray<wchar> text;
    text.SetGrowStep(128);
    // The owner works on a copy, which then replaces the shown text whether or not it was changed.
    m_text.CopyShown(&text);
    if (ICtlTextNotify* notify = Notify())
        notify->OnFilterDecodedText(FrameGetChildCode(ThisFrame()), &text);
    else
        FrameNotifyParent(ThisFrame(), CTL_TEXT_NOTIFY_FILTER_TEXT, 0, &text);
    m_text.ReplaceShown(text);
}

// Takes a decoded text into the store. Messages that come while raw text is set, or when no decode
// is awaited, are dropped, so a late result cannot be added to a text that is already complete.
void CCtlText::TextArrived(const FrameTextMsgRec* msg) {
    if (!msg || !m_text.IsCoded() || !m_text.IsPending())
        return;
    m_text.AppendDecoded(msg->text ? msg->text : u"");
    // The order matters: the filter runs before the invalidation and before the owner is told, so
    // an owner that queries the text from OnTextDecoded gets the filtered one.
    FilterStep();
    InvalidateAll();
    if (ICtlTextNotify* notify = Notify())
        notify->OnTextDecoded(FrameGetChildCode(ThisFrame()), msg->userValue);
    else
        FrameNotifyParent(ThisFrame(), CTL_TEXT_NOTIFY_DECODED, msg->userValue, nullptr);
}

// Decodes the stored coded text again. CutToCoded reports whether there is anything to decode; if
// not, the reload is ignored.
void CCtlText::Reload(uint32_t userValue) {
    if (m_text.CutToCoded())
        StartDecode(userValue);
}

// Common end of clicks on link text and link images. The record is a local, so receivers must copy
// what they want to keep after the call.
void CCtlText::LinkActivated(int32_t linkId, uint32_t button) {
    CtlTextLinkActivated rec = {linkId, button};
    if (ICtlTextNotify* notify = Notify())
        notify->OnLinkActivated(FrameGetChildCode(ThisFrame()), &rec);
    else
        FrameNotifyParent(ThisFrame(), CTL_TEXT_NOTIFY_LINK_ACTIVATED, 0, &rec);
}

// Translates the children's events into link events, using the child code to tell link children
// from plain images. Hovering is reported for link pieces only, and other combinations are
// ignored.
void CCtlText::ChildNotify(const FrameNotifyRec* rec) {
    if (!rec)
        return;
    if (rec->childCode == CTL_TEXT_CHILD_LINK_PIECE && rec->notifyId == CTL_TEXT_BTN_NOTIFY_CLICKED) {
        LinkActivated(LinkIdOf(rec->childId), rec->value);
    } else if (rec->childCode == CTL_TEXT_CHILD_LINK_IMAGE && rec->notifyId == CTL_IMG_NOTIFY_PRESSED) {
        // An image sends its mouse message as data, while a text button puts the button in the
        // value; a missing mouse message counts as button 0.
        const FrameMouseMsg* mouse = static_cast<const FrameMouseMsg*>(rec->data);
        LinkActivated(LinkIdOf(rec->childId), mouse ? static_cast<uint32_t>(mouse->button) : 0);
    } else if (rec->childCode == CTL_TEXT_CHILD_LINK_PIECE && rec->notifyId == CTL_TEXT_BTN_NOTIFY_HOVER) {
        const CtlTextBtnHover* hover = static_cast<const CtlTextBtnHover*>(rec->data);
        CtlTextLinkHover out = {LinkIdOf(rec->childId), hover ? hover->over : 0, rec->childId,
                                hover ? hover->zero : 0};
        if (ICtlTextNotify* notify = Notify())
            notify->OnLinkHover(FrameGetChildCode(ThisFrame()), &out);
        else
            FrameNotifyParent(ThisFrame(), CTL_TEXT_NOTIFY_LINK_HOVER, 0, &out);
    }
}

// Every pass starts from the unchanged base state and the full shown text, so passes do not depend
// on one another. Without shown text no callback runs and unionRect keeps the caller's initial
// value.
bool CCtlText::Pass(const RectF& rect, CtlTextImageFunc imageFunc, CtlTextSnippetFunc snippetFunc,
                    RectF* unionRect) {
    const wchar* shown = Shown();
    if (!shown)
        return false;
    Markup(m_baseState, FrameTextStyleLineHeight(m_textStyle), rect, unionRect, shown, imageFunc, snippetFunc, this);
    return true;
}

void CCtlText::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
            if (!content)
                return;
            Pass({0, 0, content->width, content->height}, NoImage, AddTextSnippet, nullptr);
            // The parameters and the depth are sent again after each build, since the setters send
            // them only at the moment they change.
            if (m_material)
                FrameContentSetParamVector(id, 0, m_materialParams);
            if (m_stereoDepth > 0.0f)
                FrameContentSetStereoDepth(id, 0, m_stereoDepth);
            return;
        }
        case FRAME_MSG_LAYOUT: {
            const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>();
            // Children are rebuilt from scratch on each layout; without this, every layout would
            // add another set of images and link buttons. Frame ids of link pieces are therefore
            // good only until the next layout.
            FrameDestroyChildren(id);
            if (layout)
                Pass({0, 0, layout->width, layout->height}, ImageFrame, LinkPieceSnippet, nullptr);
            return;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            ChildNotify(p1.As<const FrameNotifyRec>());
            return;
        case FRAME_MSG_TEXT:
            TextArrived(p1.As<const FrameTextMsgRec>());
            return;
        case FRAME_MSG_TEXT_RELOAD: {
            const uint32_t* words = p1.As<const uint32_t>();
            // The second word of the reload message is the user value that goes along with the new
            // decode.
            Reload(words ? words[1] : 0);
            return;
        }
        default:
            return;
    }
}

int32_t CCtlText::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Starts inside out, with the right and bottom edges below the left and top ones, so an
    // untouched rectangle can be told from a real one. A union of (0, 0, 120, 32) gives 120 by 32;
    // if nothing is added, -1 >= 0 fails and the size stays zero.
    RectF unionRect = {0, 0, -1, -1};
    Vec2 size = {0, 0};
    if (Pass({0, 0, query->availableWidth, query->availableHeight}, NoImage, MeasureSnippet, &unionRect) &&
        unionRect.x1 >= unionRect.x0 && unionRect.y1 >= unionRect.y0)
        size = {unionRect.x1 - unionRect.x0, unionRect.y1 - unionRect.y0};
    *query->nativeSize = size;
    return 0;
}

// Walks the children in creation order, which is the order in which the layout pass met the lines,
// so the first match is the earliest piece of the link. With needRect, pieces without a positive
// width and height are passed over. Returns 0 before the first layout or for an unknown id.
FrameId CCtlText::FirstLinkPiece(int32_t linkId, bool needRect) const {
    const FrameId id = ThisFrame();
    for (FrameId child = FrameGetRelative(id, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(id, FRAME_REL_NEXT_CREATED, child)) {
        if (FrameGetChildCode(child) != CTL_TEXT_CHILD_LINK_PIECE || LinkIdOf(child) != linkId)
            continue;
        if (needRect) {
            const Vec2 size = FrameGetSize(child);
            if (size.x <= 0.0f || size.y <= 0.0f)
                continue;
        }
        return child;
    }
    return 0;
}

// Gives the rectangle of the first visible-sized piece, not the union over all lines of a wrapped
// link. A piece at (10, 20) of size 30 by 12 gives (10, 20, 40, 32); an unknown link gives all
// zeros.
void CCtlText::GetLinkRect(int32_t linkId, RectF* rect) {
    if (!rect)
        return;
    *rect = {0, 0, 0, 0};
    if (const FrameId piece = FirstLinkPiece(linkId, true)) {
        const Vec2 pos = FrameGetPosition(piece);
        const Vec2 size = FrameGetSize(piece);
        *rect = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    }
}

// Reads the text from the link's first piece, so a link that wraps yields only the part on its
// first line. The buffer is left untouched if the link has no piece.
void CCtlText::GetLinkText(const CtlTextLinkTextQuery* query, wchar* buffer) {
    ASSERTMSG(buffer, "decodedText");
    if (!query || !buffer)
        return;
    if (const FrameId piece = FirstLinkPiece(query->linkId, false))
        CtlTextBtnGetText(piece, buffer, query->capacity);
}

void CCtlText::GetTextStyle(int32_t* style) {
    if (style)
        *style = m_textStyle;
}

void CCtlText::GetDecodedText(TFArray<wchar>* text) {
    if (text)
        m_text.CopyShown(text);
}

// The result always ends with a zero character that is part of the array's count: a text of 5
// characters gives 6 entries, and no coded text gives 1.
void CCtlText::GetCodedText(TFArray<wchar>* text) {
    if (!text)
        return;
    text->SetCount(0);
    if (const wchar* coded = m_text.Coded())
        text->AddArray(coded, StrLen(coded));
    text->Add(0);
}

// Strips tags with a two-state scan: everything from '<' to the next '>' is dropped, and so is a
// stray '>' outside a tag. "a<b>c" becomes "ac" and "x>y" becomes "xy"; a '<' that is never closed
// drops the rest. While nothing is shown, the result is just the terminator.
void CCtlText::GetPlainText(TFArray<wchar>* text) {
    if (!text)
        return;
    text->SetCount(0);
    if (const wchar* shown = Shown()) {
        bool inTag = false;
        for (const wchar* p = shown; *p; ++p) {
            if (inTag) {
                inTag = *p != u'>';
            } else if (*p == u'<') {
                inTag = true;
            } else if (*p != u'>') {
                text->Add(*p);
            }
        }
    }
    text->Add(0);
}

// Needed when the owner's filter would now give another result. The filter replaced the shown
// text, so the original has to be decoded again to give it a fresh input. Without a filter, with
// raw text or during a decode there is nothing to redo.
void CCtlText::Redecode() {
    if (m_filterDecoded && m_text.IsCoded() && !m_text.IsPending()) {
        m_text.CutToCoded();
        StartDecode(0);
    }
}

// Link pieces receive their colors and format when they are created, so the link setters
// invalidate the layout to have the pieces made anew.
void CCtlText::SetLinkColor(uint32_t color) {
    if (m_baseState.linkColor == color)
        return;
    m_baseState.linkColor = color;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CCtlText::SetLinkHoverColor(uint32_t color) {
    if (m_baseState.linkHoverColor == color)
        return;
    m_baseState.linkHoverColor = color;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CCtlText::SetLinkFormat(uint32_t format) {
    if (m_baseState.linkFormat == format)
        return;
    m_baseState.linkFormat = format;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

// The text color is used only when the snippets are drawn, so neither the children nor the size
// need a refresh.
void CCtlText::SetTextColor(uint32_t color) {
    if (m_baseState.textColor == color)
        return;
    m_baseState.textColor = color;
    FrameInvalidateContent(ThisFrame());
}

// Takes effect at the next FilterStep; the text already shown is not touched. An owner that wants
// it filtered now sends the redecode message afterwards.
void CCtlText::SetFilterDecoded(uint32_t filter) {
    m_filterDecoded = filter;
}

void CCtlText::SetTextFormat(uint32_t format) {
    if (m_baseState.textFormat == format)
        return;
    m_baseState.textFormat = format;
    FrameInvalidateContent(ThisFrame());
}

// Only the pointer to the material data is stored, so the data must stay valid while it is set
// here. A null material pointer in the record turns the material off, while a null record changes
// nothing.
void CCtlText::SetTextMaterial(const CtlTextMaterial* material) {
    if (!material)
        return;
    if (material->material != m_material) {
        if (material->material) {
            ASSERTMSG(material->materialByteCount, "materialByteCount");
            m_material = material->material;
            m_materialByteCount = material->materialByteCount;
        } else {
            m_material = nullptr;
            m_materialByteCount = 0;
        }
        FrameInvalidateContent(ThisFrame());
    }
    bool same = true;
    for (int i = 0; i < 4; ++i)
        same = same && m_materialParams[i] == material->params[i];
    if (!same) {
        for (int i = 0; i < 4; ++i)
            m_materialParams[i] = material->params[i];
        // Without a material the parameters are only remembered; the content build sends them once
        // a material is there.
        if (m_material)
            FrameContentSetParamVector(ThisFrame(), 0, m_materialParams);
    }
}

void CCtlText::SetStereoDepth(float depth) {
    if (m_stereoDepth == depth)
        return;
    m_stereoDepth = depth;
    if (depth > 0.0f)
        FrameContentSetStereoDepth(ThisFrame(), 0, depth);
}

void CCtlText::SetTextStyle(int32_t style) {
    if (m_textStyle == style)
        return;
    m_textStyle = style;
    const FrameId id = ThisFrame();
    // Existing link pieces are updated in place. The native size is invalidated below because the
    // style sets the line height of the pass.
    for (FrameId child = FrameGetRelative(id, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(id, FRAME_REL_NEXT_CREATED, child)) {
        if (FrameGetChildCode(child) == CTL_TEXT_CHILD_LINK_PIECE)
            CtlTextBtnSetStyle(child, style);
    }
    FrameInvalidateContent(id);
    FrameInvalidateNativeSize(id);
}

// Setting the same coded text again is a no-op: no new decode and no second OnTextDecoded. Nothing
// is invalidated here, as TextArrived does that when the result lands.
void CCtlText::SetCodedText(const wchar* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (!codedText || m_text.EqualsCoded(codedText))
        return;
    ReleaseImages();
    m_text.SetCoded(codedText);
    StartDecode(0);
}

// Raw text needs no decode, so it is filtered and invalidated at once, and OnTextDecoded is not
// called for it.
void CCtlText::SetRawText(const wchar* rawText) {
    ASSERTMSG(rawText, "rawText");
    if (!rawText || m_text.EqualsRaw(rawText))
        return;
    ReleaseImages();
    m_text.SetRaw(rawText);
    FilterStep();
    InvalidateAll();
}

// Unlike SetCodedText this does not compare with the current text, because the images may differ
// even if the text is the same. An image's position in the filename array is the index that the
// tags refer to.
void CCtlText::SetCodedTextWithImages(const CtlTextWithImages* text) {
    ASSERTMSG(text && text->codedText, "codedText");
    if (!text || !text->codedText)
        return;
    ASSERTMSG(!(text->imageCount && !text->imageFilenames), "!(imageCount && !imageFilenames)");
    const uint32_t count = text->imageFilenames ? text->imageCount : 0;
    ReleaseImages();
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    for (uint32_t i = 0; i < count; ++i) {
        const wchar* name = text->imageFilenames[i];
        ASSERTMSG(name, "filename");
        CIGrMaterial* material = nullptr;
        if (CIGrTexture* texture = name ? gr->GrTex2dCreateFromFile(name, 96, 72) : nullptr) {
            material = gr->GrMaterialCreateTextured(texture, 1, FRAME_MATERIAL_FLAGS, 0);
            // The texture was needed only to build the material; the control keeps the material
            // handle alone.
            gr->HandleRelease(texture);
        } else {
            LogPrintf(LOG_ERROR, u"CtlText: image %u (%s) could not be loaded; it shows nothing", i,
                      name ? name : u"(null)");
        }
        // A failed image keeps its index so that the later ones keep theirs.
        m_images.Add(material);
    }
    m_text.SetCoded(text->codedText);
    StartDecode(0);
}

// Getters write through the pointer in p2 and setters read p1. Colors, depth and style arrive by
// address, so a value of 0 is valid and a null pointer means no change; formats and the filter
// flag arrive by value. Unknown messages are ignored.
void CCtlText::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case CTL_TEXT_MSG_GET_LINK_RECT:
            GetLinkRect(p1.I32(), p2.As<RectF>());
            break;
        case CTL_TEXT_MSG_GET_LINK_TEXT:
            GetLinkText(p1.As<const CtlTextLinkTextQuery>(), p2.As<wchar>());
            break;
        case CTL_TEXT_MSG_GET_TEXT_STYLE:
            GetTextStyle(p2.As<int32_t>());
            break;
        case CTL_TEXT_MSG_GET_DECODED_TEXT:
            GetDecodedText(p2.As<TFArray<wchar>>());
            break;
        case CTL_TEXT_MSG_GET_PLAIN_TEXT:
            GetPlainText(p2.As<TFArray<wchar>>());
            break;
        case CTL_TEXT_MSG_GET_CODED_TEXT:
            GetCodedText(p2.As<TFArray<wchar>>());
            break;
        case CTL_TEXT_MSG_REDECODE:
            Redecode();
            break;
        case CTL_TEXT_MSG_SET_LINK_COLOR:
            if (p1)
                SetLinkColor(*p1.As<const uint32_t>());
            break;
        case CTL_TEXT_MSG_SET_LINK_FORMAT:
            SetLinkFormat(p1.U32());
            break;
        case CTL_TEXT_MSG_SET_LINK_HOVER_COLOR:
            if (p1)
                SetLinkHoverColor(*p1.As<const uint32_t>());
            break;
        case CTL_TEXT_MSG_SET_TEXT_COLOR:
            if (p1)
                SetTextColor(*p1.As<const uint32_t>());
            break;
        case CTL_TEXT_MSG_SET_FILTER_DECODED:
            SetFilterDecoded(p1.U32());
            break;
        case CTL_TEXT_MSG_SET_TEXT_FORMAT:
            SetTextFormat(p1.U32());
            break;
        case CTL_TEXT_MSG_SET_MATERIAL:
            SetTextMaterial(p1.As<const CtlTextMaterial>());
            break;
        case CTL_TEXT_MSG_SET_STEREO_DEPTH:
            if (p1)
                SetStereoDepth(*p1.As<const float>());
            break;
        case CTL_TEXT_MSG_SET_TEXT_STYLE:
            if (p1)
                SetTextStyle(*p1.As<const int32_t>());
            break;
        case CTL_TEXT_MSG_SET_CODED_TEXT:
            SetCodedText(p1.As<const wchar>());
            break;
        case CTL_TEXT_MSG_SET_RAW_TEXT:
            SetRawText(p1.As<const wchar>());
            break;
        case CTL_TEXT_MSG_SET_CODED_TEXT_WITH_IMAGES:
            SetCodedTextWithImages(p1.As<const CtlTextWithImages>());
            break;
        default:
            break;
    }
}

}  // namespace CtlText

int32_t CtlTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CtlText::CCtlText::Proc(hdr, p1, p2);
}

// A null text is stopped here and returns 0 without a message being sent.
int32_t CtlTextSetText(FrameId frameId, const wchar* codedText) {
    ASSERTMSG(codedText, "codedText");
    return codedText ? FrameSendMsg(frameId, CTL_TEXT_MSG_SET_CODED_TEXT, codedText, 0) : 0;
}

int32_t CtlTextSetRawText(FrameId frameId, const wchar* rawText) {
    ASSERTMSG(rawText, "rawText");
    return rawText ? FrameSendMsg(frameId, CTL_TEXT_MSG_SET_RAW_TEXT, rawText, 0) : 0;
}

// Sends the address of the parameter, as ControlMessage expects; the control reads the value
// during the call.
int32_t CtlTextSetStyle(FrameId frameId, int32_t style) {
    return FrameSendMsg(frameId, CTL_TEXT_MSG_SET_TEXT_STYLE, &style, 0);
}

int32_t CtlTextGetDecodedText(FrameId frameId, TFArray<wchar>* decodedText) {
    ASSERTMSG(decodedText, "decodedText");
    return decodedText ? FrameSendMsg(frameId, CTL_TEXT_MSG_GET_DECODED_TEXT, 0, decodedText) : 0;
}

int32_t CtlTextGetPlainText(FrameId frameId, TFArray<wchar>* decodedText) {
    ASSERTMSG(decodedText, "decodedText");
    return decodedText ? FrameSendMsg(frameId, CTL_TEXT_MSG_GET_PLAIN_TEXT, 0, decodedText) : 0;
}

// Has an effect only on a control whose filter flag is set and whose coded text has finished
// decoding.
int32_t CtlTextRedecode(FrameId frameId) {
    return FrameSendMsg(frameId, CTL_TEXT_MSG_REDECODE, 0, 0);
}

int32_t CtlTextSetStereoDepth(FrameId frameId, float depth) {
    return FrameSendMsg(frameId, CTL_TEXT_MSG_SET_STEREO_DEPTH, &depth, 0);
}

// The record lives only for this call, but the control keeps the material pointer from it, so the
// caller must keep the material bytes alive. Null params4 stands for four zeros.
int32_t CtlTextSetMaterial(FrameId frameId, const void* material, uint32_t materialByteCount, const float* params4) {
    CtlTextMaterial rec = {material, materialByteCount, {}};
    for (int i = 0; i < 4; ++i)
        rec.params[i] = params4 ? params4[i] : 0.0f;
    return FrameSendMsg(frameId, CTL_TEXT_MSG_SET_MATERIAL, &rec, 0);
}
