// The chat window: creates and lays out the view button, tab bar, both logs,
// the input line and the one-time notice; answers the move and resize hit
// test within its size limits, stores its placement, and cross-fades
// between the active and the passive presentation. The view button toggles
// the presentation and blinks for lines the selected tab does not show.

#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::Chat {

namespace {

// Builds the chat window out of child frames and keeps them in step with the chat context and the
// animation controller. Create makes the children and gives both logs the selected tab; Layout
// then shares out the space in an order that matters, since a child gets what the earlier ones
// left. The context's option 0 chooses the active or passive presentation: the view button toggles
// it, and Option0Changed updates mouse handling in the container and stops the blinking in the
// button. The controller's tween values drive Fade and the background's alpha. CViewBtn runs a
// separate two-timer blink while its count is above zero.
constexpr float WIDTH_MIN = 350.0f;
constexpr float WIDTH_MAX = 500.0f;
constexpr float HEIGHT_MIN = 190.0f;
constexpr float HEIGHT_MAX = 480.0f;
constexpr uint32_t PREF_WINDOW_CHAT = 0;
constexpr uint32_t MOUSE_ACTIVE = 17;
constexpr float PASSIVE_INPUT_OPACITY = 0.4f;
constexpr int32_t NOTICE_STYLE = 6;

enum : uint32_t {
    ART_BACKGROUND = 110334,
    ART_GRIP = 110833,
    ART_GRIP_HOVER = 110834,
    ART_VIEW_ACTIVE = 110351,
    ART_VIEW_ACTIVE_HOVER = 110352,
    ART_VIEW_PASSIVE = 110349,
    ART_VIEW_PASSIVE_LIT = 110350,
    TEXT_VIEW_TOOLTIP = 47291,
};

// A file material by archive id, or null; the caller releases it.
CIGrMaterial* FileMaterial(uint32_t fileId) {
    // The path buffer only has to last for the GetMaterial call. An id that yields no path ends in
    // null, which DrawArt treats as nothing to draw.
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(fileId, path))
        return nullptr;
    return UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
}

// One image: the sub-rect tex of an art of artSize drawn over rect.
void DrawArt(FrameId frame, uint32_t fileId, Vec2 artSize, const RectF& tex, const RectF& rect, uint32_t layer,
             uint32_t alpha, const float* transform = nullptr) {
    // The material is a counted reference held by this function, so the one exit after this check
    // has to release it; the early return has nothing to release.
    CIGrMaterial* material = FileMaterial(fileId);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterial(material, artSize);
    params.SetModelRect(rect);
    // Texture coordinates are fractions of the art's full size. The view button passes y 5 to 29
    // and x 0 to 26 of a 32 by 32 art, which gives 0.15625 to 0.90625 and 0 to 0.8125.
    params.SetTextureRect({tex.x0 / artSize.x, tex.y0 / artSize.y, tex.x1 / artSize.x, tex.y1 / artSize.y});
    if (transform)
        params.SetTextureMatrix(transform);
    // Alpha goes into the top byte over white, so the art keeps its own colours. The value must
    // stay within 0 to 255, as higher bits would be shifted out; BuildContent clamps the fade
    // before it converts it.
    params.SetColor(alpha << 24 | 0xFFFFFF);
    FrameAddContent(frame, params);
    RefCountPtrRelease(material);
}

// Both axes are limited separately: 600 by 100 becomes 500 by 190. NativeSize and the size query
// share this, so a measured size and a dragged size obey the same limits.
Vec2 ClampSize(Vec2 size) {
    return {std::clamp(size.x, WIDTH_MIN, WIDTH_MAX), std::clamp(size.y, HEIGHT_MIN, HEIGHT_MAX)};
}

// Without an animation controller the window counts as fully active, so the background and the
// grip are still drawn opaque.
float ActiveFade() {
    Ui::CController* anim = UiGetAnimController();
    return anim ? anim->GetChatTween() : 1.0f;
}

}  // namespace

//============================================================================
// Container
//============================================================================

CContainer::CContainer() {
    // The context is kept in m_chat so that the destructor unregisters from the very object that
    // was registered with here, whatever ChatClientContext returns by then.
    if ((m_chat = ChatClientContext()))
        m_chat->AddNotify(this);
    if (Ui::CController* anim = UiGetAnimController())
        anim->AddNotify(this);
}

// Both registrations hold a raw pointer to this object, so they have to end before it does.
CContainer::~CContainer() {
    if (Ui::CController* anim = UiGetAnimController())
        anim->RemoveNotify(this);
    if (m_chat)
        m_chat->RemoveNotify(this);
}

// Creates the children in the state the context has now. Each child gets this object as its notify
// interface, cast to the exact interface type first because the pointer travels untyped through
// the frame parameter. A missing context leaves the logs with a null tab and the window passive.
void CContainer::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    ChatClient::IContext* chat = ChatClientContext();
    const uint32_t barStyles = FrameTestStyles(self, 0x100) ? 0x1B0 : 0xB0;
    FrameCreate(self, barStyles, CONTAINER_CHILD_TAB_BAR, UiChatTabBarProc, static_cast<IContainer*>(this));
    ChatClient::ITab* tab = chat ? chat->GetSelectedTab() : nullptr;
    const FrameId active = FrameCreate(self, 0x80, CONTAINER_CHILD_ACTIVE_LOG, UiChatLogProc,
                                       static_cast<ILogNotify*>(this));
    if (ILog* log = static_cast<ILog*>(FrameGetObject(active)))
        log->SetTab(tab);
    const FrameId passive = FrameCreate(self, 0x80 | LOG_STYLE_PASSIVE, CONTAINER_CHILD_PASSIVE_LOG, UiChatLogProc,
                                        static_cast<ILogNotify*>(this));
    if (ILog* log = static_cast<ILog*>(FrameGetObject(passive)))
        log->SetTab(tab);
    // The two logs lie on top of each other, so the passive one must not take mouse input meant
    // for the active one.
    FrameMouseEnable(passive, 0);
    FrameCreate(self, 0xB0, CONTAINER_CHILD_INPUT, UiChatEditProc, static_cast<IEditNotify*>(this));
    FrameCreate(self, 0x90, CONTAINER_CHILD_VIEW_BUTTON, UiChatViewBtnProc, static_cast<IContainer*>(this));
    const bool isActive = chat && chat->GetOption0();
    // Moving and resizing need mouse input on the container itself, which it has only while option
    // 0 is set. The view button enables its own mouse input, so it can still bring the window back
    // from the passive state.
    FrameMouseEnable(self, isActive ? MOUSE_ACTIVE : 0);
    if (Ui::CController* anim = UiGetAnimController())
        Fade(anim->GetChatTween(), anim->GetChatInputTween());
    // The notice is put up only while option 1 is unset; Option1Set takes it down again.
    if (chat && !chat->GetOption1()) {
        const FrameId notice = FrameCreate(self, 0x80, CONTAINER_CHILD_NOTICE, CtlTextProc,
                                           static_cast<ICtlTextNotify*>(this));
        CtlTextSetText(notice, chat->GetOption1Hint());
        CtlTextSetStyle(notice, NOTICE_STYLE);
        // The notice lies over the input line, so it is given its own z order.
        FrameSetZOrder(notice, 1);
    }
    // This comes after Fade on purpose, because Fade sets the input's opacity as well and would
    // overwrite the passive value. The next tween change replaces it again.
    if (!isActive)
        FrameSetOpacity(Child(CONTAINER_CHILD_INPUT), PASSIVE_INPUT_OPACITY);
}

void CContainer::Option1Set() {
    DestroyChild(ThisFrame(), CONTAINER_CHILD_NOTICE);
}

// Both logs follow the selection, including the one that is faded out, so that a cross-fade shows
// the same tab on both sides.
void CContainer::TabSelected(ChatClient::ITab*, ChatClient::ITab* newTab) {
    for (int32_t code : {CONTAINER_CHILD_ACTIVE_LOG, CONTAINER_CHILD_PASSIVE_LOG}) {
        if (ILog* log = static_cast<ILog*>(FrameGetObject(Child(code))))
            log->SetTab(newTab);
    }
}

// The argument is ignored and the flag is read from the context again. Setting option 1 here means
// that switching the presentation also counts as having dealt with the notice.
void CContainer::Option0Changed(bool) {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat)
        return;
    FrameMouseEnable(ThisFrame(), chat->GetOption0() ? MOUSE_ACTIVE : 0);
    chat->SetOption1();
}

// A null pointer stands for a tween value of zero, which is the passive end of the fade.
void CContainer::OnChatTweensChanged(const float* active, const float* input) {
    Fade(active ? *active : 0.0f, input ? *input : 0.0f);
}

// Here a is the window's tween and b the input line's. The input takes the larger one, so it stays
// visible while it is in use in a passive window. The logs use the square of a and its complement,
// so their opacities add up to 1: a of 0.5 gives 0.25 for the active log and 0.75 for the passive
// one. The container is redrawn because its background alpha depends on the tween too.
void CContainer::Fade(float a, float b) {
    FrameSetOpacity(Child(CONTAINER_CHILD_TAB_BAR), a);
    FrameSetOpacity(Child(CONTAINER_CHILD_INPUT), std::max(a, b));
    const float activeLog = a * a;
    FrameSetOpacity(Child(CONTAINER_CHILD_ACTIVE_LOG), activeLog <= 0.0f ? 0.0f : activeLog);
    const float passiveLog = 1.0f - a * a;
    FrameSetOpacity(Child(CONTAINER_CHILD_PASSIVE_LOG), passiveLog <= 0.0f ? 0.0f : passiveLog);
    FrameInvalidateContent(ThisFrame());
}

// Only the passive log is indented, by the active log's page position, so that the text of both
// lines up during the cross-fade.
float CContainer::GetLogIndent(int32_t childCode) {
    if (childCode != CONTAINER_CHILD_PASSIVE_LOG)
        return 0.0f;
    ILog* active = static_cast<ILog*>(FrameGetObject(Child(CONTAINER_CHILD_ACTIVE_LOG)));
    return active ? active->GetPageX() : 0.0f;
}

// Shares out the content rectangle: the tab bar at the top, the view button at the left, then the
// input line, and the logs in what remains. Changing the order of these steps changes what each
// child gets. The tab bar, button, notice and log steps are skipped when their child is absent.
void CContainer::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    if (const FrameId bar = Child(CONTAINER_CHILD_TAB_BAR)) {
        FramePlaceInMargins(bar, 0x130, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 1.0f);
        FrameInvalidateContent(bar);
    }
    if (const FrameId button = Child(CONTAINER_CHILD_VIEW_BUTTON)) {
        FramePlaceInMargins(button, 0x85, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 1.0f);
    }
    const FrameId input = Child(CONTAINER_CHILD_INPUT);
    FrameMarginsParams placed = {};
    if (input)
        FramePlaceInMargins(input, 0x121, &margins, &placed);
    if (const FrameId notice = Child(CONTAINER_CHILD_NOTICE)) {
        const Vec2 size = FrameGetNativeSize(notice);
        Vec2 field = {0.0f, 0.0f};
        if (IEdit* edit = static_cast<IEdit*>(FrameGetObject(input)))
            field = edit->GetFieldPosition();
        // The field's position is relative to the input line, so the input's own position is added
        // to reach this frame's coordinates. The notice starts 5 to the right of the field's edge
        // and is centred on the input's height: an input of 24 and a notice of 16 leave 4 on
        // either side.
        const Vec2 inputPos = FrameGetPosition(input);
        const float inputHeight = FrameGetSize(input).y;
        FrameSetPlacement(notice, {inputPos.x + field.x + 5.0f, inputPos.y + field.y + (inputHeight - size.y) / 2.0f},
                          size);
    }
    for (int32_t code : {CONTAINER_CHILD_ACTIVE_LOG, CONTAINER_CHILD_PASSIVE_LOG}) {
        // Each log is placed in its own copy of the remaining margins. Both therefore get the same
        // rectangle, which the cross-fade relies on.
        RectF rest = margins;
        if (const FrameId log = Child(code))
            FramePlaceInMargins(log, 0x60, &rest, nullptr);
    }
    FrameInvalidateContent(ThisFrame());
}

int32_t CContainer::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    // The first child's measurement is written into the record, and the result is then brought
    // within the window's size limits.
    WidgetMeasureFirstChild(ThisFrame(), rec);
    *rec->nativeSize = ClampSize(*rec->nativeSize);
    return 0;
}

// Y grows upwards here. The window is low when the gap beneath it is smaller than the gap above
// it: with a root height of 1000 and a window 300 high, y 100 compares 100 with 600 and is low,
// while y 500 compares 500 with 200 and is not. Equal gaps count as not low.
bool CContainer::IsLow() const {
    const Vec2 pos = FrameClientToScreen(ThisFrame(), {0.0f, 0.0f});
    const float h = FrameGetSize(ThisFrame()).y;
    const float rootHeight = FrameGetRootSize().y;
    return pos.y < rootHeight - (pos.y + h);
}

// The resize corner is the one facing the larger free space: top right for a low window, bottom
// right otherwise. The corner is tested before the move strip, which covers the top 32 of the
// window, because in a low window the two overlap and the corner has to win.
int32_t CContainer::HitCode(float x, float y, float w, float h) const {
    if (IsLow()) {
        if (x >= w - 10.0f && x < w && y >= h - 10.0f && y < h)
            return FRAME_ELEMENT_SIZE_TOP_RIGHT;
    } else if (x >= w - 10.0f && x < w + 10.0f && y >= -10.0f && y < 10.0f) {
        return FRAME_ELEMENT_SIZE_BOTTOM_RIGHT;
    }
    if (x >= 0.0f && x < w && y >= h - 32.0f && y < h)
        return FRAME_ELEMENT_MOVE;
    return FRAME_ELEMENT_NONE;
}

void CContainer::StorePlacement() {
    const Vec2 pos = FrameGetPosition(ThisFrame());
    const Vec2 size = FrameGetSize(ThisFrame());
    // Kept by the nearest screen edges, as the gameplay scene reads it.
    PrefWindow placement = {};
    UiWindowPlacementFromRect(&placement, pos, size, true);
    // The preference is written before the parent is told, so a parent that reads it in response
    // finds the new placement. The redraw is needed because a move can change IsLow and with it
    // the corner the grip is drawn in.
    PrefSetWindow(PREF_WINDOW_CHAT, placement);
    FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, nullptr);
    FrameInvalidateContent(ThisFrame());
}

void CContainer::BuildContent(const FrameBuildContentRec& rec) {
    const float w = rec.width;
    const float h = rec.height;
    // The clamp keeps the product within a byte: a tween of 0.5 gives 127, and a value beyond 1
    // still gives 255.
    const uint32_t alpha = static_cast<uint32_t>(255.0f * std::clamp(ActiveFade(), 0.0f, 1.0f));
    const FrameId bar = Child(CONTAINER_CHILD_TAB_BAR);
    const float barHeight = bar ? FrameGetNativeSize(bar).y : 0.0f;
    // The background stops beneath the tab bar, at the height less the bar's native height, but
    // never goes negative in a very small window. The same rectangle serves as texture area, so
    // the art is cropped, not stretched, as the window changes size.
    const RectF below = {0.0f, 0.0f, w, std::max(0.0f, h - barHeight)};
    DrawArt(ThisFrame(), ART_BACKGROUND, {512.0f, 512.0f}, below, below, 0, alpha);
    const int32_t hovered = static_cast<int32_t>(rec.trackElement);
    const uint32_t grip = hovered == FRAME_ELEMENT_SIZE_TOP_RIGHT || hovered == FRAME_ELEMENT_SIZE_BOTTOM_RIGHT
                              ? ART_GRIP_HOVER
                              : ART_GRIP;
    const RectF tex = {111.0f, 5.0f, 124.0f, 17.0f};
    const float gw = tex.x1 - tex.x0;
    const float gh = tex.y1 - tex.y0;
    // The grip must be drawn in the corner that HitCode answers for, so both ask IsLow. The one
    // art serves both corners, turned by a quarter for the top one; the matrix buffer has to live
    // until DrawArt has used it.
    if (IsLow()) {
        float turn[12];
        DrawArt(ThisFrame(), grip, {128.0f, 128.0f}, tex, {w - gw, h - gh, w, h}, 1, alpha, UiUvRotateQuarter(turn, 1));
    } else {
        DrawArt(ThisFrame(), grip, {128.0f, 128.0f}, tex, {w - gw, 0.0f, w, gh}, 1, alpha);
    }
}

void CContainer::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_HIT_TEST:
            if (const FrameHitTestRec* rec = p1.As<const FrameHitTestRec>(); rec && rec->result)
                *rec->result = HitCode(rec->x, rec->y, rec->width, rec->height);
            break;
        case FRAME_MSG_TRACK_ELEMENT:
            if (const FrameTrackElementMsg* msg = p1.As<const FrameTrackElementMsg>()) {
                m_track = msg->newElement;
                uint32_t cursor = 0;
                switch (m_track) {
                    case 3:
                    case 5:
                        cursor = 6;
                        break;
                    case 4:
                    case 6:
                        cursor = 5;
                        break;
                    case 7:
                    case 9:
                        cursor = 4;
                        break;
                    case 11:
                        cursor = 2;
                        break;
                    // Element codes without a case keep cursor 0. The redraw after the switch lets
                    // the grip change between its plain and hover art.
                    default:
                        break;
                }
                FrameSetCursor(ThisFrame(), cursor);
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_RECT_CHANGED:
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_SIZE_END:
            StorePlacement();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_SIZE_QUERY:
            // The proposed size is replaced during the query itself, so a drag cannot pass the
            // limits even for a moment.
            if (const FrameSizeQueryMsg* query = p1.As<const FrameSizeQueryMsg>(); query && query->replacement) {
                const Vec2 size = ClampSize({query->width, query->height});
                query->replacement[0] = size.x;
                query->replacement[1] = size.y;
            }
            break;
        default:
            break;
    }
}

//============================================================================
// View button
//============================================================================

class IViewBtn {
protected:
    ~IViewBtn() = default;
};

// The button that toggles the presentation. m_phase is 1 while the blink is lit, and m_count is
// the number of flashes still to finish; a count of zero means no blink is running. The phase
// affects only the passive art, so a blink is not visible in the active presentation.
class CViewBtn final : public TFrame<CViewBtn, IViewBtn>, public ChatClient::IContextNotify, public IPrefNotify {
public:
    CViewBtn() {
        if ((m_chat = ChatClientContext()))
            m_chat->AddNotify(this);
        PrefRegisterNotify(this);
    }
    ~CViewBtn() {
        PrefUnregisterNotify(this);
        if (m_chat)
            m_chat->RemoveNotify(this);
    }

    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), MOUSE_ACTIVE); }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            *rec->nativeSize = {26.0f, 24.0f};
        return 0;
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line line) override;
    void TabSelected(ChatClient::ITab*, ChatClient::ITab*) override;
    void Option0Changed(bool active) override;

    uint32_t Phase() const { return m_phase; }
    uint32_t Count() const { return m_count; }

private:
    void Timer(uint32_t id);

    uint32_t m_phase = 0;
    uint32_t m_count = 0;
    ChatClient::IContext* m_chat = nullptr;
};

void CViewBtn::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            if (!rec)
                break;
            ChatClient::IContext* chat = ChatClientContext();
            const bool over = FrameIsMouseOver(ThisFrame());
            uint32_t art = 0;
            if (chat && chat->GetOption0())
                art = over ? ART_VIEW_ACTIVE_HOVER : ART_VIEW_ACTIVE;
            else
                art = m_phase == 1 || over ? ART_VIEW_PASSIVE_LIT : ART_VIEW_PASSIVE;
            DrawArt(ThisFrame(), art, {32.0f, 32.0f}, {0.0f, 5.0f, 26.0f, 29.0f}, {0.0f, 0.0f, rec->width, rec->height},
                    0, 255);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            // Nothing is updated here directly. The button and the container both react in their
            // Option0Changed once the context reports the new state.
            if (ChatClient::IContext* chat = ChatClientContext())
                chat->ToggleOption0();
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The art depends on whether the mouse is over the button, so entering and leaving
            // both need a redraw, while the tooltip is made on entering only.
            FrameInvalidateContent(ThisFrame());
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1); msg && msg->inside)
                CtlDialogCreateDefault(ThisFrame(), 0, 0, CtlTextProc, TextEncodeId(TEXT_VIEW_TOOLTIP));
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* msg = p1.As<const FrameTimerMsg>())
                Timer(msg->timerId);
            break;
        default:
            break;
    }
}

// Timer 0 begins the lit half and timer 1 ends it, each arming the other while flashes remain.
// From a count of 2 with the light on, timer 1 darkens and leaves 1, timer 0 lights again, and
// timer 1 darkens and leaves 0, so nothing is armed any more.
void CViewBtn::Timer(uint32_t id) {
    uint32_t next = 0;
    if (id == 0) {
        m_phase = 1;
        next = 1;
    } else {
        m_phase = 0;
        if (m_count)
            --m_count;
        next = 0;
    }
    FrameInvalidateContent(ThisFrame());
    if (m_count > 0)
        FrameTimerSet(ThisFrame(), next, 0.25f);
}

// Starts two flashes for a line the selected tab does not show. Channels that cannot be sent to
// are ignored, and a running blink is not restarted, so a burst of lines does not keep the button
// lit. It begins lit, hence timer 1 comes first.
void CViewBtn::ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line) {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat || !channel || !channel->CanSend() || m_count)
        return;
    ChatClient::ITab* tab = chat->GetSelectedTab();
    if (tab && chat->TabShowsChannel(tab, channel))
        return;
    m_count = 2;
    m_phase = 1;
    FrameInvalidateContent(ThisFrame());
    FrameTimerSet(ThisFrame(), 1, 0.25f);
}

void CViewBtn::TabSelected(ChatClient::ITab*, ChatClient::ITab*) {
    m_phase = 0;
    FrameInvalidateContent(ThisFrame());
    if (m_count)
        --m_count;
    if (m_count > 0)
        FrameTimerSet(ThisFrame(), 0, 0.25f);
}

void CViewBtn::Option0Changed(bool active) {
    FrameInvalidateContent(ThisFrame());
    // Either timer may be pending, depending on the half the blink is in, so both are killed; a
    // late timer 0 would light the button again.
    if (active) {
        m_count = 0;
        m_phase = 0;
        FrameTimerKill(ThisFrame(), 0);
        FrameTimerKill(ThisFrame(), 1);
    }
}

}  // namespace Ui::Chat

int32_t UiChatContainerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CContainer::Proc(hdr, p1, p2);
}

int32_t UiChatViewBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CViewBtn::Proc(hdr, p1, p2);
}
