#pragma once
// The party popup that the tray's party button opens: a name to invite or
// join (the locked target's name until the player types one), the party
// buttons and the squad panel below them.

#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Ui::QuickLaunch {

// The squad line of the popup: what the local user's squad is, and the
// buttons to make one or to give up the current role.
class IPartySquadPanel {
public:
    virtual void Update() = 0;

protected:
    ~IPartySquadPanel() = default;
};

class CPartySquadPanel final : public TFrame<CPartySquadPanel, IPartySquadPanel> {
public:
    enum : int32_t {
        CHILD_PICTURE_LEFT = 0,
        CHILD_PICTURE_RIGHT = 1,
        CHILD_TEXT = 2,
        CHILD_CREATE = 3,
        CHILD_ROLE = 4,
    };
    // 0 no squad, 1 a member, 2 the squad's admin.
    enum : uint32_t {
        STATE_NONE = 0,
        STATE_MEMBER = 1,
        STATE_ADMIN = 2,
    };

    void Update() override;
    uint32_t GetState() const { return m_state; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);

private:
    float RowHeight(float textHeight) const;
    Vec2 TextSize() const;

    // None yet: the first Update always applies.
    uint32_t m_state = 3;
};

class IPartyPopupFrame {
protected:
    ~IPartyPopupFrame() = default;
};

class CPartyPopupFrame final : public TFrame<CPartyPopupFrame, IPartyPopupFrame>,
                               public INameEditNotify,
                               public PortalClient::IContextNotify,
                               public PortalClient::ISquadNotify,
                               public AgentSelection::IAgentSelectionNotify {
public:
    enum : int32_t {
        CHILD_INVITE = 0,
        CHILD_JOIN = 1,
        CHILD_LEAVE = 2,
        CHILD_NAME = 3,
        CHILD_SQUAD = 5,
    };

    CPartyPopupFrame();
    ~CPartyPopupFrame();
    CPartyPopupFrame(const CPartyPopupFrame&) = delete;
    CPartyPopupFrame& operator=(const CPartyPopupFrame&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);

    // INameEditNotify
    uint32_t GetCreatorType(int32_t childCode, INameEdit* edit) override;
    void OnNameChanged(int32_t childCode, INameEdit* edit) override;
    void OnNameSubmitted(int32_t childCode, INameEdit* edit) override;
    void OnNameTab(int32_t childCode, INameEdit* edit) override;
    void OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) override;

    // PortalClient::ISquadNotify
    void OnClientSquadJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientSquadLeave(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;

    // AgentSelection::IAgentSelectionNotify
    void OnLockedSelectionChanged(Agent::IAgent* previous) override;

private:
    // Whom a party button acts on: a player's user id, else a typed name.
    struct Target {
        bool byId = false;
        Guid userId{};
        wchar name[PortalClient::PORTAL_USER_NAME_CHARS] = {};
    };
    // False when there is no one: the parent is told and the popup is gone.
    bool ReadTarget(Target* target);
    void Invite();
    void Join();
    void Leave();
    void RefreshName();
    void UpdateSquad();
    INameEdit* NameEdit() const;

    PortalClient::IContext* m_portal = nullptr;
    AgentSelection::IAgentSelection* m_selection = nullptr;
    // The player typed into the name edit.
    bool m_edited = false;
    // The popup sets the edit's text itself.
    bool m_settingName = false;
};

// The popup's notification to its parent when a button found no one to act on.
constexpr uint32_t QL_PARTY_POPUP_NOTIFY_NO_TARGET = 3;

// Whether the local user's role in the party lets it invite: a member or
// the party's admin.
bool QuickLaunchPartyRoleMayInvite(uint32_t role);

}  // namespace Ui::QuickLaunch
