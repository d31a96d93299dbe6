#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr int32_t CHILD_NET_CANCEL = 1;
constexpr int32_t CHILD_LOGIN = 3;
constexpr int32_t CHILD_DEMO = 5;
constexpr uint32_t CHILD_STYLES = 0x10;
constexpr uint32_t LOGIN_STARTED = 0x1000003C;
constexpr uint32_t LOGIN_FAILED = 0x1000003D;
constexpr uint32_t NOTIFY_DEMO_START = 3;
constexpr uint32_t NOTIFY_NET_CANCEL = 5;
constexpr uint32_t FILE_LOGIN_CINEMATIC = 41241;
constexpr uint32_t SOUND_LOGIN = 52;
constexpr float LOGIN_OPACITY = 0.6f;

}  // namespace

namespace Ui {

class CLoginSceneFrame : public TCtlInstance<CLoginSceneFrame>, public Cinema::INotify {
public:
    CLoginSceneFrame() = default;
    ~CLoginSceneFrame() {
        if (m_scene) {
            m_scene->Stop();
            m_scene->Release();
            m_scene = nullptr;
        }
    }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void CinemaReady() override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const FrameLayoutRec& rec);

    Cinema::IScene* m_scene = nullptr;
};

void CLoginSceneFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const wchar* email = ParamGetString(PARAM_STRING_EMAIL);
    const bool demo = ParamGetFlag(PARAM_FLAG_DEMO) && email && *email && !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
    if (demo) {
        const FrameId dialog = CtlDialogCreate(id, CHILD_STYLES, CHILD_DEMO, 0, DemoStartPage, nullptr);
        CtlDialogSetWipeParams(dialog, 0.0f, 0.0f, 60.0f, 0.0f, 0.0f);
    } else {
        const FrameId dialog = CtlDialogCreate(id, CHILD_STYLES, CHILD_LOGIN, 0, UiAccountLoginProc, nullptr);
        CtlDialogSetWipeParams(dialog, 0.0f, 0.0f, 60.0f, 0.0f, LOGIN_OPACITY);
    }
    FrameRegisterMsg(id, LOGIN_STARTED);
    FrameRegisterMsg(id, LOGIN_FAILED);
    // Without an archive the cinematic cannot open: that is a failed load.
    wchar path[FILE_ID_PATH_CHARS];
    Cinema::IContext* cinema = CinemaContext();
    if (cinema && FileGetDefaultArchive() && FileMakeIdPath(FILE_LOGIN_CINEMATIC, path))
        m_scene = cinema->CreateScene(path, this);
    else
        CinemaLoadFailed();
    AuPlayUiSound(SOUND_LOGIN);
}

void CLoginSceneFrame::CinemaReady() {
    if (const FrameId login = Child(CHILD_LOGIN))
        CtlDialogSetWipeParams(login, 2.0f, 0.0f, 4.0f, 2.0f, LOGIN_OPACITY);
    if (const FrameId demo = Child(CHILD_DEMO))
        CtlDialogSetWipeParams(demo, 2.0f, 0.0f, 4.0f, 2.0f, 0.0f);
    if (m_scene)
        m_scene->Play(0.0f);
}

void CLoginSceneFrame::Layout(const FrameLayoutRec& rec) {
    const GrRect viewport = GrGetDisplayViewport();
    RectF area = rec.content;
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        area = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    const Vec2 centre = {area.x0 + 0.25f * (area.x1 - area.x0), area.y0 + 0.33f * (area.y1 - area.y0)};
    for (int32_t code : {CHILD_DEMO, CHILD_LOGIN}) {
        if (const FrameId dialog = Child(code)) {
            const Vec2 size = FrameGetNativeSize(dialog);
            FrameSetPlacement(dialog, {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f}, size);
        }
    }
}

void CLoginSceneFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        if (rec->childCode == CHILD_NET_CANCEL && rec->notifyId == NOTIFY_NET_CANCEL) {
            FrameEnable(rec->childId, false);
        } else if (rec->childCode == CHILD_DEMO && rec->notifyId == NOTIFY_DEMO_START) {
            CtlDialogSetWipeParams(rec->childId, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f);
        }
    }
}

void CLoginSceneFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p1, (void)p2;
    const FrameId id = ThisFrame();
    if (hdr.msgId == LOGIN_STARTED) {
        DlgNetCancelCreate(id, CHILD_NET_CANCEL);
        FrameEnable(id, false);
    } else if (hdr.msgId == LOGIN_FAILED) {
        if (const FrameId cancel = Child(CHILD_NET_CANCEL))
            FrameDestroy(cancel);
        FrameEnable(id, true);
    }
}

}  // namespace Ui

int32_t UiSceneLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CLoginSceneFrame>::Proc(hdr, p1, p2);
}
