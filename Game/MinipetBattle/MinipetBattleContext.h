#pragma once
// Minipet battles: the client's model of every battle the server announces,
// the local player's hand of minipets and orders, and the choices it sends.
// The context lives in prop slot 35 of the client thread.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace CharClient {
class ICharacter;
}
namespace Content {
struct CMinipetDef;
struct CMinipetBattleOrderDef;
}

namespace MinipetBattleClient {

constexpr uint32_t MINIPET_BATTLE_PLAYER_COUNT = 2;
constexpr uint32_t MINIPET_BATTLE_MINIPET_HAND_LIMIT = 4;
constexpr uint32_t MINIPET_BATTLE_ORDER_HAND_LIMIT = 4;

enum EMinipetBattleState : uint32_t {
    MINIPET_BATTLE_STATE_PREP,
    MINIPET_BATTLE_STATE_PREGAME,
    MINIPET_BATTLE_STATE_FIGHT_PREP,
    MINIPET_BATTLE_STATE_FIGHT_HYPE,
    MINIPET_BATTLE_STATE_FIGHT,
    MINIPET_BATTLE_STATE_POST_FIGHT_HYPE,
    MINIPET_BATTLE_STATE_POSTGAME,
    MINIPET_BATTLE_STATE_TEARDOWN,
    MINIPET_BATTLE_STATE_UNKNOWN,
    MINIPET_BATTLE_STATES
};

// The text the battle window shows for a state; "Unknown" past the last.
const wchar* MpbGetStateLabel(uint32_t state);

class IMinipetBattle {
public:
    virtual CharClient::ICharacter* GetLocalCharacter() = 0;
    virtual const Content::CMinipetBattleOrderDef* GetHandOrder(uint32_t handSlot) = 0;
    virtual const Content::CMinipetDef* GetHandMinipet(uint32_t handSlot) = 0;
    virtual float GetOrderRecharge() = 0;
    virtual float GetOrderRechargeTime() = 0;
    virtual Vec3 GetPosition() = 0;
    // The facing of the local player's side; the first side's for a spectator.
    virtual float GetFacing() = 0;
    virtual CharClient::ICharacter* GetPlayerCharacter(uint32_t playerIndex) = 0;
    virtual uint32_t GetState() = 0;
    virtual bool IsParticipant(CharClient::ICharacter* character) = 0;
    virtual void AdvanceBattle(float seconds) = 0;
    virtual void RequestLeave() = 0;
    virtual void PlayHandMinipet(uint32_t slotIndex) = 0;
    virtual void PlayHandOrder(uint32_t slotIndex) = 0;

protected:
    ~IMinipetBattle() = default;
};

class IContextNotify {
public:
    virtual void OnBattleCreated(IMinipetBattle* battle) { (void)battle; }
    virtual void OnBattleDestroyed(IMinipetBattle* battle) { (void)battle; }
    virtual void OnBattlePlayerAdded(IMinipetBattle* battle, uint32_t playerId) { (void)battle, (void)playerId; }
    virtual void OnBattleStateChanged(IMinipetBattle* battle, uint32_t newState, uint32_t oldState) {
        (void)battle, (void)newState, (void)oldState;
    }
    virtual void OnBattlePlayerCharacterChanged(IMinipetBattle* battle, uint32_t playerId,
                                                CharClient::ICharacter* character) {
        (void)battle, (void)playerId, (void)character;
    }
    virtual void OnBattleHandMinipetChanged(IMinipetBattle* battle, uint32_t slot, const Content::CMinipetDef* def) {
        (void)battle, (void)slot, (void)def;
    }
    virtual void OnBattleHandOrderChanged(IMinipetBattle* battle, uint32_t slot,
                                          const Content::CMinipetBattleOrderDef* def) {
        (void)battle, (void)slot, (void)def;
    }

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The battle the character, or its top owner, takes part in; null when none.
    virtual IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter* character) = 0;
    virtual IMinipetBattle* GetBattle(uint32_t battleId) = 0;
    virtual void AdvanceBattles(float seconds) = 0;
    virtual void ClearBattles() = 0;
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
};

// Whether the battle window may offer the order in the state.
bool MpbIsOrderPlayable(const Content::CMinipetBattleOrderDef* order, uint32_t state);

}  // namespace MinipetBattleClient

// The context of the thread's prop slot 35; null on a thread without one.
MinipetBattleClient::IContext* MinipetBattleClientContext();
// Test seam: a context in place of the slot's (null: the slot's again).
void MinipetBattleClientContextSet(MinipetBattleClient::IContext* context);
// Registers the module's messages with the message service (once).
void MinipetBattleClientRegisterMsgs();
