/*
 * Declares the interfaces through which callers read and change guild state, and the accessor that
 * hands out their root object. A caller gets the context from GuildClientContext, asks it for a
 * guild or bank session, and goes on from the guild to its influence, emblem and roster. Requests
 * mostly return nothing; changes come back through the notify interfaces, which observers join
 * with AddNotify and leave with RemoveNotify. Objects are passed as raw pointers that callers
 * borrow, and several callbacks mark the last moment such a pointer may be used. The accessor
 * checks a process-wide override before the module table, so an installed override hides the real
 * context.
 */
#pragma once
// The guild module as other modules and widgets see it: the context of
// module slot 27, its guilds (one per portal group of the guild type), their
// emblems, rosters, influence and history, and the guild bank session.
// The context, guild, emblem, roster, role and influence operations have
// bodies that answer nothing, so a stand-in overrides only what it needs.
// Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

namespace Content {
// Forward declarations are enough here because these records are passed by pointer alone. Code
// that reads their fields must include their definitions itself.
struct CColorDef;
struct CEmblemImage;
struct CGuildUpgradeBankBag;
struct CGuildUpgradeDef;
struct CItemDef;
}  // namespace Content

namespace PortalClient {
class IGroup;
// Not the same type as GuildClient::IRole, declared further down. Inside namespace GuildClient a
// plain IRole means the guild's role, so the portal's role has to be written with its namespace,
// as GetPortalRole and FindRole do.
class IRole;
class IUser;
}  // namespace PortalClient

namespace CharClient {
class CPlayer;
}

namespace GuildClient {

// Values of GuildPermissionDef's Permission field.
enum EGuildPermission : uint32_t {
    // Zero is a real permission here, not an empty value: a zero-initialised variable asks about
    // ADMIN. Code that needs "no permission" must set GUILD_PERMISSION_NONE, which is 14.
    GUILD_PERMISSION_ADMIN = 0,
    GUILD_PERMISSION_CHAT_MEMBER_READ = 1,
    GUILD_PERMISSION_CHAT_MEMBER_TALK = 2,
    GUILD_PERMISSION_CHAT_OFFICER_READ = 3,
    GUILD_PERMISSION_CHAT_OFFICER_TALK = 4,
    GUILD_PERMISSION_DEPOSIT_STASH = 5,
    GUILD_PERMISSION_DEPOSIT_TROVE = 6,
    GUILD_PERMISSION_DISPLAY_EMBLEM = 7,
    GUILD_PERMISSION_DISPLAY_GUILD_TAG = 8,
    GUILD_PERMISSION_EDIT_UPGRADE = 9,
    GUILD_PERMISSION_EDIT_EMBLEM = 10,
    GUILD_PERMISSION_UPGRADE_QUEUE = 11,
    GUILD_PERMISSION_EDIT_MOTD = 12,
    GUILD_PERMISSION_EDIT_RANK = 13,
    // Sits in the middle of the range, so a loop from 0 up to GUILD_PERMISSIONS passes through it
    // and has to skip it if it wants real permissions.
    GUILD_PERMISSION_NONE = 14,
    GUILD_PERMISSION_STARTING_ROLE = 15,
    GUILD_PERMISSION_UPGRADE_ACTIVATE = 16,
    GUILD_PERMISSION_WITHDRAW_STASH = 17,
    GUILD_PERMISSION_WITHDRAW_TROVE = 18,
    // One past the last value, 18, so it serves as an array size or loop bound and is not itself a
    // permission. A new value has to go in before it and raise it.
    GUILD_PERMISSIONS = 19,
};

// The watch flags the guild module follows a group with.
constexpr uint32_t GUILD_WATCH_FLAGS = 6;
constexpr uint32_t GUILD_UPGRADES_MAX_QUEUED_ITEMS = 10;
constexpr uint32_t GUILD_CATEGORY_TYPES = 4;
constexpr uint32_t GUILD_INFLUENCE_ACTIVITY_TYPES = 10;
constexpr uint32_t GUILD_BANK_BAG_SLOTS = 20;
constexpr uint32_t BANK_BAG_NOTE_MAX_LENGTH = 75;

// Type 0 is a bank bag, so a zeroed type field cannot be told from a real one.
enum EGuildUpgradeType : uint32_t {
    GUILD_UPGRADE_TYPE_BANK_BAG = 0,
    GUILD_UPGRADE_TYPE_BOOST = 1,
    GUILD_UPGRADE_TYPE_CONSUMABLE = 2,
    GUILD_UPGRADE_TYPE_QUEUE = 3,
    GUILD_UPGRADE_TYPE_QUEUE_OUTSOURCE = 4,
    GUILD_UPGRADE_TYPE_RESEARCH_LEVEL = 5,
    GUILD_UPGRADE_TYPE_UNLOCK = 6,
};

// Declared ahead because the notify interfaces and IRoster name these types before their
// definitions.
class IGuild;
class IRole;
class IBankSession;
class IBankEvent;
class IGuildHistoryListEvent;

// One {queue id, queue index} pair of an upgrade-queue reorder.
struct UpgradeQueueOrder {
    uint32_t queueId;
    uint32_t queueIndex;
};

// Views of an emblem's parts. The defaults return null for the images and for the colour array
// itself, so test GetColors before reading entries 0 to 2.
class IEmblem {
public:
    virtual const Content::CEmblemImage* GetBackground() const { return nullptr; }
    // The three colour records.
    virtual const Content::CColorDef* const* GetColors() const { return nullptr; }
    virtual uint32_t GetFlags() const { return 0; }
    virtual const Content::CEmblemImage* GetForeground() const { return nullptr; }
    virtual bool HasEmblem() const { return false; }

protected:
    ~IEmblem() = default;
};

// An upgrade that is running out. The destructor is protected and not virtual, here and in most
// interfaces below, so a holder of the pointer cannot delete it; the implementing side ends its
// life. OnActiveUpgradeExpired is the last point at which the pointer may be used.
class IActiveUpgrade {
public:
    // An unsigned 32-bit millisecond count holds at most 4294967295, about 49.7 days. Subtracting
    // more elapsed time than remains wraps to a huge value, so compare before subtracting.
    virtual uint32_t GetRemainingMs() const { return 0; }
    virtual const Content::CGuildUpgradeDef* GetUpgradeDef() const { return nullptr; }

protected:
    ~IActiveUpgrade() = default;
};

// Carries its own id besides the definition, because one definition can stand in the queue several
// times, as GetQueuedCount's numeric answer shows. The pointer ends with OnUpgradeDequeued, so
// keep the id if the entry must be recognised later.
class IUpgradeQueued {
public:
    virtual uint32_t GetUniqueId() const { return 0; }
    virtual uint32_t GetRemainingMs() const { return 0; }
    virtual bool IsRunning() const { return false; }
    virtual const Content::CGuildUpgradeDef* GetUpgradeDef() const { return nullptr; }

protected:
    ~IUpgradeQueued() = default;
};

class ITechInventoryItem {
public:
    virtual uint32_t GetTechCount() const { return 0; }
    virtual const Content::CGuildUpgradeDef* GetUpgradeDef() const { return nullptr; }

protected:
    ~ITechInventoryItem() = default;
};

// Enumerations take an index that the caller sets to 0; each call returns
// the next entry and moves the index past it; null ends.
class IInfluence {
public:
    virtual IActiveUpgrade* EnumActiveUpgrades(uint32_t* index) const {
        (void)index;
        return nullptr;
    }
    virtual IUpgradeQueued* EnumQueue(uint32_t* index) const {
        (void)index;
        return nullptr;
    }
    virtual ITechInventoryItem* EnumTechInventory(uint32_t* index) const {
        (void)index;
        return nullptr;
    }
    // The value of the server's influence message 0x255.
    virtual uint32_t GetServerValue() const { return 0; }
    // Signed and 64 bits wide, like the previous value given to OnInfluenceChanged, so the change
    // can be had by subtraction without narrowing: 500 now and 800 before gives -300.
    virtual int64_t GetInfluenceAvailable() const { return 0; }
    virtual uint32_t GetQueueCount() const { return 0; }
    virtual uint32_t GetResearchLevel(uint32_t category) const {
        (void)category;
        return 0;
    }
    virtual uint32_t GetTechItemCount(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return 0;
    }
    virtual uint32_t GetOwnedAndQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return 0;
    }
    virtual uint32_t GetQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return 0;
    }
    virtual bool MeetsPrerequisites(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return false;
    }
    virtual IActiveUpgrade* FindActiveUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return nullptr;
    }
    virtual ITechInventoryItem* FindTechItem(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return nullptr;
    }

protected:
    ~IInfluence() = default;
};

// A guild role laid over a portal role. Unlike most interfaces here it has a public virtual
// destructor, so deleting through an IRole pointer compiles and runs the derived destructor; that
// right belongs to whoever owns the role, not to callers that got it from a roster or the context.
class IRole {
public:
    virtual bool CanEdit() const { return false; }
    virtual bool CanSetPermission(uint32_t permission) const {
        (void)permission;
        return false;
    }
    virtual uint32_t GetIcon() const { return 0; }
    virtual const wchar* GetRoleName() const { return nullptr; }
    virtual PortalClient::IRole* GetPortalRole() const { return nullptr; }
    virtual bool HasPermission(uint32_t permission) const {
        (void)permission;
        return false;
    }
    // Asks for the role's removal and is separate from the C++ delete operator. Treat the pointer
    // as possibly gone afterwards and look the role up again with FindRole.
    virtual void Delete() {}
    virtual void Update(const wchar* name, uint32_t icon) {
        (void)name;
        (void)icon;
    }
    // The parameter is named as a data id, whereas HasPermission and CanSetPermission take a
    // permission. EGuildPermission holds values of a field inside the permission record, so do not
    // assume that one number fits both.
    virtual void SetPermission(uint32_t permissionDataId, bool enabled) {
        (void)permissionDataId;
        (void)enabled;
    }
    virtual void Move(uint32_t newRank, bool shift) {
        (void)newRank;
        (void)shift;
    }
    virtual ~IRole() = default;
};

class IRoster {
public:
    virtual bool CanCreateRoles() const { return false; }
    virtual IRole* FindRole(const PortalClient::IRole* portalRole) {
        (void)portalRole;
        return nullptr;
    }
    virtual const IRole* FindRole(const PortalClient::IRole* portalRole) const {
        (void)portalRole;
        return nullptr;
    }
    virtual void CreateRole(const wchar* name, uint32_t icon) {
        (void)name;
        (void)icon;
    }

protected:
    ~IRoster() = default;
};

// Every slot gets the guild first.
class IGuildNotify {
public:
    // Handlers have empty bodies, so an observer overrides just the events it needs. Mark those
    // overrides with override: a signature that differs slightly would otherwise compile as a new
    // function and never be called.
    virtual void OnActiveUpgradeAdded(IGuild* guild, IActiveUpgrade* upgrade) { (void)guild, (void)upgrade; }
    // The upgrade is deleted after the call.
    virtual void OnActiveUpgradeExpired(IGuild* guild, IActiveUpgrade* upgrade) { (void)guild, (void)upgrade; }
    virtual void OnGuildEmblemChanged(IGuild* guild) { (void)guild; }
    virtual void OnHistoryEventAdded(IGuild* guild, IGuildHistoryListEvent* event) { (void)guild, (void)event; }
    virtual void OnHistoryChanged(IGuild* guild) { (void)guild; }
    // Passes the old amount; the new one has to be read from the guild's influence object.
    virtual void OnInfluenceChanged(IGuild* guild, int64_t previous) { (void)guild, (void)previous; }
    virtual void OnMotdChanged(IGuild* guild) { (void)guild; }
    virtual void OnResearchLevelChanged(IGuild* guild, uint32_t category, uint32_t previousLevel) {
        (void)guild, (void)category, (void)previousLevel;
    }
    virtual void OnRoleIconChanged(IGuild* guild, IRole* role) { (void)guild, (void)role; }
    virtual void OnRoleChanged(IGuild* guild, IRole* role) { (void)guild, (void)role; }
    virtual void OnTagChanged(IGuild* guild) { (void)guild; }
    virtual void OnTechItemAdded(IGuild* guild, ITechInventoryItem* item) { (void)guild, (void)item; }
    // Gets the definition rather than an inventory item, unlike the added and changed events. A
    // handler that tracks items by pointer therefore has to find its own entry by definition.
    virtual void OnTechItemRemoved(IGuild* guild, const Content::CGuildUpgradeDef* upgradeDef) {
        (void)guild, (void)upgradeDef;
    }
    // Gives the earlier count beside the item, so a handler can tell growth from use: a previous
    // count of 3 with GetTechCount now 2 means one fewer.
    virtual void OnTechItemChanged(IGuild* guild, ITechInventoryItem* item, uint32_t previousCount) {
        (void)guild, (void)item, (void)previousCount;
    }
    virtual void OnUpgradeQueued(IGuild* guild, IUpgradeQueued* upgrade) { (void)guild, (void)upgrade; }
    // The upgrade is deleted after the call.
    virtual void OnUpgradeDequeued(IGuild* guild, IUpgradeQueued* upgrade) { (void)guild, (void)upgrade; }
    virtual void OnQueuedUpgradeChanged(IGuild* guild, IUpgradeQueued* upgrade) { (void)guild, (void)upgrade; }
    // The guild goes away after the call.
    virtual void OnGuildDestroyed(IGuild* guild) { (void)guild; }

protected:
    ~IGuildNotify() = default;
};

// One guild as callers see it. The getters for influence, emblem and roster may return null, so
// test each step of a chain such as guild, influence, queue before going on.
class IGuild {
public:
    virtual PortalClient::IGroup* GetGroup() { return nullptr; }
    virtual const PortalClient::IGroup* GetGroup() const { return nullptr; }
    // Returns a reference, so it cannot answer null as its neighbours do. The function-local
    // static gives that reference an object that outlives the call; returning a temporary Guid
    // instead would leave it dangling.
    virtual const Guid& GetGroupId() const {
        static const Guid s_none{};
        return s_none;
    }
    // The next history event of the type, from the index on.
    virtual IGuildHistoryListEvent* GetHistoryEvent(uint32_t* index, uint32_t type) const {
        (void)index, (void)type;
        return nullptr;
    }
    virtual IGuildHistoryListEvent* GetHistoryEvent(uint32_t* index) const {
        (void)index;
        return nullptr;
    }
    // Coded texts; null when there is nothing to show.
    virtual const wchar* GetName() const { return nullptr; }
    virtual const wchar* GetTag() const { return nullptr; }
    virtual const wchar* GetMotd() const { return nullptr; }
    virtual PortalClient::IUser* GetLeader() const { return nullptr; }
    virtual uint32_t GetMemberCount() const { return 0; }
    virtual const Guid* GetMotdAuthorId() const { return nullptr; }
    // The observer is passed as a raw pointer, and its protected destructor means the guild cannot
    // delete it. An observer should call RemoveNotify before it is destroyed.
    virtual void AddNotify(IGuildNotify* notify) { (void)notify; }
    virtual void RemoveNotify(IGuildNotify* notify) { (void)notify; }
    virtual bool CanActivateTechItem(const ITechInventoryItem* techItem) const {
        (void)techItem;
        return false;
    }
    virtual bool CanBoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) const {
        (void)queuedUpgrade;
        return false;
    }
    virtual bool CanEditActiveUpgrades() const { return false; }
    virtual bool CanEditQueuedUpgrades() const { return false; }
    virtual bool CanQueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const {
        (void)upgradeDef;
        return false;
    }
    virtual bool CanSetMotd() const { return false; }
    virtual void ActivateTechItem(const ITechInventoryItem* techItem) { (void)techItem; }
    virtual void BoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) { (void)queuedUpgrade; }
    // The array length in the parameter is not enforced, since colors is really a pointer. The
    // caller must supply three readable values; a shorter array compiles just the same.
    virtual void SetEmblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) {
        (void)background, (void)foreground, (void)colors, (void)flags;
    }
    virtual void QueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) { (void)upgradeDef; }
    // The array and its length travel separately. Moving queue id 7 to index 0 and id 9 to index 1
    // takes the pairs {7, 0} and {9, 1} with a count of 2.
    virtual void ReorderUpgradeQueue(const UpgradeQueueOrder* order, uint32_t count) { (void)order, (void)count; }
    virtual void SetMotd(const wchar* text) { (void)text; }
    virtual IInfluence* GetInfluence() { return nullptr; }
    virtual const IInfluence* GetInfluence() const { return nullptr; }
    virtual IEmblem* GetEmblem() { return nullptr; }
    virtual const IEmblem* GetEmblem() const { return nullptr; }
    virtual IRoster* GetRoster() { return nullptr; }
    virtual const IRoster* GetRoster() const { return nullptr; }
    // Takes the count before the array. ReleaseEventListRefs has the same form, so a caller can
    // give back exactly the ids it took; keep the list until then, so that the two calls match.
    virtual void AddEventListRefs(uint32_t count, const uint32_t* listIds) { (void)count, (void)listIds; }
    virtual void ReleaseEventListRefs(uint32_t count, const uint32_t* listIds) { (void)count, (void)listIds; }
    // Unwatch takes the same kind of mask. Pass it the flags that were given to Watch, so that no
    // bit is left on: 6 covers the bits 2 and 4.
    virtual void Watch(uint32_t watchFlags) { (void)watchFlags; }
    virtual void Unwatch(uint32_t watchFlags) { (void)watchFlags; }

protected:
    ~IGuild() = default;
};

// History events and their payloads.
struct InfluenceCombinedEntry {
    // The count is unsigned and the amount signed. Mixing them in one expression turns the amount
    // unsigned: -20 compared with a count of 3 becomes 4294967276 and looks larger. Cast to a
    // signed 64-bit type first.
    uint32_t activityType;
    uint32_t count;
    int32_t amount;
};

class IGuildHistoryListEventInfluenceCombined {
public:
    virtual const InfluenceCombinedEntry* EnumEntries(uint32_t* index) const = 0;
    virtual int32_t GetAmountSum() const = 0;
    virtual uint32_t GetCountSum() const = 0;

protected:
    ~IGuildHistoryListEventInfluenceCombined() = default;
};

class IGuildHistoryListEventInfluenceSingle {
public:
    virtual uint32_t GetActivityType() const = 0;
    virtual uint32_t GetValue1() const = 0;
    virtual uint32_t GetValue2() const = 0;
    virtual uint32_t GetIdCount() const = 0;
    virtual const Guid* EnumIds(uint32_t* index) const = 0;

protected:
    ~IGuildHistoryListEventInfluenceSingle() = default;
};

class IGuildHistoryListEventMotd {
public:
    virtual const Guid* GetAuthorId() const = 0;
    // Coded text.
    virtual const wchar* GetText() const = 0;

protected:
    ~IGuildHistoryListEventMotd() = default;
};

class IGuildHistoryListEventUpgrade {
public:
    virtual uint32_t GetUnsignedValue() const = 0;
    virtual int32_t GetSignedValue() const = 0;
    virtual const Guid* GetId() const = 0;
    virtual const Content::CGuildUpgradeDef* GetUpgradeDef() const = 0;

protected:
    ~IGuildHistoryListEventUpgrade() = default;
};

// The payload is reached through four getters that return pointers to separate interfaces; test
// the pointer before use. To turn the event time into Unix time add 978307200, the seconds from
// 1970 to 2001, and do the sum in 64 bits, since it can pass the 32-bit limit.
class IGuildHistoryListEvent {
public:
    // Seconds since 2001-01-01 00:00 UTC.
    virtual uint32_t GetEventTime() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const = 0;
    virtual const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const = 0;
    virtual const IGuildHistoryListEventMotd* GetMotdEvent() const = 0;
    virtual const IGuildHistoryListEventUpgrade* GetUpgrade() const = 0;

protected:
    ~IGuildHistoryListEvent() = default;
};

// One entry of the bank's log. GetSecondBagSlotIndex gives room for events that concern two bags,
// so read GetType before giving either slot a meaning.
class IBankEvent {
public:
    virtual uint32_t GetTime() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual const Guid* GetUserId() const = 0;
    virtual uint32_t GetBagSlotIndex() const = 0;
    virtual uint32_t GetSecondBagSlotIndex() const = 0;
    // The item's definition (null when unknown) and quantity.
    virtual void GetEventItem(const Content::CItemDef** itemDef, uint32_t* itemQuantity) const = 0;
    // Narrower than GetBagCoins, which is 64 bits wide. Add up several events in a 64-bit
    // variable, or a total past 4294967295 wraps.
    virtual uint32_t GetCoins() const = 0;

protected:
    ~IBankEvent() = default;
};

// Each slot gets the session first; slots 0 to 4 fire once it is finalised.
class IBankSessionNotify {
public:
    // Slot numbers follow the order of declaration: this is 0, the coins, item and note changes
    // are 1 to 3, OnEventAdded is 4 and OnSessionEnding is 5. Moving a function changes its number
    // and the rule stated above.
    virtual void OnBagAdded(IBankSession* session, uint32_t bagSlot) { (void)session, (void)bagSlot; }
    virtual void OnBagCoinsChanged(IBankSession* session, uint32_t bagSlot) { (void)session, (void)bagSlot; }
    virtual void OnBagItemChanged(IBankSession* session, uint32_t bagSlot, uint32_t itemSlot) {
        (void)session, (void)bagSlot, (void)itemSlot;
    }
    virtual void OnBagNoteChanged(IBankSession* session, uint32_t bagSlot) { (void)session, (void)bagSlot; }
    virtual void OnEventAdded(IBankSession* session, IBankEvent* event) { (void)session, (void)event; }
    // The session goes away after the call; observers leave in it.
    virtual void OnSessionEnding(IBankSession* session) { (void)session; }

protected:
    ~IBankSessionNotify() = default;
};

// An open guild bank session: enumeration and reading, permission queries, then the requests. Each
// Can function for coins or items takes the same arguments in the same order as the request it
// belongs to, so one set of values serves both.
class IBankSession {
public:
    // Returns whether there was an entry and writes the slot through the second pointer, because
    // bag slot 0 is a valid answer and could not also mark the end. Use the slot only after a true
    // result. EnumBagItems works the same way within one bag.
    virtual bool EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const = 0;
    virtual bool EnumBagItems(uint32_t bagSlot, uint32_t* enumIndex, uint32_t* itemSlotIndex) const = 0;
    virtual IBankEvent* EnumEvents(uint32_t* enumIndex) const = 0;
    virtual uint64_t GetBagCoins(uint32_t bagSlot) const = 0;
    virtual const Content::CGuildUpgradeBankBag* GetBagUpgrade(uint32_t bagSlot) const = 0;
    virtual const Content::CItemDef* GetBagItemDef(uint32_t bagSlot, uint32_t itemSlot) const = 0;
    virtual uint32_t GetBagItemQuantity(uint32_t bagSlot, uint32_t itemSlot) const = 0;
    // The note, or "..." when there is none.
    virtual const wchar* GetBagNote(uint32_t bagSlot) const = 0;
    virtual bool CanDepositToBag(uint32_t bagSlot) const = 0;
    virtual bool CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                                 uint32_t destinationBagSlotIndex) const = 0;
    virtual bool CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                                uint32_t destinationItemSlotIndex) const = 0;
    virtual bool CanWithdrawFromBag(uint32_t bagSlot) const = 0;
    virtual bool CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                                  uint32_t destinationCurrencyType) const = 0;
    virtual bool CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                 uint32_t destinationLocationType, uint32_t destinationSlotIndex) const = 0;
    virtual bool CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                              uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const = 0;
    // Gives no result. An observer learns of the new state from OnBagCoinsChanged, and should not
    // change its own totals on the strength of the call alone.
    virtual void DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) = 0;
    virtual void DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                             uint32_t destinationItemSlotIndex) = 0;
    virtual void WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) = 0;
    virtual void WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                              uint32_t destinationLocationType, uint32_t destinationSlotIndex) = 0;
    // GetBagNote answers "..." for a bag without a note. Writing that text back unchanged would
    // store it as a real note, so an editor has to treat it as empty first.
    // BANK_BAG_NOTE_MAX_LENGTH gives the length limit, 75.
    virtual void SetBagNote(uint32_t bagSlot, const wchar* note) = 0;
    virtual void SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex, uint32_t destinationBagSlotIndex,
                           uint32_t destinationItemSlotIndex) = 0;
    virtual void End() = 0;
    virtual void AddNotify(IBankSessionNotify* notify) = 0;
    virtual void RemoveNotify(IBankSessionNotify* notify) = 0;

protected:
    ~IBankSession() = default;
};

// How a caller hears the outcome of requests made on the context. Keep the id that CreateGuild
// returns and compare it with requestId, since several observers can receive the same answer. Copy
// the result bytes if they are needed after the callback.
class IContextNotify {
public:
    // The point from which GetBankSession can be expected to return the session. Join the
    // session's own observer list here, and drop the pointer in OnSessionEnding.
    virtual void OnBankSessionReady(IBankSession* session) { (void)session; }
    // The 8 result bytes of the server's answer, unchanged.
    virtual void OnRequestResult(uint32_t requestId, const uint8_t* result) { (void)requestId, (void)result; }

protected:
    ~IContextNotify() = default;
};

// The root object of the guild module. Its public virtual destructor lets the module table's
// destroy function delete it through this type.
class IContext {
public:
    virtual ~IContext() = default;
    virtual void Init() {}
    virtual void Shutdown() {}
    virtual void OnConnect() {}
    virtual void EndBankSession() {}
    virtual void AddNotify(IContextNotify* notify) { (void)notify; }
    virtual void RemoveNotify(IContextNotify* notify) { (void)notify; }
    // Takes a plain number, to which an EGuildPermission value converts by itself. There is no
    // guild parameter, unlike IRole::HasPermission, which answers for one particular role.
    virtual bool HasPermission(uint32_t permission) const {
        (void)permission;
        return false;
    }
    // The controlled player's guild, or null.
    virtual const IGuild* GetPlayerGuild() const { return nullptr; }
    virtual IGuild* GetPlayerGuild() { return nullptr; }
    // The controlled player's role in that guild, or null.
    virtual IRole* GetPlayerRole() const { return nullptr; }
    virtual const IGuild* FindGuild(const Guid& groupId) const {
        (void)groupId;
        return nullptr;
    }
    virtual IGuild* FindGuild(const Guid& groupId) {
        (void)groupId;
        return nullptr;
    }
    // Null covers every case without a guild to show, so it is a normal answer and not an error.
    virtual const IGuild* GetGuildOfPlayer(const CharClient::CPlayer* player) const {
        (void)player;
        return nullptr;
    }
    virtual IGuild* GetGuildOfPlayer(const CharClient::CPlayer* player) {
        (void)player;
        return nullptr;
    }
    // The active bank session once finalised, else null.
    virtual IBankSession* GetBankSession() const { return nullptr; }
    // Starts a guild creation; the request id.
    virtual uint32_t CreateGuild(const wchar* name, const wchar* tag) {
        (void)name, (void)tag;
        return 0;
    }
};

// Test seam of GuildClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace GuildClient

// The guild context of the thread's module table (slot 27), or null.
inline GuildClient::IContext* GuildClientContext() {
    // Tested first, so an override works even on a thread without a module table. The variable is
    // inline and therefore shared by every source file that includes this header.
    if (GuildClient::s_contextOverride)
        return GuildClient::s_contextOverride;
    // The module table can be absent, in which case the result is null, as it is when slot 27 is
    // empty. Callers have to test for null in both cases.
    PropContext* prop = PropContextGet();
    // The slot holds an untyped pointer, and this cast adjusts nothing. What is stored there must
    // have been an IContext pointer when it became void*; storing a derived pointer with several
    // bases could give a wrong address.
    return prop ? static_cast<GuildClient::IContext*>(prop->slot[PROP_SLOT_GUILD_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void GuildClientContextSet(GuildClient::IContext* context) {
    // Stores the pointer and takes no ownership. Set it back to null before the installed context
    // is destroyed, or later lookups return a dangling pointer. The module table's slot is left
    // untouched.
    GuildClient::s_contextOverride = context;
}

// Slot 27's create and destroy functions (registered at start-up).
void* GuildClientContextCreate();
// Gets the context back as void*, so it must cast to the same type that the create function
// converted from before deleting.
void GuildClientContextDestroy(void* context);
