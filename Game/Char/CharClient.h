#pragma once
// The character module's context: every client character by agent id, every
// player by player id, the controlled character and player, the account-wide
// player summary and the combat log; and the observers of all of it.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCombatLog.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharNotify.h"
#include "Services/TagList/TagList.h"

namespace NPackFile {
class CPackFile;
}

namespace CharCommon {
struct AbilityAnimationRecord;
}

namespace CharClient {

class CCharacter;
class CPlayer;
class CContext;

// Ids above these are refused: the server names players and agents by ids
// it hands out densely from 0.
constexpr uint32_t CHAR_AGENT_ID_LIMIT = 1u << 20;
constexpr uint32_t CHAR_PLAYER_ID_LIMIT = 1u << 20;
constexpr uint32_t PREF_DATA_MAX_BYTES = 8064;
constexpr uint32_t CHAR_CONTEXT_FLAG_DATA_READY = 1u << 0;
constexpr uint32_t CHAR_SUMMARY_SAVE_DELAY_MS = 1000;

class IContextNotify {
public:
    virtual void OnCharacterCreated(CCharacter* character) { (void)character; }
    virtual void OnCharacterDeath(CCharacter* character) { (void)character; }
    virtual void OnCharacterDestroyed(CCharacter* character) { (void)character; }
    // The controlled character's stored preference bytes (data, size).
    virtual void OnCharacterPrefsLoaded(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
    }
    virtual void OnControlledCharacterChanged(CCharacter* previous) { (void)previous; }
    virtual void OnControlledPlayerChanged(CPlayer* previous) { (void)previous; }
    virtual void OnServerResult(uint32_t flag) { (void)flag; }
    virtual void OnPlayerCreated(CPlayer* player) { (void)player; }
    virtual void OnPlayerDestroyed(CPlayer* player) { (void)player; }
    virtual void OnCharacterListComplete() {}
    virtual void OnSelectionStatus(uint32_t a, uint32_t b, uint32_t c) {
        (void)a;
        (void)b;
        (void)c;
    }
    virtual void OnPingsReceived(const CharPing* pings, uint32_t count, uint32_t value, uint32_t single) {
        (void)pings;
        (void)count;
        (void)value;
        (void)single;
    }
    virtual void OnPingsCleared(uint32_t strokeId, uint32_t count, const CharStrokePoint* points, uint32_t value,
                                uint32_t fifth) {
        (void)strokeId;
        (void)count;
        (void)points;
        (void)value;
        (void)fifth;
    }
    virtual void OnServerValue(float value) { (void)value; }
    virtual void OnOpenPanelA() {}
    virtual void OnOpenPanelB() {}
    virtual void OnOpenPanelC() {}
    virtual void OnOpenPanelD() {}
    virtual void OnOpenPanelE() {}
    virtual void OnOpenPanelF() {}
    // Six values as for OnPointOfInterestShort, then a point-of-interest
    // data id, a value and a coded text (null exactly when the data id is 0).
    virtual void OnPointOfInterest(const uint32_t* values, uint32_t poiDataId, uint32_t value, const wchar* text) {
        (void)values;
        (void)poiDataId;
        (void)value;
        (void)text;
    }
    virtual void OnPointOfInterestShort(const uint32_t* values) { (void)values; }

protected:
    ~IContextNotify() = default;
};

// The agent view's answer whether the animation event a sync key names
// still lies ahead for a character, so that damage tied to it waits for it.
class ISyncProvider {
public:
    virtual bool IsSyncPointAhead(const ICharacter* character, const Content::IContentDef* skill,
                                  uint32_t syncKey) = 0;

protected:
    ~ISyncProvider() = default;
};

// What the module needs of modules above it (preferences, the game
// connection, markers, the camera, the portal's party information, the crash
// report). The built-in host sends on the game connection and does nothing
// else; the game installs its own.
class ICharHost {
public:
    virtual ~ICharHost() = default;
    virtual void SendGameMessage(const void* message, uint32_t bytes);
    // The preference context: add or remove the module's preference
    // observer, and save the account location after a delay.
    virtual void PrefRegister(CContext* context) { (void)context; }
    virtual void PrefUnregister(CContext* context) { (void)context; }
    virtual void SaveAccountPrefs(uint32_t delayMs) { (void)delayMs; }
    virtual bool IsDemo();
    // The combat log's file name (UTF-16, empty: no log).
    virtual const wchar* CombatLogName();
    // The party information of a player: 3 when it is in the local user's
    // squad, 2 in its party, else 4.
    virtual uint32_t PartyRelation(const CPlayer* player) {
        (void)player;
        return 4;
    }
    // Whether the player's fourth operation sets the player apart (relation 1).
    virtual bool IsPlayerApart(const CPlayer* player) {
        (void)player;
        return false;
    }
    // The marker module.
    virtual bool HasMarker(AgentId agentId, uint32_t kind) {
        (void)agentId;
        (void)kind;
        return false;
    }
    virtual void AddMarker(AgentId agentId, uint32_t kind, uint32_t value) {
        (void)agentId;
        (void)kind;
        (void)value;
    }
    virtual void RemoveMarker(AgentId agentId, uint32_t kind) {
        (void)agentId;
        (void)kind;
    }
    virtual void RemoveAgentMarkers(AgentId agentId) { (void)agentId; }
    // The crafting discipline of the crafting station the agent selection
    // holds; CRAFTING_DISCIPLINE_NONE without one.
    virtual uint32_t SelectedCraftingStation() { return CRAFTING_DISCIPLINE_NONE; }
    // The camera's heading, when a world view exists.
    virtual void SetCameraHeading(float yaw) { (void)yaw; }
    // One line for the crash report.
    virtual void AnnotateCrash(const wchar* line);
    // A coded text shown in the chat log on a channel, as a line of a kind.
    virtual void AddChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) {
        (void)channel, (void)kind, (void)codedText;
    }
    // Preference values (one bit per bag slot in values 5 and 40).
    virtual uint32_t GetPrefValue(uint32_t value) {
        (void)value;
        return 0;
    }
    virtual void SetPrefValue(uint32_t value, uint32_t bits) { (void)value, (void)bits; }
    // Whether the current map is a PvP map, and whether its match locks
    // equipment.
    virtual bool IsPvpMap() { return false; }
    virtual bool IsPvpEquipmentLocked() { return false; }
    // The camera's distance pair; false when there is no camera.
    virtual bool GetCameraDistance(float distance[2]) {
        (void)distance;
        return false;
    }
    virtual void SetCameraDistance(const float distance[2]) { (void)distance; }
    // The animation module's ability animation of an animation and variant
    // token; null when it has none.
    virtual const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) {
        (void)token, (void)variantToken;
        return nullptr;
    }
};

ICharHost* CharHost();
// Installs a host (null: the built-in one again).
void CharSetHost(ICharHost* host);

//============================================================================
// The player record and its managers
//============================================================================

class IProgressNotify {
public:
    virtual void OnProgressChanged(const class CProgressEntry* entry) = 0;

protected:
    ~IProgressNotify() = default;
};

class IAchievementMgrNotify {
public:
    virtual void AchievementNotify0() {}
    virtual void AchievementNotify1() {}
    virtual void AchievementNotify2() {}
    virtual void AchievementNotify3() {}
    virtual void OnAchievementPointsChanged(uint32_t a, uint32_t b, uint32_t c) {
        (void)a;
        (void)b;
        (void)c;
    }

protected:
    ~IAchievementMgrNotify() = default;
};

// A progress entry: an unsigned value per view 1 to 3.
class CProgressEntry {
public:
    explicit CProgressEntry(const wchar* name);
    const wchar* GetName() const { return m_name; }
    uint32_t GetViewValue(uint32_t view) const { return view < 4 ? m_views[view] : 0; }
    void SetViewValue(uint32_t view, uint32_t value) {
        if (view < 4)
            m_views[view] = value;
    }

private:
    wchar m_name[128];
    uint32_t m_views[4] = {};
};

class CProgressMgr {
public:
    CProgressMgr() = default;
    ~CProgressMgr();
    CProgressMgr(const CProgressMgr&) = delete;
    CProgressMgr& operator=(const CProgressMgr&) = delete;
    // The entry of a content name, or null.
    CProgressEntry* Find(const wchar* name) const;
    // Adds (or finds) the entry and sets one view; observers are told.
    CProgressEntry* Set(const wchar* name, uint32_t view, uint32_t value);
    void AddNotify(IProgressNotify* notify);
    void RemoveNotify(IProgressNotify* notify);
    bool HasNotify(const IProgressNotify* notify) const { return m_notify.Find(notify).IsValid(); }

private:
    TFArray<CProgressEntry*> m_entries;
    TTagList<IProgressNotify> m_notify;
};

class CAchievementMgr {
public:
    uint32_t GetPointTotal() const { return m_points; }
    // Stores the total and tells the observers.
    void SetPointTotal(uint32_t points);
    void AddNotify(IAchievementMgrNotify* notify);
    void RemoveNotify(IAchievementMgrNotify* notify);
    bool HasNotify(const IAchievementMgrNotify* notify) const { return m_notify.Find(notify).IsValid(); }

private:
    uint32_t m_points = 0;
    TTagList<IAchievementMgrNotify> m_notify;
};

class ITaskMgrNotify {
public:
    virtual void TaskNotify0() {}
    virtual void TaskNotify1() {}
    virtual void OnTaskCompleted(uint32_t taskId) { (void)taskId; }
    virtual void OnTaskMgrGone() {}

protected:
    ~ITaskMgrNotify() = default;
};

// The player's completed tasks.
class CTaskMgr {
public:
    CTaskMgr() = default;
    ~CTaskMgr() { m_notify.ForEach(&ITaskMgrNotify::OnTaskMgrGone); }
    CTaskMgr(const CTaskMgr&) = delete;
    CTaskMgr& operator=(const CTaskMgr&) = delete;
    bool IsTaskComplete(uint32_t taskId) const;
    // Records the task as complete and tells the observers.
    void CompleteTask(uint32_t taskId);
    void AddNotify(ITaskMgrNotify* notify);
    void RemoveNotify(ITaskMgrNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const ITaskMgrNotify* notify) const { return m_notify.Find(notify).IsValid(); }

private:
    TFArray<uint32_t> m_complete;
    TTagList<ITaskMgrNotify> m_notify;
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

// A player the character module knows: an id, a GUID (the player's portal
// user id), its name, its guild, its character while it is in the world,
// and its managers.
class CPlayer final : public ICraftingOwner {
public:
    CPlayer(uint32_t id, const Guid& guid, const wchar* name);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void AddNotify(IPlayerNotify* notify);
    void RemoveNotify(IPlayerNotify* notify);
    // Null when the player has no guild.
    const PlayerGuild* GetGuild() const { return m_hasGuild ? &m_guild : nullptr; }
    // Stores the guild (null: none) and tells the observers.
    void SetGuild(const PlayerGuild* guild);
    uint32_t GetId() const { return m_id; }
    uint32_t GetPlayerId() const { return m_id; }
    const Guid& GetGuid() const { return m_guid; }
    const Guid& GetPortalUserId() const { return m_guid; }
    const wchar* GetName() const { return m_name; }
    // Null while the player has no character in the world.
    CCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(CCharacter* character) { m_character = character; }
    // Clears the character pointers that name the character.
    void ForgetCharacter(const CCharacter* character);
    // Takes control of its character: the context's controlled character
    // and player become this player's.
    void TakeControl(CCharacter* character);
    bool IsControlled() const;

    CAchievementMgr* GetAchievementMgr() { return &m_achievements; }
    CProgressMgr* GetProgressMgr() { return &m_progress; }
    CCraftingMgr* GetCraftingMgr() { return &m_crafting; }
    CSkillMgr* GetSkillMgr() { return &m_skills; }
    CTaskMgr* GetTaskMgr() { return &m_tasks; }

    // ICraftingOwner
    bool HasCharacter() const override { return m_character != nullptr; }
    uint32_t CountHeld(const Content::IContentDef* item) const override;
    bool CanHold(const Content::IContentDef* item, uint32_t count) const override;
    bool IsControlledPlayer() const override { return IsControlled(); }
    uint32_t SelectedStationDiscipline() const override;
    void SendGameMessage(const void* message, uint32_t bytes) override;
    void PostInventoryFull() override {}
    void PostRecipeLearned(const Content::CCraftingRecipeDef* recipe) override { (void)recipe; }
    uint32_t ShownDiscipline() const override { return m_shownDiscipline; }
    void SetShownDiscipline(uint32_t discipline) override { m_shownDiscipline = discipline; }

private:
    uint32_t m_id;
    Guid m_guid;
    wchar m_name[20];
    PlayerGuild m_guild{};
    bool m_hasGuild = false;
    CCharacter* m_character = nullptr;
    CCharacter* m_charControlled = nullptr;
    uint32_t m_shownDiscipline = 0;
    TTagList<IPlayerNotify> m_notify;
    CAchievementMgr m_achievements;
    CProgressMgr m_progress;
    CSkillMgr m_skills;
    CTaskMgr m_tasks;
    CCraftingMgr m_crafting;
};

//============================================================================
// The context
//============================================================================

struct PlayerSummary {
    uint32_t awesomePoints;
    uint32_t legendaryItems;
    float mapProgress;
    uint32_t pvpGlory;
    uint32_t storyComplete;
    uint32_t tvtKills;
};

// The key hash of the player table over a GUID's 16 bytes.
uint32_t CharPlayerKeyHash(const Guid& guid);

struct PlayerKeyTraits {
    static uint32_t Hash(const Guid& key) { return CharPlayerKeyHash(key); }
    static bool Equal(const Guid& a, const Guid& b) { return !GuidNotEqual(a, b); }
};

class CContext final : public IProgressNotify, public IAchievementMgrNotify {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    CCharacter* CharacterFind(AgentId agentId) const;
    CCharacter* CharacterFindByAgent(Agent::IAgent* agent) const;
    CCharacter* CharacterFindAny(AgentId agentId) const;
    Agent::IAgent* GetControlledAgent() const;
    CCharacter* GetControlledCharacter() const;
    CPlayer* GetControlledPlayer() const { return m_controlledPlayer; }
    const PlayerSummary* GetPlayerSummary() const { return &m_summary; }
    bool IsDataReady() const { return (m_flags & CHAR_CONTEXT_FLAG_DATA_READY) != 0; }
    // Iterators start at 0.
    CCharacter* CharacterEnum(uint32_t* iterator) const;
    CPlayer* PlayerEnum(uint32_t* iterator) const;
    CPlayer* PlayerFindByGuid(const Guid& guid) const;
    CPlayer* FindPlayerByPortalUserId(const Guid& guid) const { return PlayerFindByGuid(guid); }
    CPlayer* PlayerFind(uint32_t playerId) const;
    void PrefRegister();
    void PrefUnregister();
    void DestroyAll();
    void SendClientReady();
    void AddNotify(IContextNotify* notify);
    void RemoveNotify(IContextNotify* notify);
    void RegisterNotify(IContextNotify* notify) { AddNotify(notify); }
    void UnregisterNotify(IContextNotify* notify) { RemoveNotify(notify); }
    bool IsRegistered(const IContextNotify* notify) const;
    void SetSyncProvider(ISyncProvider* provider) { m_syncProvider = provider; }
    void ClearSyncProvider(ISyncProvider* provider);
    ISyncProvider* GetSyncProvider() const { return m_syncProvider; }

    // Registers the character factory with the calling thread's agent
    // world for agent type 0 (done at construction when one exists).
    void AttachAgentWorld();

    // For the message handlers and the player records. Creators return
    // null (logged) for ids that are taken or out of range.
    CCharacter* CharacterCreate(Agent::IAgent* agent);
    void CharacterDestroy(CCharacter* character);
    CCharacter* CharacterFindByAgentAny(Agent::IAgent* agent) const;
    CPlayer* PlayerCreate(uint32_t playerId, const wchar* name, const Guid& guid);
    void PlayerDestroy(CPlayer* player);
    void SetControlledCharacter(CCharacter* character);
    void SetControlledPlayer(CPlayer* player);
    void OnCharacterListComplete();
    void UpdatePlayerSummary(const CProgressEntry* changed);

    // The preference observer's part (the preference context calls these
    // through its adapter).
    void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile);
    void PrefSave(uint32_t location, NPackFile::CPackFile* packFile);
    void PrefSaved(const void* data, uint32_t bytes);

    // The notifiers of the module-wide server messages and of characters.
    void CharacterLoaded(const void* data, uint32_t bytes);
    void NotifyKarmaPurchaseResult(uint32_t result);
    void NotifyPing(const CharPing* pings, uint32_t count, uint32_t value, uint32_t flag);
    void NotifyPingStroke(uint32_t strokeId, uint32_t count, const CharStrokePoint* points, uint32_t value,
                          uint32_t fifth);
    void NotifyServerValue(float value);
    void NotifyOpenWindow(uint32_t window);
    void NotifyServerNoticePoi(const uint32_t* values, uint32_t poiDataId, uint32_t value, const wchar* text);
    void NotifyServerNotice(const uint32_t* values);
    void NotifyCharacterCreated(CCharacter* character);
    void NotifyCharacterDeath(CCharacter* character);

    CCombatLog* GetCombatLog() { return &m_combatLog; }

    // IProgressNotify
    void OnProgressChanged(const CProgressEntry* entry) override { UpdatePlayerSummary(entry); }
    // IAchievementMgrNotify
    void OnAchievementPointsChanged(uint32_t, uint32_t, uint32_t) override { UpdatePlayerSummary(nullptr); }

private:
    class CAgentFactory final : public Agent::IAgentFactoryNotify {
    public:
        explicit CAgentFactory(CContext* context) : m_context(context) {}
        Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* creationBehavior) override;

    private:
        CContext* m_context;
    };

    TFArray<CCharacter*> m_characterArray;
    TFArray<CPlayer*> m_playerArray;
    CCharacter* m_controlledCharacter = nullptr;
    CPlayer* m_controlledPlayer = nullptr;
    CCombatLog m_combatLog;
    uint32_t m_flags = 0;
    TTagList<IContextNotify> m_notifier;
    PlayerSummary m_summary{};
    ISyncProvider* m_syncProvider = nullptr;
    CAgentFactory m_factory{this};
    TDictionary<Guid, CPlayer*, PlayerKeyTraits> m_playerKeys;
};

}  // namespace CharClient

// The character module's context of the calling thread: the one installed
// by CharClientContextSet, else the one in slot 13 of the thread's prop
// context, else the process's own.
CharClient::CContext* CharClientContext();
// Slot 13's create and destroy functions, registered at start-up; destroy
// first destroys every character and player.
void* CharClientCreate();
void CharClientDestroy(void* context);
// Installs a context (null: the process's own again).
void CharClientContextSet(CharClient::CContext* context);
