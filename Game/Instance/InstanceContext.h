#pragma once
// Instances. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace CharClient {
class CPlayer;
}
namespace Content {
struct IContentDef;
}

namespace InstanceClient {

// One way into an offered instance: its label (a coded text) and the
// instance entry definition's content id.
struct InstanceOfferEntry {
    uint32_t reserved;
    const wchar* label;
    uint32_t contentId;
};

constexpr uint32_t INSTANCE_OFFER_FLAG_PLAIN = 4;

// An instance offered to the player, owned by the instance module.
struct InstanceOffer {
    const InstanceOfferEntry* entries;
    uint32_t entryCount;
    // Handed back with the choice.
    uint32_t groupIndex;
    // INSTANCE_OFFER_FLAG_PLAIN: never shown in the dungeon form.
    uint32_t flags;
};

// Observer of the instance client: what the dialog manager follows of an
// instance (its boundary, kicks, joins, closing and pending entries). The
// slots without a name are the instance module's own.
class IContextNotify {
public:
    virtual void OnBoundaryWarningEnded() {}
    virtual void OnBoundaryWarning() {}
    virtual void InstanceNotify3() {}
    virtual void OnKick() {}
    virtual void InstanceNotify5() {}
    virtual void OnJoinable(const InstanceOffer* offer) { (void)offer; }
    // The offer of that group was withdrawn.
    virtual void OnJoinWithdrawn(uint32_t groupIndex) { (void)groupIndex; }
    virtual void OnClosing() {}
    // A party member left the pending request.
    virtual void OnPendingMemberLeft(uint32_t playerId) { (void)playerId; }
    virtual void OnPending(uint32_t first, uint32_t second) { (void)first, (void)second; }
    virtual void InstanceNotify11() {}
    virtual void InstanceNotify12() {}
    virtual void InstanceNotify13() {}
    virtual void OnKickScheduled() {}

protected:
    ~IContextNotify() = default;
};

}  // namespace InstanceClient

namespace Instance {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // The observers of the instance; the built-in context reports nothing.
    virtual void AddNotify(InstanceClient::IContextNotify* notify) { (void)notify; }
    virtual void RemoveNotify(InstanceClient::IContextNotify* notify) { (void)notify; }
    // The two kick states: a kick announced, a kick counting down.
    virtual bool IsKickPending() { return false; }
    virtual bool IsKickScheduled() { return false; }
    // While the player stands outside the instance boundary.
    virtual bool IsOutsideBoundary() { return false; }
    // Leave the instance map (client message 0x51) and return to the last
    // public map (0x52). Until the instance messages are built the built-in
    // context sends neither and logs that it did not.
    virtual void Leave();
    virtual void Return();
    // Join the offered instance of a group by the entry's content id.
    virtual void Join(uint32_t groupIndex, uint32_t contentId);
    // The pending request a party member opened: its map, its owner, the
    // members asked, the answer time left and each member's answer. The
    // built-in context holds none.
    virtual const Content::IContentDef* GetPendingMapDef() { return nullptr; }
    virtual CharClient::CPlayer* GetPendingOwner() { return nullptr; }
    virtual uint32_t GetPendingMemberCount() { return 0; }
    virtual CharClient::CPlayer* GetPendingMember(uint32_t index) {
        (void)index;
        return nullptr;
    }
    virtual uint32_t GetPendingRemainingMs() { return 0; }
    virtual bool IsPendingMemberAccepted(const CharClient::CPlayer* player) {
        (void)player;
        return false;
    }
    virtual bool IsPendingMemberDeclined(const CharClient::CPlayer* player) {
        (void)player;
        return false;
    }
    // The owner's cancel and a member's answers.
    virtual void CancelPending();
    virtual void DeclinePending();
    virtual void AcceptPending();
    // Bit 0 of the instance state (while set the rally panel is not shown).
    virtual bool HasStateFlag0() { return false; }
};

}  // namespace Instance

Instance::IContext* InstanceContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void InstanceContextSet(Instance::IContext* context);
