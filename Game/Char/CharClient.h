#pragma once
// The character module as the client shell meets it: the observers of its
// context.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

namespace CharClient {

class CCharacter;
class CPlayer;

// Observer of the character module's context; every operation defaults to
// doing nothing. Slots 1 and 4 to 6 belong to the character module's own
// users.
class IContextNotify {
public:
    virtual void OnCharacterCreated(CCharacter* character) { (void)character; }
    virtual void ContextNotify1() {}
    virtual void OnCharacterRemoved(CCharacter* character) { (void)character; }
    // The loaded character's stored preference bytes (data, size).
    virtual void CharacterPrefData(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
    }
    virtual void ContextNotify4() {}
    virtual void ContextNotify5() {}
    virtual void ContextNotify6() {}
    virtual void OnPlayerCreated(CPlayer* player) { (void)player; }
    virtual void OnPlayerRemoved(CPlayer* player) { (void)player; }

protected:
    ~IContextNotify() = default;
};

// Observer of one player. Slots 0 to 6 belong to the character module's
// own users.
class IPlayerNotify {
public:
    virtual void PlayerNotify0() {}
    virtual void PlayerNotify1() {}
    virtual void PlayerNotify2() {}
    virtual void PlayerNotify3() {}
    virtual void PlayerNotify4() {}
    virtual void PlayerNotify5() {}
    virtual void PlayerNotify6() {}
    // The player's guild changed (GetGuild gives the new one).
    virtual void OnPlayerGuildChange(CPlayer* player) { (void)player; }

protected:
    ~IPlayerNotify() = default;
};

// The guild a player represents: the value handed to the guild observers
// and the guild's id.
struct PlayerGuild {
    const void* value;
    Guid guildId;
};

// A character in the world; it belongs to one player.
class CCharacter {
public:
    CCharacter(CPlayer* player, uint32_t agentId) : m_player(player), m_agentId(agentId) {}
    CPlayer* GetPlayer() const { return m_player; }
    uint32_t GetAgentId() const { return m_agentId; }

private:
    CPlayer* m_player;
    uint32_t m_agentId;
};

// A player the character module knows: an id, the player's portal user id,
// its name, its guild and, while it is in the world, its character.
class CPlayer {
public:
    CPlayer(uint32_t id, const Guid& portalUserId, const wchar* name);
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void AddNotify(IPlayerNotify* notify);
    void RemoveNotify(IPlayerNotify* notify);
    // Null when the player has no guild.
    const PlayerGuild* GetGuild() const { return m_hasGuild ? &m_guild : nullptr; }
    // Stores the guild (null: none) and tells the observers.
    void SetGuild(const PlayerGuild* guild);
    uint32_t GetId() const { return m_id; }
    const Guid& GetPortalUserId() const { return m_portalUserId; }
    const wchar* GetName() const { return m_name; }
    // Null while the player has no character.
    CCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(CCharacter* character) { m_character = character; }

private:
    uint32_t m_id;
    Guid m_portalUserId;
    wchar m_name[20];
    PlayerGuild m_guild{};
    bool m_hasGuild = false;
    CCharacter* m_character = nullptr;
    TTagList<IPlayerNotify> m_notify;
};

class CContext {
public:
    // Adds the observer unless it is already registered.
    void RegisterNotify(IContextNotify* notify);
    void UnregisterNotify(IContextNotify* notify);
    bool IsRegistered(const IContextNotify* notify) const;
    // A character was loaded with these stored preference bytes.
    void CharacterLoaded(const void* data, uint32_t bytes);

    // The player the client controls (asserted).
    CPlayer* GetControlledPlayer() const;
    void SetControlledPlayer(CPlayer* player) { m_controlled = player; }
    // The known player with that portal user id, or null.
    CPlayer* FindPlayerByPortalUserId(const Guid& portalUserId) const;
    // The player list; the caller keeps the player alive while it is listed.
    void AddPlayer(CPlayer* player);
    void RemovePlayer(CPlayer* player);
    // The player's character appears or goes (set on the player first).
    void AddCharacter(CCharacter* character);
    void RemoveCharacter(CCharacter* character);

private:
    TTagList<IContextNotify> m_notify;
    TTagList<CPlayer> m_players;
    CPlayer* m_controlled = nullptr;
};

}  // namespace CharClient

// The character module's context; lives for the process.
CharClient::CContext* CharClientContext();
