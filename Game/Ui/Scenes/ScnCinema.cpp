// The cinematic screen of views 2, 6 and 9: up to three buttons over the
// playing cinematic, left clicks that go on, and the buttons and cursor
// fading out after four seconds without mouse activity.

#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/UiWidgets.h"

namespace {

// Child codes under the scene frame. Button notices carry them back, so FrameMessage tells the
// buttons apart by these values.
enum : int32_t {
    CHILD_KIND_BUTTON = 0,
    CHILD_GO_ON = 1,
    CHILD_SKIP = 2,
    CHILD_PERF_STATS = 3,
};
constexpr uint32_t STYLES_KIND_BUTTON = 0x130;
constexpr uint32_t STYLES_GO_ON = 0x230;
constexpr uint32_t STYLES_SKIP = 0x130;
constexpr int32_t PERF_STATS_ORDER = 300013;
constexpr uint32_t TEXT_KIND_BUTTON = 48368;
constexpr uint32_t TEXT_GO_ON = 49003;
constexpr uint32_t TEXT_SKIP = 47656;
constexpr uint32_t TEXT_SKIP_ALTERNATE = 86333;
// Hover as the scene's mask gives it, and the buttons, so that a click on
// the picture reaches the scene.
constexpr uint32_t MOUSE_MASK = FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS;
constexpr uint32_t NOTIFY_PRESSED = 3;
constexpr float IDLE_SECONDS = 4.0f;
// The fade's target is either 1 for shown or 0 for hidden, and comparing m_target with this limit
// tells which.
constexpr float SHOWN_LIMIT = 0.01f;
constexpr float FADE_SECONDS = 1.0f;
constexpr float SHOW_SECONDS = 0.01f;
constexpr float TOP_GAP = 15.0f;

}  // namespace

namespace Ui {

// m_cinematic is null when nothing was playing at creation and again once the cinematic has ended,
// so the code that uses it later checks it first.
class CCinemaFrame final : public TCtlInstance<CCinemaFrame>, public CinematicClient::ICinematicNotify {
public:
    CCinemaFrame() = default;
    CCinemaFrame(const CCinemaFrame&) = delete;
    CCinemaFrame& operator=(const CCinemaFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // CinematicClient::ICinematicNotify
    void OnContinue() override;
    void OnCinematicDestroyed() override { Forget(); }
    void OnCinematicFinished() override { Forget(); }
    void OnPaused() override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Forget();
    void Update(float seconds);
    void Wake();
    void Layout(const FrameLayoutRec& rec);

    // Create replaces this with a shown state. From then on a target of 0 also records that this
    // scene has hidden the cursor.
    CSpringDamper m_fade{FADE_SECONDS, 0.0f, 0.0f, 0.0f};
    float m_idleTime = 0.0f;
    CinematicClient::ICinemaScene* m_cinematic = nullptr;
};

void CCinemaFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    FrameRegisterMsg(id, FRAME_MSG_MOUSE_INPUT);
    FrameMouseEnable(id, MOUSE_MASK);
    CinematicClient::IContext* client = CinematicClientContext();
    m_cinematic = client ? client->GetPlayingCinematic() : nullptr;
    m_fade = {FADE_SECONDS, 1.0f, 1.0f, 0.0f};
    m_idleTime = 0.0f;
    // The cinematic may already have ended when the view changes: the
    // scene then stays empty.
    if (!m_cinematic) {
        LogPrintf(LOG_ERROR, "Ui: the cinematic scene has no playing cinematic");
        return;
    }
    m_cinematic->AddListener(this);
    if (!ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO)) {
        const FrameId stats = FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT, CHILD_PERF_STATS, PerfStatsOverlayProc, nullptr);
        FrameSetZOrder(stats, PERF_STATS_ORDER);
    }
    InstanceClient::IContext* instance = InstanceClientContext();
    const bool instanceHides = instance && instance->IsFlagBit0Set() && !MissionHasPlayerFlag10();
    // Any one of these conditions leaves out both buttons. The go-on button is not affected,
    // because OnPaused creates it.
    if (ParamIsStringEmpty(PARAM_STRING_CINEMA) && !m_cinematic->HidesControlHints() && !instanceHides) {
        if (m_cinematic->IsLimited())
            FrameCreate(id, STYLES_KIND_BUTTON, CHILD_KIND_BUTTON, CtlBtnStandardProc, TextEncodeId(TEXT_KIND_BUTTON));
        const uint32_t skip = m_cinematic->UsesAlternateHint() ? TEXT_SKIP_ALTERNATE : TEXT_SKIP;
        FrameCreate(id, STYLES_SKIP, CHILD_SKIP, CtlBtnStandardProc, TextEncodeId(skip));
    }
}

// Leaves the cinematic's listeners so that it does not call a frame that is gone. If the fade had
// hidden the cursor, it is shown again here; otherwise it would stay hidden after the scene.
void CCinemaFrame::Teardown() {
    if (m_cinematic)
        m_cinematic->RemoveListener(this);
    m_cinematic = nullptr;
    if (m_fade.m_target < SHOWN_LIMIT)
        FrameShowCursor(true);
}

// Runs from the cinematic's own end notices. The buttons stay on screen, but with m_cinematic null
// their presses and clicks on the picture do nothing, and Teardown does not remove the listener a
// second time.
void CCinemaFrame::Forget() {
    if (m_cinematic)
        m_cinematic->RemoveListener(this);
    m_cinematic = nullptr;
}

void CCinemaFrame::OnContinue() {
    if (const FrameId goOn = Child(CHILD_GO_ON))
        FrameDestroy(goOn);
}

void CCinemaFrame::OnPaused() {
    // A repeated pause notice must not create a second child with the same code.
    if (!Child(CHILD_GO_ON)) {
        FrameCreate(ThisFrame(), STYLES_GO_ON, CHILD_GO_ON, CtlBtnStandardProc, TextEncodeId(TEXT_GO_ON));
        // The new button gets its place when Layout runs again.
        FrameInvalidateLayout(ThisFrame());
    }
}

// Adds up the idle time and moves the fade. The comparison is strict: at exactly 4.0 s nothing
// happens, at 4.25 s the fade starts. Setting the target to 0 makes the condition false on later
// calls, so the cursor is lowered once per fade.
void CCinemaFrame::Update(float seconds) {
    m_idleTime += seconds;
    if (m_idleTime > IDLE_SECONDS && m_fade.m_target > SHOWN_LIMIT) {
        m_fade = {FADE_SECONDS, 1.0f, 0.0f, 0.0f};
        FrameShowCursor(false);
    }
    m_fade.Update(seconds);
    // The go-on button is left out, so the fade does not touch its opacity.
    for (int32_t code : {CHILD_SKIP, CHILD_KIND_BUTTON})
        if (const FrameId button = Child(code))
            FrameSetOpacity(button, m_fade.m_value);
}

// Restarts the idle time. The cursor is raised only if Update had lowered it, which keeps the two
// calls paired.
void CCinemaFrame::Wake() {
    m_idleTime = 0.0f;
    if (m_fade.m_target < SHOWN_LIMIT) {
        // Value and target both start at 1, so the next Update shows the buttons fully instead of
        // fading them in.
        m_fade = {SHOW_SECONDS, 1.0f, 1.0f, 0.0f};
        FrameShowCursor(true);
    }
}

// The y axis points up, so y1 is the top edge and a placement names the lower left corner. With an
// area of 1000 by 600 from the origin and buttons of 100 by 30, skip goes to (885, 555) and the
// other two both go to (450, 555).
void CCinemaFrame::Layout(const FrameLayoutRec& rec) {
    const GrRect viewport = GrGetDisplayViewport();
    RectF area = rec.content;
    // An empty viewport leaves the frame's own content area in use.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        area = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    for (int32_t code : {CHILD_SKIP, CHILD_KIND_BUTTON, CHILD_GO_ON}) {
        const FrameId button = Child(code);
        if (!button)
            continue;
        const Vec2 size = FrameGetNativeSize(button);
        const float left = code == CHILD_SKIP ? area.x1 - size.x - TOP_GAP : (area.x0 + area.x1) / 2.0f - size.x / 2.0f;
        FrameSetPlacement(button, {left, area.y1 - TOP_GAP - size.y}, size);
    }
}

void CCinemaFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0 && m_cinematic)
                m_cinematic->Continue();
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>();
            if (!notice || notice->notifyId != NOTIFY_PRESSED || !m_cinematic)
                break;
            if (notice->childCode == CHILD_KIND_BUTTON)
                m_cinematic->NextLine();
            else if (notice->childCode == CHILD_GO_ON)
                m_cinematic->Continue();
            else if (notice->childCode == CHILD_SKIP)
                m_cinematic->Stop();
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Update(times[1]);
            break;
        case FRAME_MSG_MOUSE_INPUT:
            Wake();
            break;
        default:
            break;
    }
}

}  // namespace Ui

int32_t UiSceneCinemaProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CCinemaFrame>::Proc(hdr, p1, p2);
}
