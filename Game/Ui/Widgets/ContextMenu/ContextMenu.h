#pragma once
// The pop-up menu of the game UI: a stack of entries (icon and coded text)
// placed at a point, reporting the chosen entry to its parent frame and then
// closing; and the ready-made menus on users, characters and the dedera pet.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"

namespace Agent {
class IAgent;
}
namespace CharClient {
class CCharacter;
class CPlayer;
}
namespace GuildClient {
class IContext;
}
namespace PortalClient {
class IUser;
}

namespace Ui {

// The notify part of widgets that take none of a text control's reports.
class CTextNotifyNone : public ICtlTextNotify {
public:
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

protected:
    ~CTextNotifyNone() = default;
};

// Entry flag: the entry is shown disabled.
constexpr uint32_t CONTEXT_MENU_FLAG_DISABLED = 2;
// Default entry icons (UI art files).
constexpr uint32_t CONTEXT_MENU_ICON_HOVER = 110220;
constexpr uint32_t CONTEXT_MENU_ICON_NORMAL = 110219;
// Notifications of a menu to its parent: an entry chosen (the menu then
// destroys itself), the mouse entered an entry; the value is the entry code.
constexpr uint32_t CONTEXT_MENU_NOTIFY_CHOSEN = 3;
constexpr uint32_t CONTEXT_MENU_NOTIFY_HOVERED = 4;
constexpr float CONTEXT_MENU_MIN_WIDTH = 125.0f;
constexpr float CONTEXT_MENU_GAP = 5.0f;

// The record of control message 71 of a menu.
struct ContextMenuEntryRec {
    int32_t entryCode;
    const wchar* codedText;
    uint32_t flags;
    uint32_t hoverIcon;
    uint32_t normalIcon;
};

class IContextMenu {
public:
    virtual void AddEntry(int32_t entryCode, const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon,
                          uint32_t flags) = 0;

protected:
    ~IContextMenu() = default;
};

// The owner of a user menu.
class IUserMenuNotify {
public:
    virtual void UserMenuNotify0() {}

protected:
    ~IUserMenuNotify() = default;
};

class IUserMenu {
public:
    virtual void SetTarget(const Guid& userId, const wchar* name) = 0;

protected:
    ~IUserMenu() = default;
};

namespace ContextMenu {

class IEntryNotify {
public:
    virtual void EntryHovered(int32_t entryCode, bool entered) = 0;
    virtual void EntryChosen(int32_t entryCode) = 0;

protected:
    ~IEntryNotify() = default;
};

class IEntry {
public:
    virtual void SetContent(const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon) = 0;
    virtual void SetText(const wchar* codedText) = 0;

protected:
    ~IEntry() = default;
};

class IIcon {
public:
    virtual void SetIcons(uint32_t hoverIcon, uint32_t normalIcon) = 0;
    virtual void SetHover(bool hover) = 0;

protected:
    ~IIcon() = default;
};

// The create record of a character menu.
struct CharacterMenuParams {
    uint32_t entryMask;
    uint32_t disabledMask;
    CharClient::CCharacter* character;
    PortalClient::IUser* user;
};

// The facts the entries are offered by: the target's party, group and team
// from its player record and character, its friendship, and the guild facts
// of the local user's represented guild.
struct TargetFacts {
    bool self = false;
    bool inParty = false;
    bool inSecond = false;
    bool pending = false;
    bool grouped = false;
    bool listed = false;
    uint32_t kindTargetInMine = 0;
    uint32_t kindMeInTheirs = 0;
    bool samePending = false;
    bool secondMatches = false;
    bool isFriend = false;
    bool sameTeam = false;
    // The local user holds a rank in the represented guild; the rank may
    // invite (permission 0); the target is a member of that guild.
    bool guildRole = false;
    bool guildInvite = false;
    bool targetInGuild = false;
};

// The character menu's entries (bit n: entry code n) for the facts.
uint32_t CharacterEntryMask(const TargetFacts& facts);
// The guild facts of the target from the player's represented guild.
void GuildFacts(const GuildClient::IContext* guilds, const PortalClient::IUser* target, TargetFacts* facts);
// The facts the target's player record and character add: a pending or
// held group membership, and the team shared with the controlled character.
void PlayerFacts(const CharClient::CPlayer* player, const CharClient::CCharacter* character,
                 const CharClient::CCharacter* controlled, TargetFacts* facts);

}  // namespace ContextMenu

}  // namespace Ui

int32_t UiContextMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiContextMenuEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiContextMenuIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiUserMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Replaces the parent's child of the code by a new menu (styles 5); returns it.
FrameId ContextMenuCreate(FrameId parent, int32_t childCode);
// The same with styles 0x30, for a menu inside another menu frame.
FrameId ContextMenuCreateInner(FrameId parent, int32_t childCode);
void ContextMenuAddEntry(FrameId menu, int32_t entryCode, const wchar* codedText, uint32_t flags);
void ContextMenuAddEntryWithIcons(FrameId menu, int32_t entryCode, const wchar* codedText, uint32_t flags,
                                  uint32_t hoverIcon, uint32_t normalIcon);
// Places the menu at its native size with its top-left corner at the point.
void ContextMenuPlaceAt(FrameId menu, Vec2 point);
void ContextMenuPlaceChildAt(FrameId parent, int32_t childCode, Vec2 point);

// The menu procedures' shared look: the background and edge bands, the
// entries stacked from the top, at least 125 wide.
void ContextMenuDrawBackground(FrameId menu, const RectF& rect);
void ContextMenuLayoutEntries(FrameId menu, const RectF& content);
Vec2 ContextMenuMeasureEntries(FrameId menu);
// Content and layout (messages 8 and 51) and the native size of a menu with
// that look.
void ContextMenuFrameMessage(FrameId menu, uint32_t msgId, FrameParam p1);
int32_t ContextMenuNativeSize(FrameId menu, FrameParam p1);

int32_t UiCharacterMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiDederaPetMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The menus by target: nothing opens for an agent that is no character, for
// a character that is no player character, or when no entry is offered.
void ContextMenuOpenForAgent(FrameId parent, int32_t childCode, Vec2 point, Agent::IAgent* agent);
void ContextMenuOpenForCharacter(FrameId parent, int32_t childCode, Vec2 point, CharClient::CCharacter* character);
void ContextMenuOpenForUser(FrameId parent, int32_t childCode, Vec2 point, PortalClient::IUser* user);
void ContextMenuOpenDederaPet(FrameId parent, int32_t childCode, Vec2 point);
// Opens the mail window with the recipient's name filled in (none: empty).
void ContextMenuOpenMail(const wchar* recipient);
