/*
 * Builds a section from a header frame and a view holding the owner's page, and folds the view on
 * a spring. The header keeps the open state: a click or a set-open message changes its arrow
 * target and notifies the section, which asks for the new state and retargets its own spring.
 * Advance messages step the springs, and each move of the section's spring has it measured and
 * laid out again. Public functions mostly work by messages, which the section answers, hands to
 * the header or, for unknown ids, passes to the page. Losing the page or view destroys the
 * section.
 */
#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace {

// Ids used between the section and its header only. The section translates its public messages
// into these, and the header's notifications into the public ones.
constexpr uint32_t HEADER_MSG_IS_OPEN = 71;
constexpr uint32_t HEADER_MSG_GET_CONTENT = 72;
constexpr uint32_t HEADER_MSG_GET_TITLE = 73;
constexpr uint32_t HEADER_MSG_SET_OPEN = 74;
constexpr uint32_t HEADER_NOTIFY_TOGGLED = 3;
constexpr uint32_t HEADER_NOTIFY_TITLE = 4;
constexpr uint32_t TITLE_NOTIFY_ACTIVATED = 6;

constexpr uint32_t HEADER_STYLES = 0x30;
constexpr uint32_t HEADER_CONTENT_STYLES = 0x10;
constexpr uint32_t TITLE_STYLES = 0x410;
constexpr uint32_t VIEW_STYLES = 0x10030;
constexpr uint32_t PAGE_STYLES = 0x30;
constexpr uint32_t HEADER_MOUSE_BUTTONS = 0x17;
constexpr int32_t TITLE_TEXT_STYLE = 11;

// The fold and the arrow have the same smooth time and both travel between 0 and 1, so they keep
// pace with each other.
constexpr float OPEN_SMOOTH = 0.1f;
constexpr float ARROW_SMOOTH = 0.1f;
constexpr float FLASH_SMOOTH = 0.5f;
// An absolute distance, used for every spring here; all of them run between 0 and 1, so it is one
// hundredth of the full travel.
constexpr float SNAP = 0.01f;
constexpr float ICON_GAP = 5.0f;
constexpr float ARROW_SIZE = 32.0f;
constexpr float BACKGROUND_HEIGHT = 32.0f;
constexpr Vec2 BACKGROUND_ART = {512.0f, 32.0f};
constexpr RectF BACKGROUND_REGION = {0.0f, 0.0f, 414.0f, 32.0f};
constexpr float HALF_PI = 1.57079632679f;

// One step of a spring that snaps onto its target when close; true when the
// value moved.
bool Step(CSpringDamper* spring, float dt) {
    // Taken before the update, so the last snap still counts as a move and gets drawn. With target
    // 0, a value going from 0.02 to 0.008 is set to 0 and returns true; the next step stays at 0
    // and returns false, which ends the redraws.
    const float before = spring->m_value;
    spring->Update(dt);
    if (std::fabs(spring->m_value - spring->m_target) < SNAP) {
        spring->m_value = spring->m_target;
        // Leftover velocity would carry the value off its target again on the next update.
        spring->m_velocity = 0.0f;
    }
    return spring->m_value != before;
}

// The time step is the second float of the advance record. Without a record the step is 0.
float AdvanceSeconds(FrameParam p1) {
    const float* times = p1.As<const float>();
    return times ? times[1] : 0.0f;
}

//============================================================================
// Header
//============================================================================

class CHeader final : public TCtlInstance<CHeader> {
public:
    CHeader() {
        m_arrow.m_smoothTime = ARROW_SMOOTH;
        m_flash.m_smoothTime = FLASH_SMOOTH;
    }

    void Create(const FrameParam* createParam) {
        const CtlCollapsibleHeaderParams* params =
            createParam ? createParam->As<const CtlCollapsibleHeaderParams>() : nullptr;
        ASSERTMSG(params, "msg.createParam");
        const FrameId self = ThisFrame();
        // Both springs are stepped from this message, so without it the arrow would not turn and
        // the flash would not fade.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameMouseEnable(self, HEADER_MOUSE_BUTTONS);
        if (!params)
            return;
        // If both are given, the header content proc wins and no title child is made.
        ASSERTMSG(!(params->title && params->headerContentProc), "!createParam.codedText");
        // The size is kept even when there is no icon art. Its height then still counts in
        // NativeSize, while its width does not, because IconPart checks HasIcon.
        m_iconSize = {params->iconWidth, params->iconHeight};
        // The count includes the terminator, so Ptr() can be used as a string. Null or empty art
        // leaves the array empty, which is how HasIcon tells that there is no icon.
        if (params->iconArt && params->iconArt[0])
            m_iconArt.Copy(params->iconArt, StrLen(params->iconArt) + 1);
        if (params->headerContentProc) {
            const FrameId content = FrameCreate(self, HEADER_CONTENT_STYLES, CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT,
                                                params->headerContentProc, nullptr);
            FrameSetZOrder(content, 1);
        } else if (params->title) {
            const FrameId title =
                FrameCreate(self, TITLE_STYLES, CTL_COLLAPSIBLE_HEADER_CHILD_TITLE, CtlTextProc, params->title);
            FrameSetZOrder(title, 1);
            // A plain header leaves the title in its default text style. The section passes this
            // style bit on when it creates the header.
            if (!(FrameTestStyles(self, CTL_COLLAPSIBLE_STYLE_PLAIN_HEADER)))
                CtlTextSetStyle(title, TITLE_TEXT_STYLE);
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw({0.0f, 0.0f, rec->width, rec->height});
                break;
            case FRAME_MSG_MOUSE_DOWN:
                // A press only arms the toggle, and only for button 0; the toggle itself waits for
                // the release.
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0) {
                    m_pressed = true;
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_MOUSE_OVER:
                // Leaving the header disarms the press, so releasing outside, or after coming back
                // in, does not toggle. Both branches redraw because the background art depends on
                // whether the mouse is over the header.
                if (const FrameMouseMsg* over = FrameMouseOverRecord(p1); over && !over->inside) {
                    m_pressed = false;
                    FrameInvalidateContent(self);
                } else {
                    FrameInvalidateContent(self);
                }
                break;
            case FRAME_MSG_MOUSE_UP:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                    mouse && mouse->button == 0 && m_pressed) {
                    FrameInvalidateContent(self);
                    m_pressed = false;
                    // IsOpen reads the spring's target, so a click in the middle of a glide
                    // reverses it instead of waiting for it to end.
                    SetOpen(!IsOpen(), true);
                }
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == CTL_COLLAPSIBLE_HEADER_CHILD_TITLE && rec->notifyId == TITLE_NOTIFY_ACTIVATED)
                    FrameNotifyParent(self, HEADER_NOTIFY_TITLE, 0, nullptr);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(rec->content);
                break;
            case FRAME_MSG_ADVANCE: {
                const float dt = AdvanceSeconds(p1);
                // Both springs are stepped before the test; putting the calls into the condition
                // would skip the flash whenever the arrow moved.
                const bool arrow = Step(&m_arrow, dt);
                const bool flash = Step(&m_flash, dt);
                if (arrow || flash)
                    FrameInvalidateContent(self);
                break;
            }
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (hdr.msgId) {
            case HEADER_MSG_IS_OPEN:
                if (uint32_t* out = p1.As<uint32_t>())
                    *out = IsOpen() ? 1 : 0;
                break;
            case HEADER_MSG_GET_CONTENT:
                if (FrameId* out = p1.As<FrameId>())
                    *out = FrameGetChild(ThisFrame(), CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT);
                break;
            case HEADER_MSG_GET_TITLE:
                if (TFArray<wchar>* out = p1.As<TFArray<wchar>>()) {
                    // Emptied first, so a header without a title child gives an empty text and not
                    // what the caller's array held before.
                    out->SetCount(0);
                    if (const FrameId title = FrameGetChild(ThisFrame(), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE))
                        CtlTextGetDecodedText(title, out);
                }
                break;
            case HEADER_MSG_SET_OPEN:
                if (const CtlCollapsibleOpen* rec = p1.As<const CtlCollapsibleOpen>())
                    SetOpen(rec->open != 0, rec->animate != 0);
                break;
            default:
                break;
        }
    }

    // Measures the title in the width left over by arrow and icon, then adds them back. With 300
    // available, a 24 by 24 icon and a title of 100 by 20, the title is offered 300 - 32 - 29 =
    // 239, and the result is 100 + 29 + 32 = 161 wide and 32 high.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float icon = IconPart();
        Vec2 title = {0.0f, 0.0f};
        if (const FrameId id = FrameGetChild(ThisFrame(), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE))
            title = FrameMeasureNativeSize(id, {query->availableWidth - ARROW_SIZE - icon, query->availableHeight});
        float height = std::max({m_iconSize.y, BACKGROUND_HEIGHT, ARROW_SIZE, title.y});
        // An available height of 0 or less sets no limit; a positive one caps the result, even
        // below the arrow's size.
        if (query->availableHeight > 0.0f)
            height = std::min(height, query->availableHeight);
        *query->nativeSize = {title.x + icon + ARROW_SIZE, height};
        return 0;
    }

    // The target is the state and the value is only its animation: target 0 is open, 1 is closed.
    // This changes at once in SetOpen, before the arrow has turned.
    bool IsOpen() const { return m_arrow.m_target == 0.0f; }
    float Arrow() const { return m_arrow.m_value; }
    float Flash() const { return m_flash.m_value; }

private:
    bool HasIcon() const { return m_iconArt.Count() != 0; }
    float IconPart() const { return HasIcon() ? m_iconSize.x + ICON_GAP : 0.0f; }

    // Changes the state and notifies the section, or, if the state is already right, only restarts
    // the flash when animation is asked for. No toggle is notified in that case, so repeated calls
    // do not reach the owner.
    void SetOpen(bool open, bool animate) {
        if (open == IsOpen()) {
            if (animate) {
                // Starts the flash at full strength; the advance messages then let it glide back.
                m_flash.m_value = 1.0f;
                m_flash.m_velocity = 0.0f;
            }
            return;
        }
        // The target must be set before the notification, because the section answers it by asking
        // this header whether it is open.
        m_arrow.m_target = open ? 0.0f : 1.0f;
        FrameNotifyParent(ThisFrame(), HEADER_NOTIFY_TOGGLED, 0, nullptr);
        if (!animate) {
            m_arrow.m_value = m_arrow.m_target;
            m_arrow.m_velocity = 0.0f;
        }
        FrameInvalidateContent(ThisFrame());
    }

    // Takes the icon's strip off the left and the arrow's off the right, then places the child in
    // the rest, centred and starting from the left. The width must match what Draw uses for icon
    // and arrow, as those are painted and not child frames.
    void Layout(const RectF& rect) const {
        RectF margins = rect;
        if (HasIcon())
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, m_iconSize.x + ICON_GAP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, ARROW_SIZE);
        constexpr uint32_t PLACE =
            FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
        if (const FrameId content = FrameGetChild(ThisFrame(), CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT))
            FramePlaceInMargins(content, PLACE, &margins, nullptr);
        if (const FrameId title = FrameGetChild(ThisFrame(), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE)) {
            // The icon is drawn after a gap, so the title needs a second one. A 24 wide icon
            // covers 5 to 29 and the title starts at 34; without an icon the title starts at 5.
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, ICON_GAP);
            FramePlaceInMargins(title, PLACE, &margins, nullptr);
        }
    }

    // Paints in layers: background at 0, flash at 1, icon and arrow at 2, so the flash brightens
    // the background without covering the icon or arrow. The flash reuses the background's mapped
    // rectangle, which keeps the two aligned.
    void Draw(const RectF& r) const {
        const FrameId self = ThisFrame();
        const float h = r.y1 - r.y0;
        // While the button is held the header falls back to the normal art, which shows the press.
        const uint32_t background =
            FrameIsMouseOver(self) && !m_pressed ? CTL_COLLAPSIBLE_ART_HOVER : CTL_COLLAPSIBLE_ART_BACKGROUND;
        RectF mapped;
        MathRectMapExtent(&mapped, r, BACKGROUND_ART, BACKGROUND_REGION);
        const RectF full = {0.0f, 0.0f, 1.0f, 1.0f};
        CtlDialogAddArt(self, {0, {background}, 1, UI_SHADER_TEXTURED, BACKGROUND_ART, mapped, 0xFFFFFFFF, {full},
                               nullptr, nullptr});
        // Rounds the flash amount to an alpha byte: 0.5 gives 127.5 + 0.5 = 128, so the colour is
        // 0x80FFFFFF. The clamp keeps an overshooting spring from spilling out of the byte. At 0
        // no flash is added at all.
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_flash.m_value, 0.0f, 1.0f) * 255.0f + 0.5f);
        if (alpha)
            CtlDialogAddArt(self, {1, {CTL_COLLAPSIBLE_ART_FLASH}, 1, UI_SHADER_TEXTURED, BACKGROUND_ART, mapped,
                                   (alpha << 24) | 0xFFFFFF, {full}, nullptr, nullptr});
        if (HasIcon())
            if (Ui::IMaterialCache* cache = UiGetMaterialCache())
                if (CIGrMaterial* icon = cache->GetMaterial(m_iconArt.Ptr(), UI_SHADER_TEXTURED)) {
                    // Centres the icon in the height: 24 in a header of 32 leaves 4 below and 4
                    // above.
                    const float y0 = r.y0 + (h - m_iconSize.y) / 2.0f;
                    FrameContentParams item;
                    item.Init();
                    item.SetLayer(2);
                    item.SetMaterial(icon, m_iconSize);
                    item.SetModelRect({r.x0 + ICON_GAP, y0, r.x0 + ICON_GAP + m_iconSize.x, y0 + m_iconSize.y});
                    FrameAddContent(self, item);
                    // The reference obtained from the cache is given back once the content has
                    // been added.
                    RefCountPtrRelease(icon);
                }
        float matrix[12];
        // Arrow 0 (open) is unturned and 1 (closed) is a quarter turn; halfway through a glide,
        // 0.5 gives 45 degrees.
        UiUvRotateAngle(matrix, m_arrow.m_value * HALF_PI);
        const float y0 = r.y0 + (h - ARROW_SIZE) / 2.0f;
        CtlDialogAddArt(self, {2, {CTL_COLLAPSIBLE_ART_ARROW}, 1, UI_SHADER_TEXTURED, {ARROW_SIZE, ARROW_SIZE},
                               {r.x1 - ARROW_SIZE, y0, r.x1, y0 + ARROW_SIZE}, 0xFFFFFFFF, {full}, nullptr, matrix});
    }

    CSpringDamper m_arrow;
    CSpringDamper m_flash;
    bool m_pressed = false;
    TFArray<wchar> m_iconArt;
    Vec2 m_iconSize = {0.0f, 0.0f};
};

// Answers the object request with the instance pointer kept for the frame, or null if there is no
// slot for it, and leaves the rest to the instance class. Object relies on this proc as the mark
// of a frame whose object is a CHeader.
int32_t HeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return TCtlInstance<CHeader>::Proc(hdr, p1, p2);
}

//============================================================================
// Section
//============================================================================

// Attached to the content page, since the view does not pass the page's
// destruction on: the section goes with its page (once the page's own
// destruction is complete).
int32_t PageWatchProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_DESTROY) {
        // Climbs from the page over its host and the view to the section. Any missing parent ends
        // the climb with 0.
        const FrameId host = FrameGetParent(hdr.frameId);
        const FrameId view = host ? FrameGetParent(host) : 0;
        const FrameId section = view ? FrameGetParent(view) : 0;
        // The class test keeps an unrelated ancestor from being destroyed, and the destroying test
        // avoids a second destroy when the page goes because its section is already going.
        if (section && FrameHasClass(section, CtlCollapsibleProc) && !FrameIsDestroying(section))
            FrameDestroy(section);
    }
    return FrameDefProc(hdr, p1, p2);
}

// Owns the fold: m_open is the fraction of the content's height that shows, 1 for open and 0 for
// closed. Its target follows the header's state, and its value drives both the measured size and
// the layout.
class CSection final : public TCtlInstance<CSection> {
public:
    CSection() {
        m_open.m_smoothTime = OPEN_SMOOTH;
        m_open.Set(1.0f);
    }

    void Create(const FrameParam* createParam) {
        const CtlCollapsibleParams* params = createParam ? createParam->As<const CtlCollapsibleParams>() : nullptr;
        ASSERTMSG(params, "msg.createParam");
        const FrameId self = ThisFrame();
        // The fold glides only through this message.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        if (!params)
            return;
        // Carries the section's plain style over to the header, which tests the same bit on its
        // own frame when it creates the title.
        const uint32_t headerStyles =
            HEADER_STYLES | (FrameTestStyles(self, CTL_COLLAPSIBLE_STYLE_PLAIN_HEADER) ? 0x200u : 0u);
        FrameCreate(self, headerStyles, CTL_COLLAPSIBLE_CHILD_HEADER, HeaderProc, &params->header);
        const FrameId view = FrameCreate(self, VIEW_STYLES, CTL_COLLAPSIBLE_CHILD_VIEW, CtlViewSkinProc, nullptr);
        if (!view)
            return;
        FrameSetZOrder(view, 1);
        // The watch goes on the page itself, as PageWatchProc starts its climb from the frame it
        // is attached to.
        if (const FrameId page = CtlViewSetPage(view, params->pageStyles | PAGE_STYLES, params->pageProc,
                                                params->pageParam))
            FrameAddClass(page, PageWatchProc, 0);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                    ChildNotify(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(rec->width, rec->height);
                break;
            case FRAME_MSG_ADVANCE:
                // Nothing is measured or laid out again while the spring rests, since Step then
                // returns false.
                if (Step(&m_open, AdvanceSeconds(p1)))
                    Changed();
                break;
            default:
                break;
        }
    }

    // Header queries are forwarded with the caller's own p1, so the header writes straight into
    // the caller's variable. Without a header nothing is written, and the caller keeps the value
    // it started with.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        const FrameId header = Child(CTL_COLLAPSIBLE_CHILD_HEADER);
        switch (hdr.msgId) {
            case CTL_COLLAPSIBLE_MSG_IS_OPEN:
                if (header)
                    FrameSendMsg(header, HEADER_MSG_IS_OPEN, p1, p2);
                break;
            case CTL_COLLAPSIBLE_MSG_GET_HEADER:
                if (header)
                    FrameSendMsg(header, HEADER_MSG_GET_CONTENT, p1, p2);
                break;
            case CTL_COLLAPSIBLE_MSG_GET_CONTENT:
                ASSERTMSG(p1.As<FrameId>(), "frameId");
                if (FrameId* out = p1.As<FrameId>())
                    *out = Page();
                break;
            case CTL_COLLAPSIBLE_MSG_GET_TITLE:
                ASSERTMSG(header, "frameId");
                if (header)
                    FrameSendMsg(header, HEADER_MSG_GET_TITLE, p1, p2);
                break;
            case CTL_COLLAPSIBLE_MSG_SET_OPEN:
                if (const CtlCollapsibleOpen* rec = p1.As<const CtlCollapsibleOpen>()) {
                    // The header goes first: if its state changes, its notification reaches
                    // ChildNotify, which sets m_open's target. The jump below then uses that new
                    // target; done in the other order it would land on the old state.
                    if (header)
                        FrameSendMsg(header, HEADER_MSG_SET_OPEN, rec, nullptr);
                    if (!rec->animate) {
                        m_open.Set(m_open.m_target);
                        Changed();
                    }
                }
                break;
            default:
                // Ids the section does not know go to the page, so an owner can address its page's
                // messages to the section.
                if (const FrameId page = Page())
                    FrameSendMsg(page, hdr.msgId, p1, p2);
                break;
        }
    }

    // Stacks the header and the shown part of the content. With a header of 32, content of 200 and
    // an open fraction of 0.5 the height is 0.5 * 200 + 32 = 132. The width is the larger of the
    // two and does not change with the fraction.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 header = Measure(Child(CTL_COLLAPSIBLE_CHILD_HEADER), {query->availableWidth, query->availableHeight});
        const Vec2 content =
            Measure(Child(CTL_COLLAPSIBLE_CHILD_VIEW), {query->availableWidth, query->availableHeight - header.y});
        // With this style, measuring also shows or hides the section itself. The test uses the
        // content's measured height, not that height times the open fraction.
        if (FrameTestStyles(ThisFrame(), CTL_COLLAPSIBLE_STYLE_HIDE_EMPTY)) {
            const bool empty = content.y == 0.0f;
            FrameShow(ThisFrame(), !empty);
            if (empty) {
                *query->nativeSize = {0.0f, 0.0f};
                return 0;
            }
        }
        *query->nativeSize = {std::max(header.x, content.x), m_open.m_value * content.y + header.y};
        return 0;
    }

    float OpenFraction() const { return m_open.m_value; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Asks the view each time instead of keeping the id, and gives 0 without a view.
    FrameId Page() const {
        const FrameId view = Child(CTL_COLLAPSIBLE_CHILD_VIEW);
        return view ? CtlViewGetPageFrameId(view) : 0;
    }
    static Vec2 Measure(FrameId id, Vec2 available) {
        return id ? FrameMeasureNativeSize(id, available) : Vec2{0.0f, 0.0f};
    }
    // Counts as open when there is no header to ask, since the variable then keeps its preset of
    // 1.
    bool HeaderOpen() const {
        uint32_t open = 1;
        if (const FrameId header = Child(CTL_COLLAPSIBLE_CHILD_HEADER))
            FrameSendMsg(header, HEADER_MSG_IS_OPEN, &open, nullptr);
        return open != 0;
    }

    // Must follow every change of m_open's value, as the measured height and the view's rectangle
    // both depend on it.
    void Changed() {
        const FrameId self = ThisFrame();
        // The exact comparison with 0 works because Step snaps onto the target; a spring that only
        // came near 0 would leave the view shown.
        if (const FrameId view = Child(CTL_COLLAPSIBLE_CHILD_VIEW))
            FrameShow(view, m_open.m_value != 0.0f);
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        const FrameId self = ThisFrame();
        if (rec.childCode == CTL_COLLAPSIBLE_CHILD_HEADER) {
            if (rec.notifyId == HEADER_NOTIFY_TOGGLED) {
                // The notification carries no state, so the header is asked. Only the target moves
                // here: the advance messages do the glide, unless the set-open case jumps to the
                // target right afterwards. It is set before the owner hears of the toggle.
                m_open.m_target = HeaderOpen() ? 1.0f : 0.0f;
                FrameNotifyParent(self, CTL_COLLAPSIBLE_NOTIFY_TOGGLED, 0, nullptr);
            } else if (rec.notifyId == HEADER_NOTIFY_TITLE) {
                FrameNotifyParent(self, CTL_COLLAPSIBLE_NOTIFY_TITLE, 0, nullptr);
            }
        } else if (rec.childCode == CTL_COLLAPSIBLE_CHILD_VIEW) {
            // Extended notifications from the view go on to the owner with id, value and data
            // unchanged. Of the others only the view's destruction matters, and it takes the
            // section along unless that is already being destroyed.
            if (rec.notifyId >= FRAME_NOTIFY_EX)
                FrameNotifyParent(self, rec.notifyId, rec.value, rec.data);
            else if (rec.notifyId == FRAME_NOTIFY_DESTROYED && !FrameIsDestroying(self))
                FrameDestroy(self);
        }
    }

    // The vertical axis runs upwards, so the header takes the top end of the height and the view
    // hangs below it. With h 232, a header of 32, content of 200 and fraction 0.5, the header
    // spans 200 to 232 and the view 100 to 200.
    void Layout(float w, float h) const {
        if (w == 0.0f && h == 0.0f)
            return;
        const FrameId header = Child(CTL_COLLAPSIBLE_CHILD_HEADER);
        const Vec2 hs = Measure(header, {w, h});
        if (header)
            FrameSetRect(header, {0.0f, h - hs.y, w, h});
        const FrameId view = Child(CTL_COLLAPSIBLE_CHILD_VIEW);
        if (!view)
            return;
        const float ch = FrameMeasureNativeSize(view, {w, h - hs.y}).y;
        const float f = m_open.m_value;
        const float top = h - hs.y;
        FrameSetRect(view, {0.0f, top - f * ch, w, top});
    }

    CSpringDamper m_open;
};

// The cast itself is unchecked, so proc must be the one that belongs to C: HeaderProc for CHeader,
// CtlCollapsibleProc for CSection. Gives null for id 0 or a frame of another class.
template <typename C>
C* Object(FrameId id, FrameProc proc) {
    return id && FrameHasClass(id, proc) ? static_cast<C*>(FrameGetObject(id)) : nullptr;
}

// The record is read during creation and the callers pass temporaries, so whatever has to last
// must be copied, as the header does with the icon art.
FrameId Create(FrameId parent, uint32_t styles, int32_t childCode, const CtlCollapsibleParams& params) {
    return FrameCreate(parent, styles, childCode, CtlCollapsibleProc, &params);
}

}  // namespace

// Works like HeaderProc, for CSection. It also identifies a section: PageWatchProc and Object both
// test frames for this proc.
int32_t CtlCollapsibleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return TCtlInstance<CSection>::Proc(hdr, p1, p2);
}

FrameId CtlCollapsibleCreate(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                             FrameProc pageProc, FrameParam pageParam, const wchar* title) {
    return Create(parent, styles, childCode, {pageStyles, pageProc, pageParam, {title, 0.0f, 0.0f, nullptr, nullptr}});
}

// Null or empty art gives a section without an icon, though the icon height passed still counts in
// the header's height.
FrameId CtlCollapsibleCreateWithIcon(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                     FrameProc pageProc, FrameParam pageParam, const wchar* title,
                                     const wchar* iconArt, Vec2 iconSize) {
    return Create(parent, styles, childCode,
                  {pageStyles, pageProc, pageParam, {title, iconSize.x, iconSize.y, iconArt, nullptr}});
}

// No title child exists in this form, so asking for the title gives an empty text.
FrameId CtlCollapsibleCreateWithHeader(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                       FrameProc pageProc, FrameParam pageParam, FrameProc headerContentProc) {
    return Create(parent, styles, childCode,
                  {pageStyles, pageProc, pageParam, {nullptr, 0.0f, 0.0f, nullptr, headerContentProc}});
}

// Tells the state being moved to, not the progress: just after an animated close it is already
// false while the open fraction is still near 1.
bool CtlCollapsibleIsOpen(FrameId section) {
    uint32_t open = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_IS_OPEN, &open, nullptr);
    return open != 0;
}

FrameId CtlCollapsibleGetHeaderFrame(FrameId section) {
    FrameId header = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_HEADER, &header, nullptr);
    return header;
}

FrameId CtlCollapsibleGetContentFrame(FrameId section) {
    FrameId page = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_CONTENT, &page, nullptr);
    return page;
}

void CtlCollapsibleGetTitle(FrameId section, TFArray<wchar>* text) {
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_TITLE, text, nullptr);
}

// Asking for the state the section already has sends no toggle notification; with animate it
// flashes the header instead.
void CtlCollapsibleSetOpen(FrameId section, bool open, bool animate) {
    const CtlCollapsibleOpen rec = {open ? 1u : 0u, animate ? 1u : 0u};
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_SET_OPEN, &rec, nullptr);
}

float CtlCollapsibleGetOpenFraction(FrameId section) {
    const CSection* object = Object<CSection>(section, CtlCollapsibleProc);
    return object ? object->OpenFraction() : 0.0f;
}

// Both pointers must be valid, as they are written in every case. An arrow of 0 can mean an open
// section as well as no header, so it does not tell the two apart.
void CtlCollapsibleGetHeaderState(FrameId section, float* arrow, float* flash) {
    const CHeader* header = Object<CHeader>(FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER), HeaderProc);
    *arrow = header ? header->Arrow() : 0.0f;
    *flash = header ? header->Flash() : 0.0f;
}
