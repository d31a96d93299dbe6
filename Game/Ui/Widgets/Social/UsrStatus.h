#pragma once
// A portal user's online status, as a small coloured square (icon mode) or
// as the status name (text mode, style 0x100), and the tooltip page of a
// portal user in the social lists.

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui::User {

// Text mode: the status name in place of the square.
constexpr uint32_t USER_STATUS_STYLE_TEXT = 0x100;
// With it the text of status 0 is text 181313.
constexpr uint32_t USER_STATUS_STYLE_ALT_OFFLINE = 0x200;
// The status a widget shows before it is given one.
constexpr uint32_t USER_STATUS_NONE = 4;

// The square's colour of a status, 0xAARRGGBB.
uint32_t UserStatusColor(uint32_t status);

class IStatus {
public:
    virtual void SetStatus(uint32_t status) = 0;

protected:
    ~IStatus() = default;
};

class CStatus final : public TFrame<CStatus, IStatus>, public CTextNotifyNone {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetStatus(uint32_t status) override;
    uint32_t GetStatus() const { return m_status; }

private:
    bool IsTextMode() const;
    void BuildContent(const FrameParam& p1);

    uint32_t m_status = USER_STATUS_NONE;
};

enum : int32_t {
    USER_TOOLTIP_CHILD_STATUS_ICON = 0,
    USER_TOOLTIP_CHILD_STATUS_TEXT = 1,
    USER_TOOLTIP_CHILD_NAME = 2,
    USER_TOOLTIP_CHILD_ACH_POINTS = 3,
    USER_TOOLTIP_CHILD_SEPARATOR = 4,
    USER_TOOLTIP_CHILD_ACCOUNT = 5,
    USER_TOOLTIP_CHILD_LEVEL = 6,
    USER_TOOLTIP_CHILD_LOCATION = 7,
};

class IUserTooltip {
protected:
    ~IUserTooltip() = default;
};

// The create parameter is the portal user (PortalClient::IUser*).
class CUserTooltip final : public TFrame<CUserTooltip, IUserTooltip>,
                           public CTextNotifyNone,
                           public PortalClient::IContextNotify {
public:
    ~CUserTooltip();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // Whether the detail rows (points, account, level, location) show.
    bool HasDetailRows() const;

    // PortalClient::IContextNotify
    void OnUserAchievementChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserLevelChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserCharacterNameChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserProfessionChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserLocationChange(PortalClient::IUser* user) override { Changed(user); }
    void OnUserStatusChange(PortalClient::IUser* user) override { Changed(user); }

private:
    void Changed(PortalClient::IUser* user);
    void Refresh();
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    TRef<PortalClient::IUser> m_user;
    bool m_registered = false;
};

}  // namespace Ui::User

int32_t UiUserStatusProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiUserTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
