#pragma once
// Instances: the instance entrance the player may join now (with up to two
// entries to choose from), the outline of the current instance's boundary,
// a party invitation into an instance with the members' answers, and the
// instance state flags, as the game server reports them; the requests to
// join, leave, return and answer go back. The context lives in module
// slot 29 and is advanced once per frame. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/Char/CharNotify.h"
#include "Game/Instance/InsCliEntrance.h"
#include "Game/Portal/PortalNotify.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace CharClient {
class CPlayer;
}
namespace Content {
class IContentDef;
}

namespace InstanceCommon {
constexpr uint32_t MAX_VALID_INSTANCE_ENTRIES_PER_GROUP = 2;
}

namespace InstanceClient {

constexpr uint32_t INSTANCE_GROUP_NONE = 0xFFFFFFFF;
constexpr uint32_t INSTANCE_ENTRY_TEXT_CHARS = 128;
constexpr uint32_t INSTANCE_BOUNDARY_POINTS_MAX = 32;
constexpr uint32_t INSTANCE_INVITE_PLAYERS_MAX = 8;
constexpr uint32_t INSTANCE_INVITE_TIMEOUT_MS = 15000;
constexpr uint32_t INSTANCE_MEM_CATEGORY = 128;
// The joinable's flags: confirmed by the server, reached by the player,
// and the flag of message 0x4e.
constexpr uint32_t INSTANCE_JOINABLE_CONFIRMED = 1u << 0;
constexpr uint32_t INSTANCE_JOINABLE_REACHED = 1u << 1;
constexpr uint32_t INSTANCE_JOINABLE_FLAG2 = 1u << 2;
// Invited players' answers.
constexpr uint32_t INSTANCE_ANSWER_DECLINED = 1u << 0;
constexpr uint32_t INSTANCE_ANSWER_ACCEPTED = 1u << 1;

struct InstanceEntry {
    std::u16string text;
    uint32_t instanceEntryDataId = 0;
};

struct InstanceJoinable {
    InstanceJoinable() { validInstanceEntries.SetGrowStep(21); }
    TFArray<InstanceEntry> validInstanceEntries;
    uint32_t instanceEntryGroupIndex = INSTANCE_GROUP_NONE;
    float position[3] = {};
    uint32_t joinableFlags = 0;
};

struct InstanceBoundaryPoint {
    float x;
    float y;
};

struct InstanceInvitePlayer {
    uint32_t answerFlags;
    uint32_t playerId;
};

class IContextNotify {
public:
    virtual void OnFlag3Cleared() {}
    virtual void OnFlag3Set() {}
    virtual void OnFlag2Cleared() {}
    virtual void OnFlag2Set() {}
    virtual void OnInstanceBoundaryChanged() {}
    // The joinable entrance is confirmed and the player faces it.
    virtual void OnJoinableReady(const InstanceJoinable* joinable) { (void)joinable; }
    virtual void OnJoinableRemoved(uint32_t groupIndex) { (void)groupIndex; }
    virtual void OnRefresh148() {}
    virtual void OnInviteCancelled(uint32_t inviteId) { (void)inviteId; }
    virtual void OnInviteReceived(uint32_t inviteId, uint32_t mapId) {
        (void)inviteId;
        (void)mapId;
    }
    virtual void OnPlayerAccepted(uint32_t inviteId, uint32_t playerId) {
        (void)inviteId;
        (void)playerId;
    }
    virtual void OnPlayerDeclined(uint32_t inviteId, uint32_t playerId) {
        (void)inviteId;
        (void)playerId;
    }
    virtual void OnInvitePlayerLeft(uint32_t inviteId, uint32_t playerId) {
        (void)inviteId;
        (void)playerId;
    }
    virtual void OnFlag1Set() {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Advance(float elapsed) = 0;
    virtual void Reset() = 0;
    virtual void RequestJoin(uint32_t groupIndex, uint32_t dataId) = 0;
    virtual void RequestLeave() = 0;
    virtual void CancelInvite() = 0;
    virtual void SendRequest99() = 0;
    virtual void DeclineInvite() = 0;
    virtual void AcceptInvite() = 0;
    virtual void RequestReturn() = 0;
    virtual bool IsFlagBit2Set() const = 0;
    // From index on; each player of the invitation the character module knows.
    virtual CharClient::CPlayer* GetNextInvitePlayer(uint32_t& index) const = 0;
    virtual const TFArray<InstanceBoundaryPoint>& GetInstanceBoundary() const = 0;
    // Null while no entrance is joinable.
    virtual const InstanceJoinable* GetJoinable() const = 0;
    virtual const Content::IContentDef* GetInviteMapDef() const = 0;
    virtual uint32_t GetInviteTimeLeftMs() const = 0;
    virtual CharClient::CPlayer* GetInvitePlayer() const = 0;
    virtual bool IsFlagBit3Set() const = 0;
    virtual bool IsFlagBit1Set() const = 0;
    virtual bool HasInstanceBoundary() const = 0;
    virtual bool IsFlagBit0Set() const = 0;
    virtual bool HasPlayerAccepted(uint32_t playerId) const = 0;
    virtual bool IsInvitePlayer(uint32_t playerId) const = 0;
    virtual bool HasPlayerDeclined(uint32_t playerId) const = 0;
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
};

class CContext final : public IContext,
                       public CharClient::ICharacterNotify,
                       public PortalClient::IPartyNotify,
                       public Agent::CAgentTimer {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float elapsed) override;
    void Reset() override;
    void RequestJoin(uint32_t groupIndex, uint32_t dataId) override;
    void RequestLeave() override;
    void CancelInvite() override;
    void SendRequest99() override;
    void DeclineInvite() override;
    void AcceptInvite() override;
    void RequestReturn() override;
    bool IsFlagBit2Set() const override { return (m_flags & (1u << 2)) != 0; }
    CharClient::CPlayer* GetNextInvitePlayer(uint32_t& index) const override;
    const TFArray<InstanceBoundaryPoint>& GetInstanceBoundary() const override { return m_instanceBoundary; }
    const InstanceJoinable* GetJoinable() const override;
    // The quest-instance entrance marker.
    const CEntrance& GetEntrance() const { return m_entrance; }
    const Content::IContentDef* GetInviteMapDef() const override;
    uint32_t GetInviteTimeLeftMs() const override;
    CharClient::CPlayer* GetInvitePlayer() const override;
    bool IsFlagBit3Set() const override { return (m_flags & (1u << 3)) != 0; }
    bool IsFlagBit1Set() const override { return (m_flags & (1u << 1)) != 0; }
    bool HasInstanceBoundary() const override { return m_instanceBoundary.Count() != 0; }
    bool IsFlagBit0Set() const override { return (m_flags & 1u) != 0; }
    bool HasPlayerAccepted(uint32_t playerId) const override;
    bool IsInvitePlayer(uint32_t playerId) const override;
    bool HasPlayerDeclined(uint32_t playerId) const override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    // The message handlers' operations.
    void SetFlagBit(uint32_t bit, bool set);
    void SetBoundary(uint8_t flags, const InstanceBoundaryPoint* points, uint32_t count);
    void AddValidEntry(uint32_t groupIndex, uint32_t dataId, const wchar* text);
    void SetJoinable(uint32_t groupIndex, const float* position, uint8_t flag);
    void ConfirmJoinable(uint32_t groupIndex);
    void RemoveJoinable(uint32_t groupIndex);
    void Refresh148();
    void PlaceEntranceMarker(const float* position);
    void ReceiveInvite(uint32_t inviteId, uint32_t mapId, const uint32_t* playerIds, uint32_t count);
    void AnswerInvite(uint32_t inviteId, uint32_t playerId, bool accepted);
    void CancelInviteById(uint32_t inviteId);

    // The invitation expired.
    void OnTimer() override;
    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    // PortalClient::IPartyNotify
    void OnPartyMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;

private:
    void ForgetInvite();
    void ClearJoinable();
    void ObservePlayerCharacter();
    void ForgetPlayerCharacter();
    InstanceInvitePlayer* FindInvitePlayer(uint32_t playerId);
    const InstanceInvitePlayer* FindInvitePlayer(uint32_t playerId) const;

    CEntrance m_entrance;
    uint32_t m_flags = 0;
    InstanceJoinable m_instanceJoinable;
    TFArray<InstanceBoundaryPoint> m_instanceBoundary;
    TTagList<IContextNotify> m_notifyList;
    uint32_t m_inviteId = 0;
    uint32_t m_inviteMapId = 0;
    TFArray<InstanceInvitePlayer> m_invitePlayers;
    CharClient::ICharacter* m_playerCharacter = nullptr;
    bool m_partyObserved = false;
};

// Test seam of InstanceClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace InstanceClient

// The instance context of the thread's module table (slot 29), or null.
inline InstanceClient::IContext* InstanceClientContext() {
    if (InstanceClient::s_contextOverride)
        return InstanceClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<InstanceClient::IContext*>(prop->slot[PROP_SLOT_INSTANCE_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void InstanceClientContextSet(InstanceClient::IContext* context) {
    InstanceClient::s_contextOverride = context;
}

void* InstanceClientContextCreate();
void InstanceClientContextDestroy(void* context);
// Registers the instance messages with the message layer; later calls do nothing.
void InstanceClientRegisterMsgs();
// The client messages, on the current game connection.
void InsCliSendJoin(uint32_t groupIndex, uint32_t dataId);
void InsCliSendEmpty(uint16_t msgId);
void InsCliSendAnswer(uint32_t inviteId, bool accept);
