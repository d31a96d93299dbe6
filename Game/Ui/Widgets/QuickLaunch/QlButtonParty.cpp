// The party button: enabled while the portal knows the local user; a click
// opens or closes the party popup above it.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/QuickLaunch/QlPartyPopup.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

namespace Ui::QuickLaunch {

namespace {

constexpr int32_t CHILD_ICON = 0;
constexpr int32_t CHILD_POPUP = 1;
constexpr int32_t CHILD_ERROR = 2;
constexpr uint32_t ANCHOR_PARTY = 30;
constexpr QuickLaunchIcons ICONS = {{111763, 111764, 111765, 111762}};
constexpr uint32_t TEXT_LABEL = 46578;
constexpr uint32_t TEXT_NO_TARGET = 48131;
constexpr uint32_t KEY_PARTY = 160;
constexpr uint32_t SOUND_NO_TARGET = 153;
constexpr float POPUP_GAP = 8.0f;

class CBtnParty final : public PortalClient::IPartyNotify, public TCtlInstance<CBtnParty> {
public:
    // The context found here is remembered, so that the destructor can tell whether it is still
    // the current one.
    CBtnParty() : m_portal(PortalModelContext()) {
        if (m_portal)
            m_portal->AddPartyNotify(this);
    }
    ~CBtnParty() {
        // The stored pointer is compared with the current context before it is used. If the portal
        // context has been replaced or removed in the meantime, the old pointer is not called.
        if (m_portal && m_portal == PortalModelContext())
            m_portal->RemovePartyNotify(this);
    }
    CBtnParty(const CBtnParty&) = delete;
    CBtnParty& operator=(const CBtnParty&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // An icon left from an earlier call is destroyed first, so that the child code CHILD_ICON
        // keeps naming a single frame.
        if (const FrameId old = FrameGetChild(self, CHILD_ICON))
            FrameDestroy(old);
        const FrameId icon = QuickLaunchCreateIcon(self, CHILD_ICON, 0, ICONS, TEXT_LABEL, KEY_PARTY);
        PortalClient::IContext* portal = PortalModelContext();
        // Both a missing portal context and a missing client user leave the icon disabled. The
        // state is read at the time of this call.
        FrameEnable(icon, portal && portal->GetClientUser() != nullptr);
        AnchorPointSetFlags(ANCHOR_PARTY, 1);
    }
    void Teardown() { AnchorPointSetFlags(ANCHOR_PARTY, 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
                if (const FrameId popup = FrameGetChild(self, CHILD_POPUP)) {
                    // The popup gets its own native size, not the button's. A popup 200 high is
                    // placed at y = -208 and ends at -8, which leaves POPUP_GAP between it and the
                    // button's edge at 0.
                    const Vec2 size = FrameMeasureNativeSize(popup, {0.0f, 0.0f});
                    FrameSetPlacement(popup, {0.0f, -size.y - POPUP_GAP}, size);
                }
            }
        } else if (msgId == FRAME_MSG_RECT_CHANGED) {
            QuickLaunchAnchorAtCentre(self, ANCHOR_PARTY);
        } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

private:
    void ChildNotify(const FrameNotifyRec& rec) {
        const FrameId self = ThisFrame();
        if (rec.childCode == CHILD_ICON && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            // The popup child itself is the open or closed state; there is no separate flag. A
            // click with the popup present destroys it and returns, so the same click can't open
            // it again.
            if (const FrameId popup = FrameGetChild(self, CHILD_POPUP)) {
                FrameDestroy(popup);
                return;
            }
            const FrameId dialog = CtlDialogCreate(self, 0x10, CHILD_POPUP, 0, &CPartyPopupFrame::Proc, nullptr);
            // The margins are zeroed so that the dialog adds no border of its own around the
            // popup's content.
            if (dialog)
                CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 0.0f);
            // The new popup has no place yet. The layout handler measures and places it, so
            // without this request it would wait for some other layout.
            FrameInvalidateLayout(self);
        } else if (rec.childCode == CHILD_POPUP && rec.notifyId == QL_PARTY_POPUP_NOTIFY_NO_TARGET) {
            // The popup reports a missing target to its parent, and the button shows the error as
            // its own child. The message therefore doesn't depend on the popup staying open. The
            // sound is skipped when there is no audio context.
            ErrorResponseFrameCreate(self, CHILD_ERROR, false, TextEncodeId(TEXT_NO_TARGET));
            if (Au::IAuContext* audio = AuContext())
                audio->PlayCue(SOUND_NO_TARGET);
        }
    }

    // Null when no portal context existed at construction; nothing is registered then, and nothing
    // is removed later.
    PortalClient::IContext* m_portal;
};

}  // namespace

int32_t QuickLaunchPartyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnParty::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
