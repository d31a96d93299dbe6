#pragma once
// The client's record of one player: its name and ids, the characters it
// owns and controls, its guild, the server's flags and values, its title,
// called target and map waypoints, and its account-level managers.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharAchievement.h"
#include "Game/Char/CharBits.h"
#include "Game/Char/CharCollection.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharProgress.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharReward.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharTask.h"
#include "Game/Char/CharTraitMgr.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace CharClient {

class CCharacter;
class CInventory;
class ICharacter;
class CPlayer;

constexpr uint32_t PLAYER_FLAG_SERVER_0 = 1u << 0;
constexpr uint32_t PLAYER_FLAG_SERVER_2 = 1u << 2;
constexpr uint32_t PLAYER_FLAG_SERVER_3 = 1u << 3;
constexpr uint32_t PLAYER_FLAG_CONTROLLED = 1u << 4;
constexpr uint32_t PLAYER_FLAG_SERVER_5 = 1u << 5;
constexpr uint32_t PLAYER_NAME_UNITS = 32;
constexpr uint32_t PLAYER_TEXT_UNNAMED = 179817;

class IPlayerNotify {
public:
    virtual void OnBankTabCountChanged(CPlayer* player) { (void)player; }
    virtual void OnBankCoinsChanged(CPlayer* player) { (void)player; }
    virtual void OnCommerceBalanceChanged(CPlayer* player) { (void)player; }
    virtual void OnAccountCountersChanged(CPlayer* player) { (void)player; }
    virtual void OnServerFlag0Changed(CPlayer* player, bool value) {
        (void)player;
        (void)value;
    }
    virtual void OnPlayerDestroyed(CPlayer* player) { (void)player; }
    virtual void OnGuildChanged(CPlayer* player, const Guid* previous) {
        (void)player;
        (void)previous;
    }
    virtual void OnServerValue1Changed(CPlayer* player, uint32_t value) {
        (void)player;
        (void)value;
    }
    virtual void OnServerValue2Changed(CPlayer* player, uint32_t value) {
        (void)player;
        (void)value;
    }
    virtual void OnQuestMgrReported(CPlayer* player) { (void)player; }
    virtual void OnCalledTargetChanged(CPlayer* player, uint32_t playerId, AgentId target) {
        (void)player;
        (void)playerId;
        (void)target;
    }
    virtual void OnTitleChanged(CPlayer* player, uint32_t titleId) {
        (void)player;
        (void)titleId;
    }
    virtual void OnServerFlag5Changed(CPlayer* player, bool value) {
        (void)player;
        (void)value;
    }
    virtual void OnDialogRequested(CPlayer* player, uint32_t dialog) {
        (void)player;
        (void)dialog;
    }

protected:
    ~IPlayerNotify() = default;
};

class CPlayer final : public ICraftingOwner {
public:
    CPlayer(uint32_t playerId, const wchar* name, const Guid& userGuid);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    bool IsServerFlag2Set() const { return m_flags & PLAYER_FLAG_SERVER_2; }
    // Null while the character is not finalized.
    ICharacter* GetControlledCharacter() const;
    ICharacter* GetOwnedCharacter() const;
    // The owned character record, finalized or not; null without one.
    CCharacter* GetCharOwned() const { return m_charOwned; }
    // The name's coded text, or text 179817 (or the map's team label) for
    // a player without a name.
    const wchar* GetDisplayName() const;
    // The guild module's guild of the guild id; null without a guild.
    const void* GetGuild() const;
    const Guid* GetGuildGuid() const { return &m_guildId; }
    Agent::IAgent* GetCalledTarget() const { return m_calledTarget.Get(); }
    // Null when no name was ever set.
    const wchar* GetName() const { return m_name.empty() && !m_named ? nullptr : m_name.c_str(); }
    uint32_t GetServerValue1() const { return m_serverValue1; }
    uint32_t GetServerValue2() const { return m_serverValue2; }
    uint32_t GetPlayerId() const { return m_playerId; }
    const Guid* GetUserGuid() const { return &m_userGuid; }
    uint32_t GetTitle() const { return m_title; }
    bool IsServerFlag0Set() const { return m_flags & PLAYER_FLAG_SERVER_0; }
    bool IsControlled() const { return m_flags & PLAYER_FLAG_CONTROLLED; }
    bool IsServerFlag3Set() const { return m_flags & PLAYER_FLAG_SERVER_3; }
    bool IsQuestMgrReported() const { return m_quests.IsReported(); }
    bool IsServerFlag5Set() const { return m_flags & PLAYER_FLAG_SERVER_5; }

    CAccountMgr* GetAccountMgr() { return &m_account; }
    const CAccountMgr* GetAccountMgr() const { return &m_account; }
    CAchievementMgr* GetAchievementMgr() { return &m_achievements; }
    const CAchievementMgr* GetAchievementMgr() const { return &m_achievements; }
    CCollectionMgr* GetCollectionMgr() { return &m_collections; }
    const CCollectionMgr* GetCollectionMgr() const { return &m_collections; }
    CCraftingMgr* GetCraftingMgr() { return &m_crafting; }
    const CCraftingMgr* GetCraftingMgr() const { return &m_crafting; }
    CDyeMgr* GetDyeMgr() { return &m_dyes; }
    const CDyeMgr* GetDyeMgr() const { return &m_dyes; }
    CMadLibMgr* GetMadLibMgr() { return &m_madLibs; }
    const CMadLibMgr* GetMadLibMgr() const { return &m_madLibs; }
    CProgressMgr* GetProgressMgr() { return &m_progress; }
    const CProgressMgr* GetProgressMgr() const { return &m_progress; }
    CQuestMgr* GetQuestMgr();
    const CQuestMgr* GetQuestMgr() const;
    CRewardMgr* GetRewardMgr() { return &m_rewards; }
    const CRewardMgr* GetRewardMgr() const { return &m_rewards; }
    CSidekickMgr* GetSidekickMgr() { return &m_sidekick; }
    const CSidekickMgr* GetSidekickMgr() const { return &m_sidekick; }
    CSkillMgr* GetSkillMgr() { return &m_skills; }
    const CSkillMgr* GetSkillMgr() const { return &m_skills; }
    CSurveyMgr* GetSurveyMgr() { return &m_surveys; }
    const CSurveyMgr* GetSurveyMgr() const { return &m_surveys; }
    CTaskMgr* GetTaskMgr() { return &m_tasks; }
    const CTaskMgr* GetTaskMgr() const { return &m_tasks; }
    CTraitMgr* GetTraitMgr() { return &m_traits; }
    const CTraitMgr* GetTraitMgr() const { return &m_traits; }
    // The quest manager whether or not its state has arrived (the message
    // handlers fill it).
    CQuestMgr* GetQuestMgrForServer() { return &m_quests; }

    void CallTarget(AgentId target);
    void ClearWaypoints();
    void ClearWaypoint(uint32_t type);
    void SendPlayerCommand();
    void RegisterNotify(IPlayerNotify* notify);
    void UnregisterNotify(IPlayerNotify* notify);
    bool HasNotify(const IPlayerNotify* notify) const { return m_notify.Find(notify).IsValid(); }
    void ClearTitle();
    void SelectTitle(uint32_t titleId);
    void SetGuildGuid(const Guid& guid);
    void SetWaypoint(const float pos[2], uint32_t type);
    uint32_t GetWaypointMarker(uint32_t type) const { return type < PLAYER_WAYPOINT_TYPES ? m_waypoints[type] : 0; }
    void SendMapChangeRequest(uint32_t mapId, const float vec[4], float facing);
    void BuyItem(const Content::IContentDef* item, uint8_t currency, uint32_t count);
    void SendBossChoice(uint8_t bossId);
    void RequestDialog(uint32_t dialog);

    // The context's and the message handlers' operations. Those returning
    // bool give false (logged, nothing changed) when the server's ids do
    // not fit the record.
    // False (logged, nothing changed) for a name with text codes in it.
    bool SetName(const wchar* name);
    bool SetOwnedCharacter(AgentId agentId);
    bool SetControlledCharacter(AgentId agentId);
    // A finalized or controlled character of this player stands as its
    // owned character until the server names one (0x99), which then holds.
    void AdoptCharacter(CCharacter* character) {
        if (!m_charOwned)
            m_charOwned = character;
    }
    // Takes control of a character the caller already has.
    void TakeControl(CCharacter* character);
    void ForgetCharacter(const CCharacter* character);
    void SetServerFlags23(uint8_t bits);
    void SetServerFlag0(uint8_t value);
    void SetServerFlag5(uint8_t value);
    void SetServerValue1(uint8_t value);
    void SetServerValue2(uint8_t value);
    void SetTitle(uint32_t titleId);
    void SetCalledTarget(uint32_t playerId, AgentId target);
    void NotifyQuestMgrReported();
    void NotifyBankTabCountChanged();
    void NotifyBankCoinsChanged();
    void NotifyCommerceBalanceChanged();
    void NotifyAccountCountersChanged();
    // Fires OnPlayerDestroyed; the context then deletes the record.
    void NotifyDestroyed();

    // ICraftingOwner
    bool HasCharacter() const override { return m_charOwned != nullptr || m_charControlled != nullptr; }
    uint32_t CountHeld(const Content::IContentDef* item) const override;
    bool CanHold(const Content::IContentDef* item, uint32_t count) const override;
    bool IsControlledPlayer() const override { return IsControlled(); }
    uint32_t SelectedStationDiscipline() const override;
    void PostInventoryFull() override {}
    void PostRecipeLearned(const Content::CCraftingRecipeDef* recipe) override { (void)recipe; }
    uint32_t ShownDiscipline() const override;
    void SetShownDiscipline(uint32_t discipline) override;

private:
    const CInventory* CraftingInventory() const;

    CCharacter* m_charControlled = nullptr;
    CCharacter* m_charOwned = nullptr;
    // Whether the server named m_charOwned.
    bool m_ownedNamed = false;
    Guid m_guildId{};
    TRef<Agent::IAgent> m_calledTarget;
    std::u16string m_name;
    bool m_named = false;
    uint32_t m_serverValue1 = 0;
    uint32_t m_serverValue2 = 4;
    uint32_t m_playerId;
    Guid m_userGuid;
    uint32_t m_title = 0;
    uint32_t m_flags = 0;
    TTagList<IPlayerNotify> m_notify;
    uint32_t m_waypoints[PLAYER_WAYPOINT_TYPES] = {};
    CAchievementMgr m_achievements;
    CAccountMgr m_account;
    CCollectionMgr m_collections;
    CCraftingMgr m_crafting;
    CDyeMgr m_dyes;
    CMadLibMgr m_madLibs;
    CProgressMgr m_progress;
    CQuestMgr m_quests;
    CRewardMgr m_rewards;
    CSidekickMgr m_sidekick;
    CSkillMgr m_skills;
    CSurveyMgr m_surveys;
    CTaskMgr m_tasks;
    CTraitMgr m_traits;
};

}  // namespace CharClient
