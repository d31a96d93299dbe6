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
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Services/TagList/TagList.h"

namespace NPackFile {
class CPackFile;
}

namespace CharCommon {
struct AbilityAnimationRecord;
}

namespace Content {
struct CMapLayoutMap;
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
constexpr uint32_t CHAR_MAP_TYPE_NONE = 0xFFFFFFFFu;
// The map type on which pets can be charmed.
constexpr uint32_t CHAR_MAP_TYPE_PET_CHARMING = 12;
// The map flag that sets every monster's flag 13.
constexpr uint32_t CHAR_MAP_FLAG_FLAG13 = 1u << 1;

// The fields of a notice that both notice messages carry.
struct CharNotice {
    uint32_t first;
    uint32_t second;
    uint32_t third;
    const wchar* text;
    const uint32_t* words;
    uint32_t wordCount;
};

class IContextNotify {
public:
    virtual void OnCharacterCreated(CCharacter* character) { (void)character; }
    virtual void OnCharacterDeath(CCharacter* character) { (void)character; }
    virtual void OnCharacterDestroyed(CCharacter* character) { (void)character; }
    // The controlled character's stored preference bytes (data, size).
    virtual void OnCharacterPrefsReceived(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
    }
    virtual void OnControlledCharacterChanged(CCharacter* previous) { (void)previous; }
    virtual void OnControlledPlayerChanged(CPlayer* previous) { (void)previous; }
    virtual void OnKarmaPurchaseResult(uint32_t flag) { (void)flag; }
    virtual void OnPlayerCreated(CPlayer* player) { (void)player; }
    virtual void OnPlayerDestroyed(CPlayer* player) { (void)player; }
    virtual void OnDataReady() {}
    virtual void OnSelectionStatus(uint32_t a, uint32_t b, uint32_t c) {
        (void)a;
        (void)b;
        (void)c;
    }
    virtual void OnPing(const CharPing* pings, uint32_t count, uint32_t value, uint32_t single) {
        (void)pings;
        (void)count;
        (void)value;
        (void)single;
    }
    // A drawn stroke: the first dword, the byte, the points with their
    // count, the last dword.
    virtual void OnPingStroke(uint32_t first, uint32_t second, const CharStrokePoint* points, uint32_t count,
                              uint32_t last) {
        (void)first, (void)second, (void)points, (void)count, (void)last;
    }
    virtual void OnServerValue(float value) { (void)value; }
    virtual void OnServerOpenWindow1() {}
    virtual void OnServerOpenWindow2() {}
    virtual void OnServerOpenWindow3() {}
    virtual void OnServerOpenWindow4() {}
    virtual void OnServerOpenWindow5() {}
    virtual void OnServerOpenWindow6() {}
    // A notice: the first dword, the text, the third dword, the second
    // dword and the words with their count; the long form adds two dwords
    // and a second text.
    virtual void OnServerNoticePoi(const CharNotice& notice, uint32_t fourth, uint32_t fifth, const wchar* text2) {
        (void)notice, (void)fourth, (void)fifth, (void)text2;
    }
    virtual void OnServerNotice(const CharNotice& notice) { (void)notice; }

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

// What the module reads of the gadget behind a gadget's or an attack
// target's agent.
struct CharGadgetFacts {
    AgentId agentId;          // the gadget's own agent
    uint32_t attitude;        // toward the controlled character, 0 to 3
    bool gatherableResource;  // a resource node of a gather type below 3
    wchar name[128] = {};     // its name (coded or literal), terminated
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
    // Whether the player is a member of the local user's party channel.
    virtual bool IsInClientParty(const CPlayer* player) {
        (void)player;
        return false;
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
    // The local movement turns the controlled character toward the agent.
    virtual void FaceAgent(Agent::IAgent* agent) { (void)agent; }
    // The direction the camera looks in; false without a camera.
    virtual bool GetCameraDirection(Vec3* direction) {
        (void)direction;
        return false;
    }
    // The gadget behind a gadget agent or an attack target's agent; false
    // when there is none.
    virtual bool DescribeGadget(Agent::IAgent* agent, CharGadgetFacts* out) {
        (void)agent, (void)out;
        return false;
    }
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
    // Whether the PvP module has a game under way.
    virtual bool IsInPvpGame() { return false; }
    // A preference flag of the preference store.
    virtual bool GetPrefFlag(uint32_t flag) {
        (void)flag;
        return false;
    }
    // The current map's type; CHAR_MAP_TYPE_NONE without a map.
    virtual uint32_t GetMapType() { return CHAR_MAP_TYPE_NONE; }
    // The current map definition's flags; 0 without a map.
    virtual uint32_t GetMapFlags() { return 0; }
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
    // The server's requests to the view and the world modules, which the
    // running game's host passes on: the view state at a position and its
    // end; the world view's camera definition (null drops it); a cinematic;
    // a preload of a composite (three values) or of a species' model, added
    // or removed; a hint value; two values for the world map.
    virtual void EnterViewState(const float position[3], float value) { (void)position, (void)value; }
    virtual void LeaveViewState() {}
    virtual void SetCameraDef(const Content::IContentDef* camera) { (void)camera; }
    virtual void PlayCinematic(uint32_t cinematicId, uint32_t flags) { (void)cinematicId, (void)flags; }
    virtual void PreloadComposite(const uint64_t values[3], bool add) { (void)values, (void)add; }
    virtual void PreloadModel(const Content::IContentDef* species, bool add) { (void)species, (void)add; }
    virtual void NotifyHint(uint32_t value) { (void)value; }
    virtual void ShowOnWorldMap(uint32_t first, uint32_t second) { (void)first, (void)second; }

    // What the player records need of higher modules; the built-in host
    // does nothing (or answers "none"). The game's host passes on the chat
    // and guild calls; the hint refresh and the team label have no module
    // operation to go to yet.
    // The chat module: the megaphone cool-down changed; a called target is
    // announced to the player's party.
    virtual void OnMegaphoneCooldownChanged() {}
    virtual void AnnounceCalledTarget(const CPlayer* player, AgentId target) {
        (void)player;
        (void)target;
    }
    // The chat module shows a debug line (coded text).
    virtual void PostDebugLine(const wchar* codedText) { (void)codedText; }
    // The hint module re-evaluates its hints.
    virtual void RefreshHints() {}
    // The guild module's guild of a guild id.
    virtual const void* FindGuild(const Guid& guildId) {
        (void)guildId;
        return nullptr;
    }
    // The team-versus-team team label of a player without a name on such
    // maps; null elsewhere.
    virtual const wchar* TeamLabel(const CPlayer* player) {
        (void)player;
        return nullptr;
    }
    // The marker module: a map marker at a position (for waypoints the
    // marker type, for quests the configuration key of its marker
    // definition, with the owning content), and its release; 0 is none.
    virtual uint32_t CreateMapMarker(const float position[3], uint32_t kind, const Content::IContentDef* owner) {
        (void)position;
        (void)kind;
        (void)owner;
        return 0;
    }
    virtual void FreeMapMarker(uint32_t marker) { (void)marker; }
    // The map layout's floor route to the quest redirector marker.
    virtual void RefreshQuestFloorRoute(uint32_t redirectorMarker, const float position[3]) {
        (void)redirectorMarker;
        (void)position;
    }
    // The map layout: the record of a map definition (null when no layout
    // places the map), and each map of the current continent or, with world
    // set, of every continent; a map on several floors comes once per floor.
    virtual const Content::CMapLayoutMap* FindLayoutMap(const Content::IContentDef* mapDef) {
        (void)mapDef;
        return nullptr;
    }
    virtual void ForEachLayoutMap(bool world, void (*fn)(void* context, const Content::CMapLayoutMap* map),
                                  void* context) {
        (void)world, (void)fn, (void)context;
    }
    // The item module's forge rules: whether the entry takes the four items.
    virtual bool ForgeAccepts(const Content::IContentDef* entry, const Content::IContentDef* const* items) {
        (void)entry;
        (void)items;
        return false;
    }
};

ICharHost* CharHost();
// Installs a host (null: the built-in one again).
void CharSetHost(ICharHost* host);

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
    void OnDataReady();
    void UpdatePlayerSummary(const CProgress* changed);

    // The preference observer's part (the preference context calls these
    // through its adapter).
    void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile);
    void PrefSave(uint32_t location, NPackFile::CPackFile* packFile);
    void PrefSaved(const void* data, uint32_t bytes);

    // The notifiers of the module-wide server messages and of characters.
    void CharacterLoaded(const void* data, uint32_t bytes);
    void NotifyKarmaPurchaseResult(uint32_t result);
    void NotifyPing(const CharPing* pings, uint32_t count, uint32_t value, uint32_t flag);
    void NotifyPingStroke(uint32_t first, uint32_t second, const CharStrokePoint* points, uint32_t count,
                          uint32_t fifth);
    void NotifyServerValue(float value);
    void NotifyOpenWindow(uint32_t window);
    void NotifyServerNoticePoi(const CharNotice& notice, uint32_t fourth, uint32_t fifth, const wchar* text2);
    void NotifyServerNotice(const CharNotice& notice);
    void NotifyCharacterCreated(CCharacter* character);
    void NotifyCharacterDeath(CCharacter* character);

    CCombatLog* GetCombatLog() { return &m_combatLog; }

    // IProgressNotify
    void OnProgressChanged(const CProgress* progress) override { UpdatePlayerSummary(progress); }
    // IAchievementMgrNotify
    void OnPointsChanged(uint32_t, uint32_t, uint32_t) override { UpdatePlayerSummary(nullptr); }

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
    CCombatLog m_combatLog{this};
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
