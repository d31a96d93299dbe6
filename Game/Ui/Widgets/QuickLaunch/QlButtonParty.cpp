// The party button: enabled while the portal knows the local user.

#include "Engine/Frame/FrRect.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

namespace Ui::QuickLaunch {

namespace {

constexpr int32_t CHILD_ICON = 0;
constexpr uint32_t ANCHOR_PARTY = 30;
constexpr QuickLaunchIcons ICONS = {{111763, 111764, 111765, 111762}};
constexpr uint32_t TEXT_LABEL = 46578;
constexpr uint32_t KEY_PARTY = 160;

// The party popup that the button opens is not built yet: the button
// stands and is enabled, its click opens nothing.
class CBtnParty final : public TCtlInstance<CBtnParty> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        if (const FrameId old = FrameGetChild(self, CHILD_ICON))
            FrameDestroy(old);
        const FrameId icon = QuickLaunchCreateIcon(self, CHILD_ICON, 0, ICONS, TEXT_LABEL, KEY_PARTY);
        PortalClient::IContext* portal = PortalModelContext();
        FrameEnable(icon, portal && portal->GetClientUser() != nullptr);
        AnchorPointSetFlags(ANCHOR_PARTY, 1);
    }
    void Teardown() { AnchorPointSetFlags(ANCHOR_PARTY, 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
        } else if (msgId == FRAME_MSG_RECT_CHANGED) {
            QuickLaunchAnchorAtCentre(self, ANCHOR_PARTY);
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }
};

}  // namespace

int32_t QuickLaunchPartyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnParty::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
