/*
 * Declares the objects behind the guild interfaces and how they own each other. The context
 * listens to the portal, keeps one guild per group id and at most one bank session, and calls the
 * guilds to apply what arrives. A guild holds its emblem, influence and roster by value; these
 * keep a raw pointer back to it and report changes through its Notify. Server updates use methods
 * on the concrete classes that the client interfaces do not have. Portal objects and content
 * definitions are held by plain pointers and are not owned here.
 */
#pragma once
// The guild module's own objects: the context, its guilds with their
// emblem, roster, influence and history, and the bank session.

#include "Core/Collections/Array.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/Guild/GuildAppData.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Guild/GuildCommon.h"
#include "Game/Portal/PortalModel.h"
#include "Services/TagList/TagList.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ItemClient {
class IItem;
}

namespace GuildClient {

class CContext;
class CGuild;

// Used together with GuidEqual as the policies of the context's guild map, so two ids that compare
// equal must also give the same hash.
struct GuidHash {
    size_t operator()(const Guid& id) const;
};
struct GuidEqual {
    bool operator()(const Guid& a, const Guid& b) const;
};

bool GuidIsZero(const Guid& id);

// Holds pointers to resolved content definitions, whereas Set takes their raw numbers. Before
// anything is set there is no emblem and all the definition pointers are null.
class CEmblem final : public IEmblem {
public:
    explicit CEmblem(CGuild* guild) : m_guild(guild) {}
    const Content::CEmblemImage* GetBackground() const override;
    const Content::CColorDef* const* GetColors() const override;
    uint32_t GetFlags() const override;
    const Content::CEmblemImage* GetForeground() const override;
    bool HasEmblem() const override { return m_hasEmblem; }
    void Set(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags);

private:
    CGuild* m_guild;
    const Content::CEmblemImage* m_background = nullptr;
    // Has the same length as the colors array that Set takes, so the two must change together.
    const Content::CColorDef* m_colors[3] = {};
    const Content::CEmblemImage* m_foreground = nullptr;
    bool m_hasEmblem = false;
    uint32_t m_emblemFlags = 0;
};

// Pairs one portal role with the guild data parsed for it. The base is written with its namespace
// because it shares this class's name. The overridden Update, Delete, Move and SetPermission are
// the client's requests, while ApplyAppData brings in data from outside.
class CRole final : public IRole, public GuildCommon::CRole {
public:
    CRole(CGuild* guild, PortalClient::IRole* portalRole) : m_guild(guild), m_portalRole(portalRole) {}
    bool CanEdit() const override;
    bool CanSetPermission(uint32_t permission) const override;
    uint32_t GetIcon() const override { return m_icon; }
    const wchar* GetRoleName() const override;
    PortalClient::IRole* GetPortalRole() const override { return m_portalRole; }
    bool HasPermission(uint32_t permission) const override;
    void Delete() override;
    void Update(const wchar* name, uint32_t icon) override;
    void SetPermission(uint32_t permissionDataId, bool enabled) override;
    void Move(uint32_t newRank, bool shift) override;
    // A mask with bit key set for each key that changed.
    uint32_t ApplyAppData(const void* entry, uint32_t bytes);

private:
    bool IsFullMembership() const;
    bool PlayerOutranks(const IRole* playerRole) const;
    CGuild* m_guild;
    // Not owned, and also the key under which the roster stores this object, so the entry must not
    // outlive the portal's role.
    PortalClient::IRole* m_portalRole;
};

// Maps portal roles to this module's roles. Clients get the lookups and CreateRole; the add,
// remove and change calls that keep the map in step are found only on this class.
class CRoster final : public IRoster {
public:
    explicit CRoster(CGuild* guild) : m_guild(guild) {}
    bool CanCreateRoles() const override;
    IRole* FindRole(const PortalClient::IRole* portalRole) override;
    const IRole* FindRole(const PortalClient::IRole* portalRole) const override;
    void CreateRole(const wchar* name, uint32_t icon) override;
    void AddRole(PortalClient::IGroup* group, PortalClient::IRole* role);
    void RemoveRole(PortalClient::IGroup* group, PortalClient::IRole* role);
    void ApplyRoleAppData(PortalClient::IRole* role, const void* entry, uint32_t bytes);
    void RoleChanged(PortalClient::IRole* role);
    // Destroys the role objects, so any IRole pointer handed out earlier is dangling after this
    // call.
    void Clear() { m_roles.clear(); }

private:
    CRole* Find(const PortalClient::IRole* role) const;
    CGuild* m_guild;
    // Keyed by address and without order, so rank order has to come from the roles themselves. The
    // unique_ptr keeps a role's address fixed when the table grows.
    std::unordered_map<const PortalClient::IRole*, std::unique_ptr<CRole>> m_roles;
};

// Admin 0x1, EditRank 0x4, StartingRole 0x10; 256 for a permission that is
// not a portal role flag.
uint32_t GuildPermissionToRoleFlag(uint32_t permission);

// Renumbers the group's roles: pending roles and the leader stay out,
// skip is left out, moved takes newRank (shift: others at or above it move
// down one); the rest get dense ranks from 2 in rank order.
void GuildRenumberRoles(PortalClient::IGroup* group, const PortalClient::IRole* skip,
                        const PortalClient::IRole* moved, uint32_t newRank, bool shift);

// One entry of the build queue, either waiting or counting down. CInfluence creates it on the
// first report of its id and updates the same object from then on, so a client's pointer stays
// good until the item leaves the queue.
class CUpgradeQueued final : public IUpgradeQueued {
public:
    // Starts out as waiting; QueueItem calls SetSeconds right afterwards to start the countdown if
    // there is one.
    CUpgradeQueued(uint32_t uniqueId, const Content::CGuildUpgradeDef* upgradeDef)
        : m_uniqueId(uniqueId), m_upgradeDef(upgradeDef) {}
    uint32_t GetUniqueId() const override { return m_uniqueId; }
    uint32_t GetRemainingMs() const override;
    bool IsRunning() const override { return m_running; }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void SetSeconds(uint32_t seconds);

private:
    // A time on the TimeGetMs clock, with meaning only while m_running is true.
    uint32_t m_endTime = 0;
    bool m_running = false;
    // Below 32, as QueueItem checks, because it is used as a bit number in m_updatedQueueItems.
    uint32_t m_uniqueId;
    const Content::CGuildUpgradeDef* m_upgradeDef;
};

class CInfluence;

// Is its own timer: Restart schedules it, and OnTimer asks the parent to remove it, which destroys
// it. Expiry therefore needs no polling, but code in the timer callback must not use the object
// after telling the parent.
class CActiveUpgrade final : public IActiveUpgrade, public Agent::CAgentTimer {
public:
    CActiveUpgrade(CInfluence* parent, const Content::CGuildUpgradeDef* upgradeDef)
        : m_parent(parent), m_upgradeDef(upgradeDef) {}
    // Without this a timer still pending could fire on a destroyed object.
    ~CActiveUpgrade() override { Cancel(); }
    uint32_t GetRemainingMs() const override;
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    void OnTimer() override;
    // Serves both the first start and every later update of the time.
    void Restart(uint32_t seconds);

private:
    // The parent owns this object through its map and so outlives it.
    CInfluence* m_parent;
    const Content::CGuildUpgradeDef* m_upgradeDef;
};

// Gets its count from the parsed entry and its definition from a separate lookup by data id.
// ApplyIndexedAppData sets both together, before it tells the listeners.
class CTechInventoryItem final : public ITechInventoryItem, public GuildCommon::CTechInventoryEntry {
public:
    uint32_t GetTechCount() const override { return GetValue(); }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
    const Content::CGuildUpgradeDef* m_upgradeDef = nullptr;
};

// Answers clients from the state that the update methods below maintain. The queue has its own
// protocol: QueueBegin, one QueueItem per item, then QueueEnd. Items not named in between are
// removed at the end, so a partial list must not be sent this way.
class CInfluence final : public IInfluence {
public:
    explicit CInfluence(CGuild* guild) : m_guild(guild) {}
    ~CInfluence();
    IActiveUpgrade* EnumActiveUpgrades(uint32_t* index) const override;
    IUpgradeQueued* EnumQueue(uint32_t* index) const override;
    ITechInventoryItem* EnumTechInventory(uint32_t* index) const override;
    uint32_t GetServerValue() const override { return m_serverValue; }
    int64_t GetInfluenceAvailable() const override { return m_influence.GetValue(); }
    // During a queue update this still includes items that QueueEnd is about to drop.
    uint32_t GetQueueCount() const override { return static_cast<uint32_t>(m_queue.size()); }
    uint32_t GetResearchLevel(uint32_t category) const override;
    uint32_t GetTechItemCount(const Content::CGuildUpgradeDef* upgradeDef) const override;
    // Adds both places: two owned and one queued give 3.
    uint32_t GetOwnedAndQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const override;
    uint32_t GetQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const override;
    bool MeetsPrerequisites(const Content::CGuildUpgradeDef* upgradeDef) const override;
    IActiveUpgrade* FindActiveUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const override;
    ITechInventoryItem* FindTechItem(const Content::CGuildUpgradeDef* upgradeDef) const override;

    // Handles plain keys, of which just the available influence matters here; keys with an index
    // go to the next method.
    void ApplyAppData(uint32_t key, const char* value);
    void ApplyIndexedAppData(uint32_t key, uint32_t index, const char* value);
    // Forgets which ids were reported. If QueueEnd follows with no items in between, the whole
    // queue is removed.
    void QueueBegin() { m_updatedQueueItems = 0; }
    void QueueItem(uint32_t uniqueId, uint32_t queueIndex, const Content::CGuildUpgradeDef* upgradeDef,
                   uint32_t seconds);
    void QueueEnd();
    void SetActiveUpgrade(const Content::CGuildUpgradeDef* upgradeDef, uint32_t seconds);
    void SetServerValue(uint32_t value) { m_serverValue = value; }
    // Meant for the upgrade's own timer; the object passed in is destroyed before this returns.
    void ExpireActiveUpgrade(CActiveUpgrade* upgrade);

private:
    // The position is kept beside the upgrade, so sorting moves small pairs while each upgrade
    // object stays at its address.
    struct QueueEntry {
        uint32_t queueIndex;
        std::unique_ptr<CUpgradeQueued> upgrade;
    };
    CGuild* m_guild;
    // Bit n is set once the item with unique id n was reported in the current update. It catches
    // repeats and tells QueueEnd what to keep; after ids 0 and 3 it is 9.
    uint32_t m_updatedQueueItems = 0;
    // Keyed by the upgrade's data id, so an upgrade can be active once at a time. Enumeration by
    // position relies on the map's fixed order.
    std::map<uint32_t, std::unique_ptr<CActiveUpgrade>> m_activeUpgrades;
    uint32_t m_serverValue = 0;
    GuildCommon::CInfluenceEntry m_influence;
    std::vector<QueueEntry> m_queue;
    // Keyed by the index as it arrived, which may lie beyond the known categories;
    // GetResearchLevel answers 0 for those.
    std::map<uint32_t, std::unique_ptr<GuildCommon::CUpgradeResearchLevel>> m_researchLevels;
    // Keyed by data id. An entry can exist with a count of 0, so finding one does not prove that
    // the guild owns the item.
    std::map<uint32_t, std::unique_ptr<CTechInventoryItem>> m_techInventory;
};

class CGuildHistoryListEvent;

// One guild as clients see it, known by its group id. It passes incoming data to the part
// concerned and is the single point through which those parts reach the listeners, so every
// notification carries the guild as its first argument.
class CGuild final : public IGuild {
public:
    CGuild(CContext* context, const Guid& groupId);
    // Has no body here because m_history holds a type that is only declared at this point, and
    // deleting it needs the full definition.
    ~CGuild();
    // The emblem, influence and roster point back at this object; a copy would carry pointers to
    // the old guild. Deleting the copy also rules out moving.
    CGuild(const CGuild&) = delete;
    CGuild& operator=(const CGuild&) = delete;

    PortalClient::IGroup* GetGroup() override;
    const PortalClient::IGroup* GetGroup() const override;
    const Guid& GetGroupId() const override { return m_groupId; }
    IGuildHistoryListEvent* GetHistoryEvent(uint32_t* index, uint32_t type) const override;
    IGuildHistoryListEvent* GetHistoryEvent(uint32_t* index) const override;
    const wchar* GetName() const override;
    const wchar* GetTag() const override;
    const wchar* GetMotd() const override;
    PortalClient::IUser* GetLeader() const override;
    uint32_t GetMemberCount() const override;
    const Guid* GetMotdAuthorId() const override { return &m_motd.GetAuthorId(); }
    void AddNotify(IGuildNotify* notify) override;
    void RemoveNotify(IGuildNotify* notify) override;
    bool CanActivateTechItem(const ITechInventoryItem* techItem) const override;
    bool CanBoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) const override;
    bool CanEditActiveUpgrades() const override;
    bool CanEditQueuedUpgrades() const override;
    bool CanQueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const override;
    bool CanSetMotd() const override;
    void ActivateTechItem(const ITechInventoryItem* techItem) override;
    void BoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) override;
    void SetEmblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) override;
    void QueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) override;
    void ReorderUpgradeQueue(const UpgradeQueueOrder* order, uint32_t count) override;
    void SetMotd(const wchar* text) override;
    IInfluence* GetInfluence() override { return &m_influence; }
    const IInfluence* GetInfluence() const override { return &m_influence; }
    IEmblem* GetEmblem() override { return &m_emblem; }
    const IEmblem* GetEmblem() const override { return &m_emblem; }
    IRoster* GetRoster() override { return &m_roster; }
    const IRoster* GetRoster() const override { return &m_roster; }
    void AddEventListRefs(uint32_t count, const uint32_t* listIds) override;
    void ReleaseEventListRefs(uint32_t count, const uint32_t* listIds) override;
    void Watch(uint32_t watchFlags) override;
    void Unwatch(uint32_t watchFlags) override;

    // Called by the context.
    void ApplyAppData(uint32_t key, const char* value);
    void ApplyIndexedAppData(uint32_t key, uint32_t index, const char* value);
    void ApplyEmblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags);
    void SetTag(const wchar* text);
    void MergeHistory(const GuildEventListData& list);
    // Gives the module the concrete class with its update methods, where GetInfluence offers
    // clients the interface. Roster below does the same.
    CInfluence* Influence() { return &m_influence; }
    CRoster* Roster() { return &m_roster; }
    CContext* Context() const { return m_context; }

    template <typename F, typename... A>
    void Notify(F func, A&&... args) {
        // The arguments are passed as they are and not forwarded, since each listener must get the
        // same values and the first could otherwise move them away.
        m_notifier.ForEach(func, static_cast<IGuild*>(this), args...);
    }

private:
    CContext* m_context;
    GuildCommon::CMotdAppData m_motd;
    // The constructor gets a guild that is still being built, so it may store the pointer but not
    // use it; the same goes for the influence and the roster.
    CEmblem m_emblem{this};
    std::vector<std::unique_ptr<CGuildHistoryListEvent>> m_history;
    Guid m_groupId;
    std::u16string m_tag;
    // Members are destroyed in reverse order, so m_notifier is already gone when ~CInfluence runs.
    // That destructor must not notify.
    CInfluence m_influence{this};
    TTagList<IGuildNotify> m_notifier;
    CRoster m_roster{this};
};

struct BankItem {
    const Content::CItemDef* itemDef;
    uint32_t quantity;
};

// The contents of one bag as last reported. Items sit in a map, so empty slots take no entry.
struct BankBag {
    const Content::CGuildUpgradeBankBag* guildUpgradeBankBag;
    // 64 bits wide, while the wallet's GetCoins gives 32, so an amount on its way to the character
    // needs a range check before it is narrowed.
    uint64_t coins = 0;
    std::map<uint32_t, BankItem> items;
    std::u16string note;
};

// A flat record for all kinds of bank event, with public fields so that whoever builds it can fill
// them directly. The getters give the neutral fields their roles: value1 and value2 are bag slots
// and value32 is coins. A field the event does not use stays 0.
class CBankEvent final : public IBankEvent {
public:
    uint32_t GetTime() const override { return time; }
    uint32_t GetType() const override { return type; }
    const Guid* GetUserId() const override { return &userId; }
    uint32_t GetBagSlotIndex() const override { return value1; }
    uint32_t GetSecondBagSlotIndex() const override { return value2; }
    void GetEventItem(const Content::CItemDef** itemDef, uint32_t* itemQuantity) const override;
    uint32_t GetCoins() const override { return value32; }

    uint32_t time = 0;
    uint32_t type = 0;
    Guid userId{};
    uint32_t value1 = 0;
    // Kept as an id; GetEventItem is the call that hands out a definition.
    uint32_t itemDataId = 0;
    uint32_t itemQuantity = 0;
    uint32_t value2 = 0;
    uint32_t value32 = 0;
};

// What the bank asks of the controlled character; a test installs its own.
class IBankWallet {
public:
    virtual bool HasInventory() const = 0;
    virtual uint32_t GetCoins() const = 0;
    virtual const ItemClient::IItem* GetItemAt(uint32_t locationType, uint32_t slot) const = 0;

protected:
    // Protected, so nobody can delete a wallet through this interface; whoever installs one keeps
    // ownership.
    ~IBankWallet() = default;
};
IBankWallet* GuildBankWallet();
void GuildBankWalletSet(IBankWallet* wallet);

// The bank as seen during one session. Its bags, items, coins, notes and events are filled by the
// server updates further down, and the const queries read that state. The context owns the
// session, so a client must not keep the pointer after the session has ended.
class CBankSession final : public IBankSession {
public:
    explicit CBankSession(CContext* context) : m_context(context) {}
    ~CBankSession();
    bool EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const override;
    bool EnumBagItems(uint32_t bagSlot, uint32_t* enumIndex, uint32_t* itemSlotIndex) const override;
    IBankEvent* EnumEvents(uint32_t* enumIndex) const override;
    uint64_t GetBagCoins(uint32_t bagSlot) const override;
    const Content::CGuildUpgradeBankBag* GetBagUpgrade(uint32_t bagSlot) const override;
    const Content::CItemDef* GetBagItemDef(uint32_t bagSlot, uint32_t itemSlot) const override;
    uint32_t GetBagItemQuantity(uint32_t bagSlot, uint32_t itemSlot) const override;
    const wchar* GetBagNote(uint32_t bagSlot) const override;
    bool CanDepositToBag(uint32_t bagSlot) const override;
    bool CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                         uint32_t destinationBagSlotIndex) const override;
    bool CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                        uint32_t destinationItemSlotIndex) const override;
    bool CanWithdrawFromBag(uint32_t bagSlot) const override;
    bool CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                          uint32_t destinationCurrencyType) const override;
    bool CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationLocationType,
                         uint32_t destinationSlotIndex) const override;
    bool CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationBagSlotIndex,
                      uint32_t destinationItemSlotIndex) const override;
    // The five transfers take the same arguments as their Can queries, so a caller can ask first
    // and then pass the same values on.
    void DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) override;
    void DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                     uint32_t destinationItemSlotIndex) override;
    void WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) override;
    void WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationLocationType,
                      uint32_t destinationSlotIndex) override;
    void SetBagNote(uint32_t bagSlot, const wchar* note) override;
    void SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationBagSlotIndex,
                   uint32_t destinationItemSlotIndex) override;
    void End() override;
    void AddNotify(IBankSessionNotify* notify) override;
    void RemoveNotify(IBankSessionNotify* notify) override;

    bool IsFinalized() const { return m_isFinalized; }
    // Server updates; false (logged) when the update does not fit the session.
    bool AddBag(uint32_t bagSlot, const Content::CGuildUpgradeDef* bagUpgradeDef);
    bool SetBagCoins(uint32_t bagSlot, uint64_t coins);
    bool SetBagItem(uint32_t bagSlot, uint32_t itemSlot, const Content::CItemDef* itemDef, uint32_t quantity);
    bool SetBagNoteText(uint32_t bagSlot, const wchar* text);
    // Takes ownership of the event, so the caller's pointer is empty afterwards.
    void AddEvent(std::unique_ptr<CBankEvent> event);
    void Finalize();

private:
    // The two overloads let the const queries read a bag and the server updates change it.
    const BankBag* FindBag(uint32_t bagSlot) const;
    BankBag* FindBag(uint32_t bagSlot);
    bool HasBagPermission(const BankBag* bag, bool deposit) const;
    // Sorts newest first and trims to the limit; whether kept survived.
    bool SortAndTrim(const CBankEvent* kept);

    CContext* m_context;
    // Keyed by bag slot. Map nodes do not move, so a bag pointer from FindBag survives the adding
    // of other bags.
    std::map<uint32_t, BankBag> m_bags;
    bool m_isFinalized = false;
    TTagList<IBankSessionNotify> m_notifier;
    // Events are owned here and old ones are trimmed away, so a pointer from EnumEvents is good
    // only until an event is added or the session ends.
    std::vector<std::unique_ptr<CBankEvent>> m_events;
};

// The module's root object. It is a listener of the portal twice over, for the portal as a whole
// and for a group, and turns those events into calls on the guild concerned. It also numbers
// requests and holds guild creations that wait for their role names.
class CContext final : public IContext, public PortalClient::IContextNotify, public PortalClient::IGroupNotify {
public:
    CContext() = default;
    ~CContext() override;
    // Guilds and the bank session keep a raw pointer to this object, so it must stay at one
    // address.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void Init() override;
    void Shutdown() override;
    void OnConnect() override {}
    void EndBankSession() override;
    // The namespace is needed: the portal base class brings its own IContextNotify into this
    // scope, and the short name would mean that one.
    void AddNotify(GuildClient::IContextNotify* notify) override;
    void RemoveNotify(GuildClient::IContextNotify* notify) override;
    bool HasPermission(uint32_t permission) const override;
    const IGuild* GetPlayerGuild() const override;
    IGuild* GetPlayerGuild() override;
    IRole* GetPlayerRole() const override;
    const IGuild* FindGuild(const Guid& groupId) const override;
    IGuild* FindGuild(const Guid& groupId) override;
    const IGuild* GetGuildOfPlayer(const CharClient::CPlayer* player) const override;
    IGuild* GetGuildOfPlayer(const CharClient::CPlayer* player) override;
    IBankSession* GetBankSession() const override;
    uint32_t CreateGuild(const wchar* name, const wchar* tag) override;

    // PortalClient::IGroupNotify
    void OnGroupAppData(PortalClient::IGroup* group, const void* keyData, uint32_t keyBytes) override;
    void OnGroupAdd(PortalClient::IGroup* group) override;
    void OnGroupRemove(PortalClient::IGroup* group) override;
    void OnGroupEventList(PortalClient::IGroup* group, const void* listData, uint32_t listBytes) override;
    void OnGroupInfoComplete(PortalClient::IGroup* group) override;
    void OnGroupRoleAdd(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupMemberAdd(PortalClient::IGroup* group, PortalClient::IUser* user) override;

    // PortalClient::IContextNotify
    void OnReset() override;
    void OnClientGuildChange(const void* guild) override;
    void OnRoleAppData(PortalClient::IRole* role, const void* keyData, uint32_t keyBytes) override;
    void OnRoleFlagsChange(PortalClient::IRole* role, uint32_t oldFlags) override;

    // For the guilds, the bank and the message handlers.
    PortalClient::IContext* Portal() const { return m_portalCli; }
    // Returns the number before raising it, so the first id is 0; 0 is a real request and cannot
    // stand for none.
    uint32_t NextRequestId() { return m_requestCounter++; }
    CGuild* GuildGetOrCreate(const Guid& groupId);
    bool GuildRemove(const Guid& groupId);
    CGuild* Find(const Guid& groupId) const;
    Guid GuildIdOfPlayer(const CharClient::CPlayer* player) const;
    bool BankSessionBegin();
    bool BankSessionEnd();
    // Null when no session is active. Returns the concrete class, whose update methods
    // IBankSession lacks.
    CBankSession* ActiveBankSession() const { return m_clientActiveBankSession.get(); }
    void BankSessionFinalized(CBankSession* session);
    void NotifyRequestResult(uint32_t requestId, const uint8_t* result);
    // Completion of one decoded default role name; false when no creation
    // waits for it (the decode's request is then the caller's to free).
    bool RoleNameDecoded(uint32_t requestId, uint32_t roleIndex, const wchar* text, bool fromDecode = false);
    uint32_t PendingCreationCount() const { return static_cast<uint32_t>(m_pendingCreations.size()); }

private:
    // A guild creation that cannot be completed until its three default role names are decoded.
    // The request id links each finished decode to its creation, since several can wait at once.
    struct PendingCreation {
        uint32_t requestId;
        std::u16string roleNames[3];
        // A separate flag, because an empty name would look the same as one that has not arrived.
        bool roleArrived[3] = {};
        // The decodes still running.
        void* decodes[3] = {};
        // Name and tag are copied, so the pointers given to CreateGuild need not last until the
        // decodes finish.
        std::u16string name;
        std::u16string tag;
    };
    PendingCreation* FindCreation(uint32_t requestId);
    void CancelDecodes(PendingCreation* creation);
    bool IsGuildGroup(const PortalClient::IGroup* group) const;
    void ReleaseWatchedGroup();
    void WatchGroup(PortalClient::IGroup* group);

    // Declared first and therefore destroyed last, after the guilds and the notifier. Anything
    // that ending a session needs from those has to happen before the members are torn down.
    std::unique_ptr<CBankSession> m_clientActiveBankSession;
    // Only one group is watched at a time, and it is not owned; null means none.
    PortalClient::IGroup* m_watchedGroup = nullptr;
    // Owning through unique_ptr keeps each guild's address fixed when the table grows, which the
    // guild's parts with their back pointers rely on.
    std::unordered_map<Guid, std::unique_ptr<CGuild>, GuidHash, GuidEqual> m_guilds;
    TTagList<GuildClient::IContextNotify> m_notifier;
    PortalClient::IContext* m_portalCli = nullptr;
    uint32_t m_requestCounter = 0;
    // Stored by value, so a PendingCreation pointer is stale once another creation is added or
    // removed.
    std::vector<PendingCreation> m_pendingCreations;
};

// The module's context of the thread's module table, or null.
CContext* GuildContextFromSlot();
// The portal model the context follows: the installed one, else slot 40's.
PortalClient::IContext* GuildPortal();
void GuildPortalSet(PortalClient::IContext* portal);

// Sends one packed message on the game connection; nothing without one.
void GuildSend(const void* msg, uint32_t bytes);
// Whether a text fits a string field of that many characters.
bool GuildTextFits(const wchar* text, uint32_t maxChars);

// Field limits of the guild's messages, in characters.
constexpr uint32_t GUILD_NAME_MAX_CHARS = 32;
constexpr uint32_t GUILD_TAG_MAX_CHARS = 6;
constexpr uint32_t GUILD_ROLE_NAME_MAX_CHARS = 16;
constexpr uint32_t GUILD_MOTD_MAX_CHARS = 256;
// Matches the arrays of length 3 in PendingCreation, which are written with a plain number and
// must change along with it.
constexpr uint32_t ROLE_DEFAULTS = 3;

}  // namespace GuildClient
