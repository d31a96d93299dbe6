/*
 * Draws the closed drop list in two looks, the background of its pop-up and its entry rows. Both
 * look procs take a message in the same order: class info, the look record's life in LookLife, the
 * drop list's questions in AnswerConfig, the states that need the record, and FrameDefProc last.
 * The record sits in the frame's slot from create to destroy and holds the over and open flags,
 * plus the spring that the filter look animates. Entries report to their parent by notify codes,
 * and CtlDropListSortByText reads their texts by message.
 */
#include "Game/Ui/Controls/CtlDropListSkin.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace Ui {
// The entry frames' configuration of each flavour.
struct BasicEntryConfigParams {
    // Entries that take no mouse input keep the ordinary text style.
    static constexpr bool FILTER = false;
};
struct BasicFilterEntryConfigParams {
    // Entries that take no mouse input switch to FILTER_ENTRY_TEXT_STYLE in Create.
    static constexpr bool FILTER = true;
};
}  // namespace Ui

namespace {

constexpr uint32_t ART_BASIC = 110871;
constexpr uint32_t ART_BASIC_OVER = 110872;
constexpr uint32_t ART_FILTER = 110877;
constexpr uint32_t ART_FILTER_OVER = 110878;
constexpr uint32_t ART_ARROW = 110869;
constexpr uint32_t ART_ARROW_LIT = 110870;
constexpr uint32_t ART_POPUP = 110874;
constexpr uint32_t ART_SELECTED = 110873;
// White at alpha 0x32, which is 50 of 255; the filter look's edge reaches the same value at full
// highlight.
constexpr uint32_t EDGE_COLOUR = 0x32FFFFFFu;
constexpr float ARROW_SIZE = 16.0f;
// These are margins, not a rectangle. The 20 on the right keeps the label clear of the arrow: in a
// control 24 high the arrow's left edge lies 12 + 8 = 20 from the right end.
constexpr RectF LABEL_BORDER = {2.0f, 2.0f, 20.0f, 2.0f};
constexpr float ENTRY_INSET_X = 4.0f;
constexpr float ENTRY_INSET_Y = 1.0f;
// Used both in the pop-up's layout and in its native size; the two must agree, or the view gets
// less height than it asked for.
constexpr float POPUP_INSET_TOP = 2.0f;
constexpr float FILTER_SMOOTH = 0.15f;
constexpr float SNAP = 0.001f;
// Bits of DropLook::flags; the arrow is lit while either is set.
constexpr uint32_t FLAG_OVER = 1;
constexpr uint32_t FLAG_OPEN = 2;
constexpr uint32_t ENTRY_TEXT_STYLES = 0x420;
constexpr uint32_t ENTRY_TEXT_FORMAT = 0x10;
constexpr int32_t FILTER_ENTRY_TEXT_STYLE = 5;
constexpr uint32_t ENTRY_MOUSE = 0x11;
constexpr uint32_t ENTRY_MSG_SET_SELECTED = 71;
// CtlDropListSortByText sends this, and the sort test sends it as a plain 72, so the two change
// together.
constexpr uint32_t ENTRY_MSG_GET_TEXT = 72;
constexpr uint32_t POPUP_VIEW_STYLES = 0x11020;
constexpr RectF FULL = {0.0f, 0.0f, 1.0f, 1.0f};

void Quad(FrameId id, uint32_t layer, uint32_t art, Vec2 dims, const RectF& rect, uint32_t colour) {
    CtlDialogAddArt(id, {layer, {art}, 1, UI_SHADER_TEXTURED, dims, rect, colour, {FULL}, nullptr, nullptr});
}

// Centres the arrow in a square at the control's right end, as wide as the control is high. For r
// = {0, 0, 120, 24} the centre is (108, 12) and the arrow covers {100, 4, 116, 20}. The centre's y
// is h / 2 without r.y0, so r must start at y = 0, as it does in both callers.
void DrawArrow(FrameId id, uint32_t layer, const RectF& r, bool lit, uint32_t colour) {
    const float h = r.y1 - r.y0;
    const Vec2 c = {r.x1 - h / 2.0f, h / 2.0f};
    Quad(id, layer, lit ? ART_ARROW_LIT : ART_ARROW, {ARROW_SIZE, ARROW_SIZE},
         {c.x - ARROW_SIZE / 2.0f, c.y - ARROW_SIZE / 2.0f, c.x + ARROW_SIZE / 2.0f, c.y + ARROW_SIZE / 2.0f}, colour);
}

// Turns 0 to 1 into the top byte of a colour and leaves the other 24 bits zero, so callers OR in
// 0xFFFFFF for white. 0.25 gives 63.75, rounded to 64, hence 0x40000000. Input outside the range
// is clamped.
uint32_t Alpha(float a) {
    return static_cast<uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)) << 24;
}

//============================================================================
// Entry frames
//============================================================================

template <typename Config>
class CBasicEntryFrame final : public TCtlInstance<CBasicEntryFrame<Config>> {
public:
    using Base = TCtlInstance<CBasicEntryFrame<Config>>;

    virtual ~CBasicEntryFrame() = default;

    // The create parameter is the coded string of the entry's text. The text frame becomes child
    // 0, and it has to exist before SetTextColour runs, which looks it up by that number.
    void Create(const FrameParam* createParam) {
        const FrameId self = Base::ThisFrame();
        const wchar* coded = createParam ? createParam->As<const wchar>() : nullptr;
        ASSERTMSG(coded, "createParam");
        const FrameId text = FrameCreate(self, ENTRY_TEXT_STYLES, 0, CtlTextProc, coded);
        // The text takes no mouse input of its own; presses and hovering are the entry's business.
        FrameMouseEnable(text, 0);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, ENTRY_TEXT_FORMAT, nullptr);
        const bool noMouse = FrameTestStyles(self, CTL_DROP_LIST_ENTRY_STYLE_NO_MOUSE) != 0;
        if (Config::FILTER && noMouse)
            CtlTextSetStyle(text, FILTER_ENTRY_TEXT_STYLE);
        SetTextColour();
        FrameMouseEnable(self, noMouse ? 0 : ENTRY_MOUSE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = Base::ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                // The selected art stops 1 short of the left and right edges: a row 120 wide shows
                // it from 1 to 119.
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && m_selected)
                    Quad(self, 0, ART_SELECTED, {1.0f, 1.0f}, {1.0f, 0.0f, rec->width - 1.0f, rec->height},
                         0xFFFFFFFF);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                // Only button 0 is reported; a press of another button ends here.
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    FrameNotifyParent(self, 3, 0, nullptr);
                break;
            case FRAME_MSG_MOUSE_OVER:
                // The value tells the parent which way the mouse went: 1 for entering the row, 0
                // for leaving it.
                if (const FrameMouseMsg* over = FrameMouseOverRecord(p1))
                    FrameNotifyParent(self, 4, over->inside ? 1 : 0, nullptr);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                // The text is decoded after the entry is made, so its place in a sorted list can
                // change later. Code 5 goes out only when child 0 reports the decoding with a zero
                // value and no data.
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == 0 && rec->notifyId == CTL_TEXT_NOTIFY_DECODED && rec->value == 0 &&
                    !rec->data)
                    FrameNotifyParent(self, 5, 0, nullptr);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF r = {ENTRY_INSET_X, ENTRY_INSET_Y, rec->width - ENTRY_INSET_X, rec->height - ENTRY_INSET_Y};
                    // The negated test also catches NaN. A row 8 wide has x0 = x1 = 4 and falls in
                    // here; its text gets a 1 by 1 rectangle starting at the row's centre, never
                    // an empty or inverted one.
                    if (!(r.x0 < r.x1 && r.y0 < r.y1)) {
                        const float cx = rec->width / 2.0f, cy = rec->height / 2.0f;
                        r = {cx, cy, cx + 1.0f, cy + 1.0f};
                    }
                    if (const FrameId text = FrameGetChild(self, 0))
                        FrameSetRect(text, r);
                }
                break;
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == ENTRY_MSG_SET_SELECTED) {
            const bool selected = p1.Value() != 0;
            // Only a change has any effect. m_selected is stored first because SetTextColour reads
            // it, and the content is rebuilt because the selected art is drawn there.
            if (selected != m_selected) {
                m_selected = selected;
                SetTextColour();
                FrameInvalidateContent(Base::ThisFrame());
            }
        } else if (hdr.msgId == ENTRY_MSG_GET_TEXT) {
            if (TFArray<wchar>* out = p2.As<TFArray<wchar>>())
                CtlTextGetDecodedText(FrameGetChild(Base::ThisFrame(), 0), out);
        }
    }

    // Adds the insets that the layout takes off: a text of 60 by 14 asks for a row of 68 by 16,
    // and the layout gives it 60 by 14 back. Without a text child the answer is the insets alone,
    // 8 by 2.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
            const FrameId text = FrameGetChild(Base::ThisFrame(), 0);
            const Vec2 size = text ? FrameGetNativeSize(text) : Vec2{0.0f, 0.0f};
            *query->nativeSize = {size.x + 2.0f * ENTRY_INSET_X, size.y + 2.0f * ENTRY_INSET_Y};
        }
        return 0;
    }

private:
    void SetTextColour() const {
        const uint32_t colour = m_selected ? CTL_DROP_LIST_TEXT_SELECTED : CTL_DROP_LIST_TEXT_NORMAL;
        if (const FrameId text = FrameGetChild(Base::ThisFrame(), 0))
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
    }

    // Either 0 or 1; it decides both the text colour and whether the selected art is drawn.
    uint32_t m_selected = 0;
};

using CBasicEntry = CBasicEntryFrame<Ui::BasicEntryConfigParams>;
using CFilterEntry = CBasicEntryFrame<Ui::BasicFilterEntryConfigParams>;

// The flavour is fixed at compile time, so a drop list picks it by the entry proc it passes to
// AnswerConfig.
int32_t BasicEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBasicEntry::Proc(hdr, p1, p2);
}

int32_t FilterEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CFilterEntry::Proc(hdr, p1, p2);
}

//============================================================================
// Closed controls
//============================================================================

struct DropLook {
    uint32_t flags = 0;
    // Only the filter look moves this; in the basic look it stays where it started.
    CSpringDamper highlight;
};

// The configuration answers both flavours share.
bool AnswerConfig(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, FrameProc entryProc) {
    // True means the question is settled and the caller returns 0. No look record is used here, so
    // a frame without one still gets its answers.
    switch (hdr.msgId) {
        case CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC:
            // The assertion reports an asker without an output pointer, and the test after it
            // keeps the write from going through null. The cases below do the same.
            ASSERTMSG(p2.As<FrameProc>(), "basicEntryFrameProc");
            if (FrameProc* out = p2.As<FrameProc>())
                *out = entryProc;
            return true;
        case CTL_DROP_LIST_MSG_GET_LIST_PROC:
            ASSERTMSG(p2.As<FrameProc>(), "listFrameProc");
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlFrameListProc;
            return true;
        case CTL_DROP_LIST_MSG_GET_POPUP_RECT:
            if (const CtlDropListPopupRect* q = p1.As<const CtlDropListPopupRect>(); q && q->out)
                *q->out = CtlDropListPlacePopup(hdr.frameId, {q->x0, q->y0, q->x1, q->y1}, {q->nativeWidth, q->nativeHeight});
            return true;
        case CTL_DROP_LIST_MSG_GET_POPUP_PROC:
            ASSERTMSG(p2.As<FrameProc>(), "viewFrameProc");
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlDropListPopupViewProc;
            return true;
        case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
            ASSERTMSG(p2.As<RectF>(), "selectionLabelBorder");
            if (RectF* out = p2.As<RectF>())
                *out = LABEL_BORDER;
            return true;
        default:
            return false;
    }
}

DropLook* Look(const FrameMsgHdr& hdr) {
    // Null while the slot is empty, so both look procs test the result before using it.
    return hdr.param ? static_cast<DropLook*>(*hdr.param) : nullptr;
}

// The common life of both flavours' look records; true when handled.
bool LookLife(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, int32_t* result) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERTMSG(!FrameTestStyles(hdr.frameId, FRAME_STYLE_NOTIFY_PARAM), "!(styles & FRAME_STYLE_NOTIFY_PARAM)");
            // The record goes into the slot before the base handles the create message, so a
            // message that reaches the frame during that handling already finds it.
            Ctl::NewSlotRecord<DropLook>(hdr)->highlight.m_smoothTime = FILTER_SMOOTH;
            *result = FrameDefProc(hdr, p1, p2);
            return true;
        case FRAME_MSG_DESTROY:
            if (DropLook* look = Look(hdr))
                Ctl::FreeSlotRecord(hdr, look);
            *result = FrameDefProc(hdr, p1, p2);
            return true;
        case FRAME_MSG_GET_OBJECT:
            // CtlDropListGetHighlight gets this pointer back and casts it to DropLook, so the slot
            // must hold nothing else.
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            *result = 0;
            return true;
        default:
            return false;
    }
}

void SetFlag(DropLook* look, uint32_t flag, bool on) {
    look->flags = on ? (look->flags | flag) : (look->flags & ~flag);
}

}  // namespace

// The rectangle and the result are in the control's coordinates; the screen matters only for the
// room below. With the control's bottom at screen y 200 and rect {0, 0, 120, 24}, a list of 80 by
// 50 goes to {0, -50, 120, 0}. One 200 high still fits below, and one 201 high goes above, to {0,
// 24, 120, 225}.
RectF CtlDropListPlacePopup(FrameId control, const RectF& rect, Vec2 listSize) {
    const float x0 = rect.x0;
    // Extra width goes to the right only: on a control 120 wide, a list 200 wide ends at 200 and
    // one 80 wide at 120.
    const float x1 = std::max(rect.x1, x0 + listSize.x);
    const float screenBottom = FrameClientToScreen(control, {rect.x0, rect.y0}).y;
    // The UI's y axis points up: below the control while the room there holds the list.
    if (screenBottom - listSize.y >= 0.0f)
        return {x0, rect.y0 - listSize.y, x1, rect.y0};
    return {x0, rect.y1, x1, rect.y1 + listSize.y};
}

int32_t CtlDropListBasicProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    int32_t result = 0;
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlDropListProc);
    if (LookLife(hdr, p1, p2, &result))
        return result;
    if (AnswerConfig(hdr, p1, p2, BasicEntryProc))
        return 0;
    DropLook* look = Look(hdr);
    if (!look)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            SetFlag(look, FLAG_OPEN, p1.Value() != 0);
            FrameInvalidateContent(hdr.frameId);
            return 0;
        case FRAME_MSG_MOUSE_OVER:
            // Without an over record the flag stays as it was. The case then breaks instead of
            // returning, so the base sees the mouse message too.
            if (const FrameMouseMsg* over = FrameMouseOverRecord(p1))
                SetFlag(look, FLAG_OVER, over->inside != 0);
            FrameInvalidateContent(hdr.frameId);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const RectF r = {0.0f, 0.0f, rec->width, rec->height};
                Quad(hdr.frameId, 0, ART_BASIC, {1.0f, 1.0f}, r, 0xFFFFFFFF);
                // Added after the background on the same layer; the edge takes layer 1 and the
                // arrow layer 2. An open pop-up alone lights the arrow but doesn't bring in this
                // art.
                if (look->flags & FLAG_OVER)
                    Quad(hdr.frameId, 0, ART_BASIC_OVER, {1.0f, 1.0f}, r, 0xFFFFFFFF);
                UiArtDrawEdgeBands(hdr.frameId, r, 1, EDGE_COLOUR);
                DrawArrow(hdr.frameId, 2, r, look->flags != 0, 0xFFFFFFFF);
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

int32_t CtlDropListFilterProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    int32_t result = 0;
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlDropListProc);
    if (LookLife(hdr, p1, p2, &result))
        return result;
    if (AnswerConfig(hdr, p1, p2, FilterEntryProc))
        return 0;
    DropLook* look = Look(hdr);
    if (!look)
        return FrameDefProc(hdr, p1, p2);
    // A change of either flag moves the highlight's target and starts it.
    auto retarget = [&] {
        // Either flag holds the target at 1, so moving the mouse away while the pop-up is open
        // doesn't dim the control. Only with both clear does it fall to 0.
        look->highlight.m_target = look->flags ? 1.0f : 0.0f;
        FrameInvalidateContent(hdr.frameId);
        // The advance message is registered only while the spring has some way to go; its handler
        // unregisters it on arrival.
        FrameRegisterMsg(hdr.frameId, FRAME_MSG_ADVANCE);
    };
    switch (hdr.msgId) {
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            SetFlag(look, FLAG_OPEN, p1.Value() != 0);
            retarget();
            return 0;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* over = FrameMouseOverRecord(p1))
                SetFlag(look, FLAG_OVER, over->inside != 0);
            retarget();
            break;
        case FRAME_MSG_ADVANCE: {
            CSpringDamper& h = look->highlight;
            if (const float* times = p1.As<const float>())
                h.Update(times[1]);
            // The last 0.001 is jumped, so the value becomes exactly 0 or 1 and the frame can stop
            // advancing. Clearing the velocity lets the next change start from rest.
            if (std::fabs(h.m_target - h.m_value) < SNAP) {
                h.m_value = h.m_target;
                h.m_velocity = 0.0f;
                FrameUnregisterMsg(hdr.frameId, FRAME_MSG_ADVANCE);
            }
            FrameInvalidateContent(hdr.frameId);
            break;
        }
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const RectF r = {0.0f, 0.0f, rec->width, rec->height};
                const float current = look->highlight.m_value;
                // The background never fades out fully: at highlight 0 the tint is 0x40FFFFFF, at
                // 1 it is 0xFFFFFFFF.
                const uint32_t tint = Alpha(current * 0.75f + 0.25f) | 0xFFFFFF;
                Quad(hdr.frameId, 0, ART_FILTER, {16.0f, 16.0f}, r, tint);
                if (look->flags & FLAG_OVER)
                    Quad(hdr.frameId, 1, ART_FILTER_OVER, {16.0f, 16.0f}, r, 0xFFFFFFFF);
                // At rest the edge is wholly transparent; at highlight 1 its alpha is 50, the same
                // as EDGE_COLOUR.
                UiArtDrawEdgeBands(hdr.frameId, r, 2, Alpha(50.0f * current / 255.0f) | 0xFFFFFF);
                DrawArrow(hdr.frameId, 3, r, look->flags != 0, tint);
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Stands between the drop list and the scrolling view, which is child 0. Messages from
// FRAME_MSG_EX up go down to the view and notifies from FRAME_NOTIFY_EX up go on to the parent, so
// neither side has to know of the frame in between.
int32_t CtlDropListPopupViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameCreate(self, POPUP_VIEW_STYLES, 0, CtlViewSkinProc, nullptr);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const RectF r = {0.0f, 0.0f, rec->width, rec->height};
                Quad(self, 0, ART_POPUP, {1.0f, 1.0f}, r, 0xFFFFFFFF);
                UiArtDrawEdgeBands(self, r, 1, EDGE_COLOUR);
            }
            return 0;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId >= FRAME_NOTIFY_EX)
                return FrameNotifyParent(self, rec->notifyId, rec->value, rec->data);
            return 0;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The y axis points up, so taking the inset off the height leaves the gap at the
                // top.
                RectF r = {0.0f, 0.0f, rec->width, rec->height - POPUP_INSET_TOP};
                if (!(r.x0 < r.x1 && r.y0 < r.y1))
                    r = {rec->width / 2.0f, rec->height / 2.0f, rec->width / 2.0f + 1.0f, rec->height / 2.0f + 1.0f};
                if (const FrameId view = FrameGetChild(self, 0))
                    FrameSetRect(view, r);
            }
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec& query) {
                const FrameId view = FrameGetChild(self, 0);
                const Vec2 size =
                    view ? FrameMeasureNativeSize(view, {query.availableWidth, query.availableHeight}) : Vec2{0, 0};
                // The limit applies to the view alone, before the inset: a list 500 high gives a
                // pop-up of 302, one 120 high gives 122.
                return Vec2{size.x, std::min(size.y, CTL_DROP_LIST_POPUP_HEIGHT_LIMIT) + POPUP_INSET_TOP};
            });
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                if (const FrameId view = FrameGetChild(self, 0))
                    return FrameSendMsg(view, hdr.msgId, p1, p2);
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

float CtlDropListGetHighlight(FrameId dropList) {
    // The class is checked before the cast because another class's object need not be a DropLook.
    const DropLook* look = dropList && FrameHasClass(dropList, CtlDropListFilterProc)
                               ? static_cast<const DropLook*>(FrameGetObject(dropList))
                               : nullptr;
    return look ? look->highlight.m_value : 0.0f;
}

namespace {

// Set while CtlDropListSortByText is using its two static buffers. It is a plain bool that catches
// a nested call, so sorting must stay on one thread.
bool s_scratchInUse = false;

}  // namespace

int32_t CtlDropListSortByText(FrameId first, FrameId second) {
    ASSERTMSG(!s_scratchInUse, "!s_scratchInUse");
    // A nested call would overwrite the texts being compared, so it is turned away with 0, "not
    // after".
    if (s_scratchInUse)
        return 0;
    s_scratchInUse = true;
    static TFArray<wchar> s_first;
    static TFArray<wchar> s_second;
    s_first.SetGrowStep(128);
    s_second.SetGrowStep(128);
    // Drops the texts of the previous comparison, so a frame that doesn't answer counts as having
    // an empty text.
    s_first.SetCount(0);
    s_second.SetCount(0);
    FrameSendMsg(first, ENTRY_MSG_GET_TEXT, nullptr, &s_first);
    FrameSendMsg(second, ENTRY_MSG_GET_TEXT, nullptr, &s_second);
    const wchar* a = s_first.Count() ? s_first.Ptr() : u"";
    const wchar* b = s_second.Count() ? s_second.Ptr() : u"";
    // Equal texts give 0 in both directions, so the order is strict: "Slot 10" against "Slot 9"
    // gives 1, "Slot 9" against "Slot 9" gives 0.
    const int32_t after = CtlStrCmpNatural(a, b) > 0 ? 1 : 0;
    s_scratchInUse = false;
    return after;
}
