#pragma once
// The online-status selector: a drop list of the portal statuses, each
// entry a status square with, in the open list, its name. With style 0x100
// it shows and sets the player's own status and follows the portal client;
// without it (the login page) it is a plain choice starting at status 2.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Portal/PortalModel.h"

namespace Ui {
namespace Contacts {

// The selector shows and changes the player's own status.
constexpr uint32_t STATUS_SELECT_STYLE_OWN = 0x100;
// Plain choice: the closed box names the status too.
constexpr uint32_t STATUS_SELECT_STYLE_PLAIN = 0x200;

class IStatusSelect {
public:
    // Selects the status (0 to 3).
    virtual void SetStatus(uint32_t status) = 0;
    virtual uint32_t GetStatus() = 0;

protected:
    ~IStatusSelect() = default;
};

class CStatusSelect final : public TFrame<CStatusSelect, IStatusSelect>, public PortalClient::IContextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetStatus(uint32_t status) override;
    uint32_t GetStatus() override;

    // PortalClient::IContextNotify
    void OnUserStatusChange(PortalClient::IUser* user) override;

private:
    bool m_following = false;
};

class ISelectEntry {
protected:
    ~ISelectEntry() = default;
};

// An entry of the selector's list; its create parameter points at the
// status (4 bytes).
class CSelectEntry final : public TFrame<CSelectEntry, ISelectEntry> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

// Whether looking for a group can be offered: connected to a map and not
// on the login screen.
bool ContactsCanLookForGroup();

}  // namespace Contacts
}  // namespace Ui
