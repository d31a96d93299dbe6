// The hero button: a "!" badge while trait points wait to be spent, and an
// attention animation when skill or trait points arrive.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlAlert.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"

namespace Ui::QuickLaunch {

namespace {

// The animation child exists only after Attend has made it, unlike the icon and the badge, which
// Create makes.
constexpr int32_t CHILD_ATTENTION = 0;
constexpr int32_t CHILD_ICON = 1;
constexpr int32_t CHILD_ALERT = 2;
constexpr uint32_t ANCHOR_HERO = 26;
constexpr uint32_t DIALOG_HERO = 18;
constexpr uint32_t PREF_VALUE_HERO_TAB = 23;
constexpr uint32_t ATTENTION_STYLE = 0x2800;
constexpr QuickLaunchIcons ICONS = {{111734, 111735, 111736, 111734}};
constexpr uint32_t TEXT_LABEL = 47855;
constexpr uint32_t KEY_HERO = 157;

class IBtnHero {
protected:
    ~IBtnHero() = default;
};

// Listens to the controlled player's skill and trait managers. Unspent trait points alone decide
// the badge and the launch button's active state, while both managers can start the attention
// animation. The manager pointers are borrowed: each is dropped either in Teardown or when its
// manager announces its destruction, whichever comes first.
class CBtnHero final : public TFrame<CBtnHero, IBtnHero>,
                       public CharClient::ITraitMgrNotify,
                       public CharClient::ISkillMgrNotify {
public:
    CBtnHero() = default;
    CBtnHero(const CBtnHero&) = delete;
    CBtnHero& operator=(const CBtnHero&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // Explicit z orders, 1 for the icon and 2 for the badge, keep the badge above the icon it
        // overlaps.
        FrameSetZOrder(QuickLaunchCreateIcon(self, CHILD_ICON, 0, ICONS, TEXT_LABEL, KEY_HERO), 1);
        FrameSetZOrder(FrameCreate(self, 0x90, CHILD_ALERT, &CAlert::Proc, nullptr), 2);
        // The symbol is set once here; from then on ApplyVisibility only shows or hides the badge
        // frame.
        if (IAlert* badge = QuickLaunchAlertOf(self, CHILD_ALERT))
            badge->SetSymbol(IAlert::SYMBOL_ATTENTION);
        CharClient::CContext* context = CharClientContext();
        // With no context or no controlled player both managers stay null, which ApplyVisibility
        // treats as no points.
        if (CharClient::CPlayer* player = context ? context->GetControlledPlayer() : nullptr) {
            m_skillMgr = player->GetSkillMgr();
            m_traitMgr = player->GetTraitMgr();
            m_skillMgr->AddNotify(this);
            m_traitMgr->AddNotify(this);
        }
        AnchorPointSetFlags(ANCHOR_HERO, 1);
        // Runs last because it needs the badge child and the trait manager; points that were
        // already waiting show at once, without the animation.
        ApplyVisibility();
    }
    // Undoes what Create set up outside this frame: both registrations, the anchor flag and the
    // launch button's active state. A manager that was destroyed earlier is already null here and
    // is skipped.
    void Teardown() {
        if (m_skillMgr)
            m_skillMgr->RemoveNotify(this);
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
        m_traitMgr = nullptr;
        AnchorPointSetFlags(ANCHOR_HERO, 0);
        QuickLaunchSetLaunchButtonActive(QL_LAUNCH_HERO, false);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    FrameSetRect(FrameGetChild(self, CHILD_ICON), {0.0f, 0.0f, rec->width, rec->height});
                    // Half the width and height centres the animation, so a 40 by 40 button puts
                    // it at {20, 20}.
                    AttentionAnimationSetCenter(self, CHILD_ATTENTION, {rec->width / 2.0f, rec->height / 2.0f});
                    QuickLaunchPlaceAlert(self, CHILD_ALERT, rec->width, rec->height);
                }
                break;
            case FRAME_MSG_RECT_CHANGED:
                // Moves the anchor along with the button whenever its rectangle changes.
                QuickLaunchAnchorAtCentre(self, ANCHOR_HERO);
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (QuickLaunchIsIconClick(p1, CHILD_ICON)) {
                    // Resets the stored tab to 0 only for the click that opens the dialog. The
                    // test has to come before ToggleHero, which changes the open state; a click
                    // that closes the dialog leaves the preference alone.
                    if (!UiGetDialogMgr()->IsDialogOpen(DIALOG_HERO))
                        PrefSetValue(PREF_VALUE_HERO_TAB, 0);
                    UiGetDialogMgr()->ToggleHero();
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) { return QuickLaunchIconNativeSize(p1); }

    // CharClient::ISkillMgrNotify
    void OnSkillPointsChanged(CharClient::CSkillMgr* mgr, uint32_t points) override {
        (void)points;
        ASSERTMSG(mgr == m_skillMgr, "skillMgr == m_skillMgr");
        // Repeats the asserted condition so that a notice from another manager is ignored even
        // where the assertion doesn't stop execution.
        if (mgr != m_skillMgr)
            return;
        if (m_skillMgr->GetSkillPoints() != 0)
            Attend();
        ApplyVisibility();
    }
    // Drops the pointer so that neither Teardown nor a later notice uses a destroyed manager.
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override {
        if (mgr != m_skillMgr)
            return;
        m_skillMgr->RemoveNotify(this);
        m_skillMgr = nullptr;
    }
    // CharClient::ITraitMgrNotify
    void OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) override {
        ASSERTMSG(mgr == m_traitMgr, "traitMgr == m_traitMgr");
        if (mgr != m_traitMgr)
            return;
        // Only a rise draws attention: going from 3 unspent points to 5 does, spending one to go
        // from 5 to 4 doesn't. The badge is refreshed in both cases.
        if (previousUnspent < m_traitMgr->GetUnspentTraitPoints())
            Attend();
        ApplyVisibility();
    }
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override {
        if (mgr != m_traitMgr)
            return;
        m_traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
    }

private:
    // Starts the animation unless one is already present, so several point changes in a row share
    // a single child.
    void Attend() {
        if (FrameGetChild(ThisFrame(), CHILD_ATTENTION))
            return;
        AttentionAnimationCreate(ThisFrame(), CHILD_ATTENTION, ATTENTION_STYLE, 0);
        // The new child gets its centre in the layout branch, so a layout pass has to be
        // requested.
        FrameInvalidateLayout(ThisFrame());
    }
    // The single place that turns trait points into visible state. It must run after each change
    // of points, and a missing trait manager counts as none.
    void ApplyVisibility() {
        const bool points = m_traitMgr && m_traitMgr->GetUnspentTraitPoints() > 0;
        if (const FrameId alert = FrameGetChild(ThisFrame(), CHILD_ALERT))
            FrameShow(alert, points);
        QuickLaunchSetLaunchButtonActive(QL_LAUNCH_HERO, points);
    }

    CharClient::CSkillMgr* m_skillMgr = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
};

}  // namespace

int32_t QuickLaunchHeroProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CBtnHero::Proc(hdr, p1, p2);
}

}  // namespace Ui::QuickLaunch
