/*
 * Server messages arrive with a battle id, which the context turns into a battle object through
 * its map; the object's setters then apply the change. Setters that return bool refuse a message
 * that breaks the protocol. The rest of the game reads battles through the interfaces, and its
 * observers sit in the context's tag list. The local player's choices take the other way, out
 * through the leave and play calls. A battle has to be created before players, hands or states can
 * reach it.
 */
#pragma once
// One minipet battle as the client knows it, and the context that keeps
// every battle the server announces.

#include "Game/Char/CharNotify.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Services/TagList/TagList.h"

#include <map>

namespace MinipetBattleClient {

class CContext;

// Copying is off because the map and the observers know a battle by its address. It listens to
// characters so that a destroyed one does not leave a dangling pointer behind.
class CMinipetBattle final : public IMinipetBattle, public CharClient::ICharacterNotify {
public:
    CMinipetBattle(CContext* context, uint32_t battleId, uint32_t state, const Vec3& position, float facing);
    ~CMinipetBattle();
    CMinipetBattle(const CMinipetBattle&) = delete;
    CMinipetBattle& operator=(const CMinipetBattle&) = delete;

    // IMinipetBattle
    CharClient::ICharacter* GetLocalCharacter() override;
    const Content::CMinipetBattleOrderDef* GetHandOrder(uint32_t handSlot) override;
    const Content::CMinipetDef* GetHandMinipet(uint32_t handSlot) override;
    float GetOrderRecharge() override { return m_orderRecharge; }
    float GetOrderRechargeTime() override { return m_orderRechargeTime; }
    Vec3 GetPosition() override { return m_position; }
    // Depends on who is looking: the player at index 1 gets the stored angle plus pi, a spectator
    // gets it unchanged.
    float GetFacing() override;
    CharClient::ICharacter* GetPlayerCharacter(uint32_t playerIndex) override;
    uint32_t GetState() override { return m_state; }
    bool IsParticipant(CharClient::ICharacter* character) override;
    void AdvanceBattle(float seconds) override;
    void RequestLeave() override;
    void PlayHandMinipet(uint32_t slotIndex) override;
    void PlayHandOrder(uint32_t slotIndex) override;

    // The server's updates; false when the message breaks the protocol and
    // was not applied.
    bool AddPlayer(uint32_t playerId);
    void SetPlacement(const Vec3& position, float facing);
    void SetBattleState(uint32_t state);
    bool SetPlayerCharacter(uint32_t playerIndex, CharClient::ICharacter* character);
    bool SetHandMinipet(uint32_t slot, uint16_t minipetId);
    bool SetHandOrder(uint32_t slot, uint16_t orderId);

    uint32_t GetBattleId() const { return m_battleId; }

    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    struct PlayerData {
        uint32_t playerId = 0;
        // Borrowed from the character context; null while no character is known.
        CharClient::ICharacter* character = nullptr;
    };
    // The index of the controlled player, or MINIPET_BATTLE_PLAYER_COUNT.
    uint32_t LocalIndex() const;

    CContext* m_context;
    Vec3 m_position;
    uint32_t m_battleId;
    uint32_t m_state;
    float m_facing;
    PlayerData m_playerData[MINIPET_BATTLE_PLAYER_COUNT];
    uint32_t m_playerCount = 0;
    // Seconds left, counted down to zero and no further.
    float m_orderRecharge = 0.0f;
    float m_orderRechargeTime = 0.0f;
    // A null entry is an empty hand slot.
    const Content::CMinipetDef* m_handMinipets[MINIPET_BATTLE_MINIPET_HAND_LIMIT] = {};
    const Content::CMinipetBattleOrderDef* m_handOrders[MINIPET_BATTLE_ORDER_HAND_LIMIT] = {};
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter* character) override;
    IMinipetBattle* GetBattle(uint32_t battleId) override;
    void AdvanceBattles(float seconds) override;
    void ClearBattles() override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    // The message handlers; false when the message breaks the protocol.
    bool CreateBattle(uint32_t battleId, uint32_t state, const Vec3& position, float facing);
    bool DestroyBattle(uint32_t battleId);
    // Gives the concrete class, since the message handlers need setters that IMinipetBattle does
    // not have. Callers must check for null, the result for an unknown id.
    CMinipetBattle* Battle(uint32_t battleId);

    TTagList<IContextNotify>& Notify() { return m_notify; }

private:
    // Raw pointers: erasing an entry does not delete its battle.
    std::map<uint32_t, CMinipetBattle*> m_battles;
    TTagList<IContextNotify> m_notify;
};

}  // namespace MinipetBattleClient

// The prop slot's create and destroy functions.
void* MinipetBattleClientCreate();
void MinipetBattleClientDestroy(void* context);
