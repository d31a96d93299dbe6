#pragma once
// The character module's host in the running game: its preference observer
// goes to the preference context, the player summary's delayed save is the
// account location's, a player's party relation is the portal model's, the
// controlled character's facing turns the world view's camera, the player
// records' chat lines and megaphone cool-down go to the chat module, a
// guild id names the guild module's guild and the map layout is the map
// layout module's.

#include "Game/Char/CharClient.h"
#include "Game/Pref/Pref.h"

#include <unordered_map>

namespace MarkerClient {
class IMarker;
}

namespace View {

class CCharHost final : public CharClient::ICharHost {
public:
    CCharHost() = default;
    ~CCharHost() override;
    CCharHost(const CCharHost&) = delete;
    CCharHost& operator=(const CCharHost&) = delete;

    void PrefRegister(CharClient::CContext* context) override;
    void PrefUnregister(CharClient::CContext* context) override;
    void SaveAccountPrefs(uint32_t delayMs) override;
    // The account's hint-status bits arrived or were cleared.
    void RefreshHints() override;
    // The server raises a tip.
    void NotifyHint(uint32_t hintId) override;
    uint32_t PartyRelation(const CharClient::CPlayer* player) override;
    bool IsInClientParty(const CharClient::CPlayer* player) override;
    // On the large-scale PvP maps, the name of the owned character's team.
    const wchar* TeamLabel(const CharClient::CPlayer* player) override;
    // The characters' client markers go to the marker module.
    bool HasMarker(AgentId agentId, uint32_t kind) override;
    void AddMarker(AgentId agentId, uint32_t kind, uint32_t value) override;
    void RemoveMarker(AgentId agentId, uint32_t kind) override;
    void RemoveAgentMarkers(AgentId agentId) override;
    // Waypoints make client markers of their kind; with an owning quest the
    // kind is the configuration key of the quest marker's definition.
    uint32_t CreateMapMarker(const float position[3], uint32_t kind, const Content::IContentDef* owner) override;
    void FreeMapMarker(uint32_t marker) override;
    // The controlled player's quest route is the map layout's: the old
    // route goes, and a redirector on another floor than the controlled
    // character's gets the floor changers that lead there; one that no
    // route reaches gets display flag 0x10.
    void RefreshQuestFloorRoute(uint32_t redirectorMarker, const float position[3]) override;
    static constexpr uint32_t QUEST_REDIRECTOR_NO_ROUTE = 0x10;
    void SetCameraHeading(float yaw) override;
    void FaceAgent(Agent::IAgent* agent) override;
    bool GetCameraDirection(Vec3* direction) override;
    bool GetCameraDistance(float distance[2]) override;
    void SetCameraDistance(const float distance[2]) override;
    void AddChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) override;
    uint32_t GetPrefValue(uint32_t value) override;
    void SetPrefValue(uint32_t value, uint32_t bits) override;
    bool IsPvpMap() override;
    bool IsPvpEquipmentLocked() override;
    bool IsInPvpGame() override;
    bool GetPrefFlag(uint32_t flag) override;
    uint32_t GetMapType() override;
    uint32_t GetMapFlags() override;
    // The gadget module's gadget behind a gadget or attack-target agent.
    bool DescribeGadget(Agent::IAgent* agent, CharClient::CharGadgetFacts* out) override;
    const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) override;
    void EnterViewState(const float position[3], float value) override;
    void LeaveViewState() override;
    void SetCameraDef(const Content::IContentDef* camera) override;
    void ShowOnWorldMap(uint32_t first, uint32_t second) override;
    void OnMegaphoneCooldownChanged() override;
    void AnnounceCalledTarget(const CharClient::CPlayer* player, AgentId target) override;
    void PostDebugLine(const wchar* codedText) override;
    const void* FindGuild(const Guid& guildId) override;
    // The map layout module's records.
    const Content::CMapLayoutMap* FindLayoutMap(const Content::IContentDef* mapDef) override;
    void ForEachLayoutMap(bool world, void (*fn)(void* context, const Content::CMapLayoutMap* map),
                          void* context) override;
    // The forge module's rules: the four items fill the entry's ingredients.
    bool ForgeAccepts(const Content::IContentDef* entry, const Content::IContentDef* const* items) override;

    // The server's preloads go to the preload module; a species' model file
    // loads with these flags.
    void PreloadComposite(const uint64_t values[3], bool add) override;
    // The server's cinematic request readies the scene holder ahead of the
    // play message.
    void PlayCinematic(uint32_t cinematicId, uint32_t flags) override;
    void PreloadModel(const Content::IContentDef* species, bool add) override;
    static constexpr uint32_t PRELOAD_SPECIES_MODEL_FLAGS = 0x8D;

    bool IsPrefRegistered() const { return m_prefs.context != nullptr; }

private:
    // The character context's observer part, registered while the game runs.
    class CPrefs final : public IPrefNotify {
    public:
        void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) override;
        void PrefSave(uint32_t location, NPackFile::CPackFile* packFile) override;
        void PrefSaved(const void* bytes, uint32_t byteCount) override;

        CharClient::CContext* context = nullptr;
    };

    CPrefs m_prefs;
    // The map markers made for the character module, by handle.
    std::unordered_map<uint32_t, MarkerClient::IMarker*> m_mapMarkers;
    uint32_t m_lastMapMarker = 0;
};

}  // namespace View

// The host the view installs while it runs.
View::CCharHost* ViewCharHost();
