#pragma once
// The quick-launch tray: the row of icon buttons that open the game's main
// windows. Which buttons it holds follows the scene it lives in, the map
// type and the table's flags.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::QuickLaunch {

enum : uint32_t {
    QL_FLAG_NOT_ON_MAP_TYPE_7 = 0x01,
    QL_FLAG_NEVER = 0x02,
    QL_FLAG_TVT_ONLY = 0x04,
    // Hides the entry in a demo run; only the contacts entry carries it.
    QL_FLAG_HIDDEN = 0x10,
    QL_FLAG_CHAR_CREATE = 0x20,
    QL_FLAG_CHAR_SELECT = 0x40,
    QL_FLAG_GAMEPLAY = 0x80,
    QL_FLAG_LOGIN = 0x100,
};

enum : int32_t {
    QL_CHILD_GAME_MENU = 0,
    QL_CHILD_COMMERCE = 1,
    QL_CHILD_HERO = 2,
    QL_CHILD_INVENTORY = 3,
    QL_CHILD_MAIL = 4,
    QL_CHILD_PARTY = 5,
    QL_CHILD_PVP = 6,
    QL_CHILD_CONTACTS = 7,
    QL_CHILD_TRADING_POST = 8,
    QL_CHILD_BUG_REPORT = 9,
};

struct QuickLaunchEntry {
    int32_t childCode;
    FrameProc proc;
    uint32_t flags;
};
constexpr uint32_t QL_ENTRIES = 10;
// The tray's entries, in their left-to-right order.
extern const QuickLaunchEntry QL_TRAY_TABLE[QL_ENTRIES];

// What decides whether an entry shows.
struct QuickLaunchWhere {
    uint32_t scene;        // the view's current scene
    bool mapLoaded;
    uint32_t mapType;
    bool tvtMap;
    uint32_t accountKind;  // received at login
    bool demo = false;     // the launch flag demo
};
bool QuickLaunchEntryShown(uint32_t flags, const QuickLaunchWhere& where);
// The place the tray is in now.
QuickLaunchWhere QuickLaunchWhereNow();

class CTrayFrame final : public TCtlInstance<CTrayFrame> {
public:
    // Under style 0x80 the create parameter is the owner's notify pointer.
    void SetNotify(void* notify) { m_notify = notify; }
    void* GetNotify() const { return m_notify; }
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void* m_notify = nullptr;
};

// The buttons' procs.
int32_t QuickLaunchGameMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchCommerceProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchTradingPostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchPvpProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchBugReportProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchContactsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchMailProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchPartyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchHeroProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QuickLaunchInventoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// An icon button of the tray's art record: 32 x 32, four icon files.
struct QuickLaunchIcons {
    uint32_t files[4];
};
// Creates a button's icon button as childCode of the button.
FrameId QuickLaunchCreateIcon(FrameId button, int32_t childCode, uint32_t styles, const QuickLaunchIcons& icons,
                              uint32_t labelText, uint32_t key);

// What every button does alike: its native size is one icon's; an anchor
// point on its centre; the click of its icon button (child iconCode).
int32_t QuickLaunchIconNativeSize(FrameParam p1);
void QuickLaunchAnchorAtCentre(FrameId button, uint32_t anchor);
bool QuickLaunchIsIconClick(FrameParam p1, int32_t iconCode);

// The buttons that raise the animation controller's launch-button flag:
// the flag stays raised while any of them asks for it.
enum : uint32_t {
    QL_LAUNCH_MAIL = 1,
    QL_LAUNCH_HERO = 2,
};
void QuickLaunchSetLaunchButtonActive(uint32_t button, bool active);

// The mail badge: the count below the configured high count, else "!".
constexpr uint32_t QL_CONFIG_MAIL_COUNT_HIGH = 159;
// The contacts badge's count: the friends (contacts followed, or mutual)
// whose users are online; leaving, a contact on its way out, is skipped.
uint32_t QuickLaunchOnlineFriendCount(const PortalClient::IContext* portal, const PortalClient::IContact* leaving);

// The inventory's fullness picture: none, nearly full, full.
uint32_t QuickLaunchFullnessArt(uint32_t used, uint32_t total);

}  // namespace Ui::QuickLaunch
