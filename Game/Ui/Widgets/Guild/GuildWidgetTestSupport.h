/*
 * Fakes of the guild, portal and content interfaces answer from public fields that a test sets.
 * Requests such as queueing an upgrade or representing a guild are not carried out but appended as
 * text lines, so a test compares strings and plays the outcome itself through Notify, SetInfluence
 * or Finish. The lists hold borrowed pointers, so whatever a test puts in them must outlive its
 * use there. CFixture ties the parts together: SetUp installs the contexts and the controlled
 * player, and TearDown destroys the widgets while those are still in place.
 */
#pragma once
// Test support of the guild window's widgets: a guild, its influence and
// its queue made by hand and installed as the guild module's context; the
// controlled player; a content context that lists definitions by type; and
// the dialog manager's commands recorded.

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"
#include "Core/Common/PropContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GuildWidgetTest {

// A literal as coded text (the guild module's texts are coded).
inline std::u16string Lit(const char16_t* text) {
    // The literal travels as a string parameter of an encoded text id, so the result is coded text
    // and does not equal the plain characters. It is copied at once into an owned string; a null
    // from the encoder becomes an empty one.
    const wchar* coded = TextEncodeIdArgs(49787, {TextParamString(7, text)});
    return coded ? std::u16string(coded) : std::u16string();
}

// Content definitions by type, in the order added.
class CContent final : public Content::IContext {
public:
    // Construction makes this object the global content context, and destruction sets the context
    // to null rather than to an earlier one. Lifetimes of two such objects must therefore not
    // overlap.
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    // The global context holds this object's address, and the type lists point into its own
    // deques, so a copy would refer to the original's definitions.
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // Indexing the map creates an empty list for a type not seen before, so an unknown type counts
    // as 0.
    uint32_t Count(uint32_t type) override { return static_cast<uint32_t>(m_byType[type].size()); }
    // The caller starts its iterator at 0 and this method advances it. With two definitions the
    // calls return the first (iterator becomes 1), the second (2), then null with the iterator
    // left at 2.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        const std::vector<const Content::IContentDef*>& defs = m_byType[type];
        return *iterator < defs.size() ? defs[(*iterator)++] : nullptr;
    }
    // The id is compared with the one given to Add, kept in m_ids, and not read from the
    // definition. If two definitions of a type share an id, the one added first is found.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (const Content::IContentDef* def : m_byType[type])
            if (m_ids[def] == dataId)
                return def;
        return nullptr;
    }
    // Lookups by uid go to a loaded pool (the caller keeps it).
    const Content::IContentDef* FindByUidAnyType(uint32_t uid) override {
        // Definitions made with Upgrade, Permission or Add are not searched here; without a pool
        // every uid gives null.
        return m_pool ? m_pool->FindByUidAnyType(uid) : nullptr;
    }
    void UsePool(const Content::CPool* pool) { m_pool = pool; }

    // type: the upgrade type; category: its category type.
    Content::CGuildUpgradeDef* Upgrade(uint32_t dataId, uint32_t type, uint32_t category = 0, uint64_t buildMs = 600000,
                                       int32_t cost = 100, int32_t level = 0) {
        // The returned pointer lets a test change further fields later; the lists hold the same
        // object, so such changes show at once. The default build time of 600000 ms is ten
        // minutes.
        Content::CGuildUpgradeDef& def = m_upgrades.emplace_back();
        def.m_header.m_contentType = Content::CGuildUpgradeDef::TYPE;
        def.m_DataId = dataId;
        def.m_UpgradeType = type;
        def.m_CategoryType = category;
        def.m_BuildTime = buildMs;
        def.m_Cost = cost;
        def.m_UpgradeLevel = level;
        // The lists store the address of the embedded header, so the definition has to stay where
        // it is for the life of this object.
        Add(Content::CGuildUpgradeDef::TYPE, dataId, &def.m_header);
        return &def;
    }
    // The sort key is only stored. Iterate still yields the order of adding, so permissions added
    // out of order show whether the caller sorts them.
    Content::CGuildPermissionDef* Permission(uint32_t dataId, uint32_t permission, int32_t sortKey) {
        Content::CGuildPermissionDef& def = m_permissions.emplace_back();
        def.m_header.m_contentType = Content::CGuildPermissionDef::TYPE;
        def.m_DataId = dataId;
        def.m_Permission = permission;
        def.m_SortKey = sortKey;
        Add(Content::CGuildPermissionDef::TYPE, dataId, &def.m_header);
        return &def;
    }
    // Takes no ownership: def must stay alive as long as this context is used. Adding the same
    // pointer twice lists it twice, and the later data id replaces the earlier one in m_ids.
    void Add(uint32_t type, uint32_t dataId, const Content::IContentDef* def) {
        m_byType[type].push_back(def);
        m_ids[def] = dataId;
    }

private:
    std::map<uint32_t, std::vector<const Content::IContentDef*>> m_byType;
    // Side table from definition to data id, shared by all types because the key is the
    // definition's address.
    std::map<const Content::IContentDef*, uint32_t> m_ids;
    const Content::CPool* m_pool = nullptr;
    // Deques, because emplace_back on them keeps references to earlier elements valid. A vector
    // would move its elements when it grows and leave m_byType, m_ids and the returned pointers
    // dangling.
    std::deque<Content::CGuildUpgradeDef> m_upgrades;
    std::deque<Content::CGuildPermissionDef> m_permissions;
};

// One entry of CGuild::queue. Nothing counts down by itself: a test that wants time to pass or the
// entry to start writes m_remaining or m_running and sends the notification it needs.
class CQueued final : public GuildClient::IUpgradeQueued {
public:
    CQueued(uint32_t id, const Content::CGuildUpgradeDef* def, bool running, uint32_t remainingMs)
        : m_id(id), m_def(def), m_running(running), m_remaining(remainingMs) {}
    uint32_t GetUniqueId() const override { return m_id; }
    uint32_t GetRemainingMs() const override { return m_remaining; }
    bool IsRunning() const override { return m_running; }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_def; }

    uint32_t m_id;
    const Content::CGuildUpgradeDef* m_def;
    bool m_running;
    uint32_t m_remaining;
};

// A stack of one finished upgrade, listed in CGuild::tech. Activating it through the guild only
// records a line, so m_count stays as the test set it.
class CTech final : public GuildClient::ITechInventoryItem {
public:
    CTech(const Content::CGuildUpgradeDef* def, uint32_t count) : m_def(def), m_count(count) {}
    uint32_t GetTechCount() const override { return m_count; }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_def; }
    const Content::CGuildUpgradeDef* m_def;
    uint32_t m_count;
};

// An upgrade in effect, listed in CGuild::active. It does not expire when m_remaining reaches 0;
// the test takes it out of the list.
class CActive final : public GuildClient::IActiveUpgrade {
public:
    CActive(const Content::CGuildUpgradeDef* def, uint32_t remainingMs) : m_def(def), m_remaining(remainingMs) {}
    uint32_t GetRemainingMs() const override { return m_remaining; }
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_def; }
    const Content::CGuildUpgradeDef* m_def;
    uint32_t m_remaining;
};

// The guild module's record of a rank; its requests go to the calls.
class CRecord final : public GuildClient::IRole {
public:
    // Both pointers are borrowed and must not be null once a request is made, since Name reads the
    // role and each request writes to calls. Passing the guild's own calls vector puts role and
    // guild requests into one sequence.
    CRecord(PortalClient::IRole* role, std::vector<std::string>* calls) : role(role), calls(calls) {}
    // This answer does not gate the requests below: Delete and Update are recorded even while
    // canEdit is false, so a test can tell whether the widget checked first.
    bool CanEdit() const override { return canEdit; }
    // The right to change a permission (canSet) and holding it (granted) are separate sets; a
    // permission may be in either, both or neither.
    bool CanSetPermission(uint32_t permission) const override { return canSet.count(permission) != 0; }
    uint32_t GetIcon() const override { return icon; }
    PortalClient::IRole* GetPortalRole() const override { return role; }
    bool HasPermission(uint32_t permission) const override { return granted.count(permission) != 0; }
    void Delete() override { calls->push_back("Delete " + Name()); }
    // The line carries the old name, the new name and the icon: renaming "Officer" to "Chief" with
    // icon 3 gives "Update Officer Chief 3". Neither the portal role nor the icon field changes.
    void Update(const wchar* name, uint32_t newIcon) override {
        calls->push_back("Update " + Name() + " " + Narrow(name) + " " + std::to_string(newIcon));
    }
    // The line names the permission's data id but not the role, for example "Permission 12 1" for
    // switching it on. The granted set is left alone.
    void SetPermission(uint32_t dataId, bool enabled) override {
        calls->push_back("Permission " + std::to_string(dataId) + " " + (enabled ? "1" : "0"));
    }
    // The word at the end tells the two kinds of move apart: "Move Officer 3 insert" when shift is
    // set, "Move Officer 3 join" when it is not.
    void Move(uint32_t rank, bool shift) override {
        calls->push_back("Move " + Name() + " " + std::to_string(rank) + (shift ? " insert" : " join"));
    }
    // Keeps the low byte of each character up to the terminator, so ASCII names read unchanged
    // while other characters, coded text included, lose their high byte. Null gives an empty
    // string.
    static std::string Narrow(const wchar* text) {
        std::string out;
        for (; text && *text; ++text)
            out += static_cast<char>(*text);
        return out;
    }
    // Read from the portal role at the time of the request, so a name the test changes there shows
    // in the next line.
    std::string Name() const { return Narrow(role->GetName(nullptr)); }

    PortalClient::IRole* role;
    std::vector<std::string>* calls;
    uint32_t icon = 0;
    bool canEdit = false;
    std::set<uint32_t> canSet;
    std::set<uint32_t> granted;
};

// A guild with its influence record; every call the widgets make on it is
// recorded as one line.
class CGuild final : public GuildClient::IGuild, public GuildClient::IInfluence, public GuildClient::IRoster {
public:
    // IGuild
    const Guid& GetGroupId() const override { return id; }
    PortalClient::IGroup* GetGroup() override { return group; }
    const PortalClient::IGroup* GetGroup() const override { return group; }
    const wchar* GetName() const override { return name.c_str(); }
    const wchar* GetTag() const override { return tag.c_str(); }
    const wchar* GetMotd() const override { return motd.c_str(); }
    const Guid* GetMotdAuthorId() const override { return &motdAuthor; }
    // Same cursor rule as the other enumerations here: the caller starts at 0, each hit advances
    // the index, and null marks the end without advancing.
    GuildClient::IGuildHistoryListEvent* GetHistoryEvent(uint32_t* index) const override {
        return *index < history.size() ? history[(*index)++] : nullptr;
    }
    void AddNotify(GuildClient::IGuildNotify* notify) override { observers.push_back(notify); }
    // Removes every registration of this observer; one that never joined is ignored.
    void RemoveNotify(GuildClient::IGuildNotify* notify) override { std::erase(observers, notify); }
    // The item is not looked at: one flag answers for all items, and the same goes for boosting.
    // Only CanQueueGuildUpgrade distinguishes between definitions.
    bool CanActivateTechItem(const GuildClient::ITechInventoryItem*) const override { return mayActivate; }
    bool CanBoostUpgradeTime(const GuildClient::IUpgradeQueued*) const override { return mayBoost; }
    bool CanEditActiveUpgrades() const override { return mayEditActive; }
    bool CanEditQueuedUpgrades() const override { return mayEditQueued; }
    // Everything may be queued unless its definition is in refusedQueue. Influence and unmet
    // prerequisites play no part, so a test sets those refusals separately.
    bool CanQueueGuildUpgrade(const Content::CGuildUpgradeDef* def) const override {
        return std::find(refusedQueue.begin(), refusedQueue.end(), def) == refusedQueue.end();
    }
    bool CanSetMotd() const override { return maySetMotd; }
    void ActivateTechItem(const GuildClient::ITechInventoryItem* item) override {
        calls.push_back("Activate " + std::to_string(item->GetUpgradeDef()->GetDataId()));
    }
    // Identifies the entry by its queue id, whereas Activate and Queue lines carry the
    // definition's data id. Two queued copies of one upgrade can thus be told apart.
    void BoostUpgradeTime(const GuildClient::IUpgradeQueued* queued) override {
        calls.push_back("Boost " + std::to_string(queued->GetUniqueId()));
    }
    // Only records: queue does not grow, so GetQueueCount and GetQueuedCount stay the same until
    // the test adds a CQueued.
    void QueueGuildUpgrade(const Content::CGuildUpgradeDef* def) override {
        calls.push_back("Queue " + std::to_string(def->GetDataId()));
    }
    // Writes one "id:index" pair per element in the order given. Entry 5 sent to index 0 and entry
    // 4 to index 1 give "Order 5:0 4:1"; a count of 0 gives just "Order". The queue itself keeps
    // its order.
    void ReorderUpgradeQueue(const GuildClient::UpgradeQueueOrder* order, uint32_t count) override {
        std::string line = "Order";
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(order[i].queueId) + ":" + std::to_string(order[i].queueIndex);
        calls.push_back(line);
    }
    // The guild is its own influence record and roster, so calls made through any of the three
    // interfaces land in the same list, and the pointers live as long as the guild.
    GuildClient::IInfluence* GetInfluence() override { return this; }
    const GuildClient::IInfluence* GetInfluence() const override { return this; }
    GuildClient::IRoster* GetRoster() override { return this; }
    bool CanCreateRoles() const override { return mayCreateRoles; }
    // Matches the portal role by address, so a role with the same name or rank but another object
    // is not found.
    GuildClient::IRole* FindRole(const PortalClient::IRole* role) override {
        for (CRecord* r : records)
            if (r->role == role)
                return r;
        return nullptr;
    }
    // The cast only lets both overloads share one search, which modifies nothing.
    const GuildClient::IRole* FindRole(const PortalClient::IRole* role) const override {
        return const_cast<CGuild*>(this)->FindRole(role);
    }
    // Adds no record. A test that wants the new role to appear puts it into records, and into the
    // portal group's roles if the widget reads them there.
    void CreateRole(const wchar* roleName, uint32_t icon) override {
        calls.push_back("Create " + CRecord::Narrow(roleName) + " " + std::to_string(icon));
    }
    const GuildClient::IRoster* GetRoster() const override { return this; }
    // Only the number of lists is kept, not their ids. A widget that takes two and gives both back
    // leaves "Lists+2" and later "Lists-2".
    void AddEventListRefs(uint32_t count, const uint32_t*) override { calls.push_back("Lists+" + std::to_string(count)); }
    void ReleaseEventListRefs(uint32_t count, const uint32_t*) override {
        calls.push_back("Lists-" + std::to_string(count));
    }
    // Flags are written in decimal, so a widget's Watch and Unwatch lines can be compared for the
    // same number.
    void Watch(uint32_t flags) override { calls.push_back("Watch " + std::to_string(flags)); }
    void Unwatch(uint32_t flags) override { calls.push_back("Unwatch " + std::to_string(flags)); }

    // IInfluence
    GuildClient::IActiveUpgrade* EnumActiveUpgrades(uint32_t* index) const override {
        return *index < active.size() ? active[(*index)++] : nullptr;
    }
    GuildClient::IUpgradeQueued* EnumQueue(uint32_t* index) const override {
        return *index < queue.size() ? queue[(*index)++] : nullptr;
    }
    GuildClient::ITechInventoryItem* EnumTechInventory(uint32_t* index) const override {
        return *index < tech.size() ? tech[(*index)++] : nullptr;
    }
    int64_t GetInfluenceAvailable() const override { return influence; }
    uint32_t GetQueueCount() const override { return static_cast<uint32_t>(queue.size()); }
    // A category without an entry is at level 0. The lookup uses find because the method is const
    // and must not create an entry.
    uint32_t GetResearchLevel(uint32_t category) const override {
        auto found = research.find(category);
        return found == research.end() ? 0 : found->second;
    }
    // Reads the first matching stack and does not add up several: stacks of 2 and 3 for the same
    // definition give 2. Without a stack the count is 0.
    uint32_t GetTechItemCount(const Content::CGuildUpgradeDef* def) const override {
        const GuildClient::ITechInventoryItem* item = FindTechItem(def);
        return item ? item->GetTechCount() : 0;
    }
    // Counts entries whether running or waiting: two copies among three queued entries give 2.
    uint32_t GetQueuedCount(const Content::CGuildUpgradeDef* def) const override {
        return static_cast<uint32_t>(std::count_if(queue.begin(), queue.end(),
                                                   [def](const CQueued* q) { return q->m_def == def; }));
    }
    // Prerequisites count as met unless the definition is listed in unmet; research levels are not
    // consulted.
    bool MeetsPrerequisites(const Content::CGuildUpgradeDef* def) const override {
        return std::find(unmet.begin(), unmet.end(), def) == unmet.end();
    }
    GuildClient::IActiveUpgrade* FindActiveUpgrade(const Content::CGuildUpgradeDef* def) const override {
        for (CActive* a : active)
            if (a->m_def == def)
                return a;
        return nullptr;
    }
    GuildClient::ITechInventoryItem* FindTechItem(const Content::CGuildUpgradeDef* def) const override {
        for (CTech* t : tech)
            if (t->m_def == def)
                return t;
        return nullptr;
    }

    // Every observer, in the order they joined, gets the notification.
    template <typename... A, typename... V>
    void Notify(void (GuildClient::IGuildNotify::*slot)(A...), V... values) {
        // Observers may leave or join while being told, which would invalidate an iteration over
        // the live list. The copy fixes the round, and the check against the live list skips those
        // who left meanwhile. With A, B and C joined and A removing B, A and C are told; one that
        // joins during the round waits for the next.
        const std::vector<GuildClient::IGuildNotify*> copy = observers;
        for (GuildClient::IGuildNotify* o : copy)
            if (std::find(observers.begin(), observers.end(), o) != observers.end())
                (o->*slot)(values...);
    }
    // The new amount is stored before anyone is told, so an observer reading GetInfluenceAvailable
    // sees it while the old one comes as an argument. Going from 100 to 250 passes 100. Writing
    // influence directly changes the amount silently.
    void SetInfluence(int64_t amount) {
        const int64_t previous = influence;
        influence = amount;
        Notify(&GuildClient::IGuildNotify::OnInfluenceChanged, static_cast<GuildClient::IGuild*>(this), previous);
    }

    Guid id{};
    PortalClient::IGroup* group = nullptr;
    // These three are coded, so compare them with Lit(...) and not with a plain literal.
    std::u16string name = Lit(u"Knights");
    std::u16string tag = Lit(u"KN");
    std::u16string motd = Lit(u"hello");
    Guid motdAuthor{};
    std::vector<GuildClient::IGuildNotify*> observers;
    // Requests in the order made. Nothing here empties the list, so a test clears it before the
    // step it wants to look at alone.
    std::vector<std::string> calls;
    std::vector<CQueued*> queue;
    std::vector<CTech*> tech;
    std::vector<CActive*> active;
    std::vector<GuildClient::IGuildHistoryListEvent*> history;
    std::vector<const Content::CGuildUpgradeDef*> unmet;
    std::vector<const Content::CGuildUpgradeDef*> refusedQueue;
    std::map<uint32_t, uint32_t> research;
    int64_t influence = 0;
    // Acting on upgrades is allowed by default, while editing, setting the message and creating
    // roles are refused until a test switches them on.
    bool mayActivate = true;
    bool mayBoost = true;
    bool mayEditActive = false;
    bool mayEditQueued = false;
    bool maySetMotd = false;
    bool mayCreateRoles = false;
    std::vector<CRecord*> records;
};

class CGuilds final : public GuildClient::IContext {
public:
    GuildClient::IGuild* GetPlayerGuild() override { return represented; }
    const GuildClient::IGuild* GetPlayerGuild() const override { return represented; }
    // Set independently of CGuild::records; for one consistent role, point it at the same CRecord.
    GuildClient::IRole* GetPlayerRole() const override { return ownRole; }
    // Compares all bytes of the id and searches known only. A guild that is merely represented is
    // not found, which is why SetUp enters it in both places.
    GuildClient::IGuild* FindGuild(const Guid& groupId) override {
        for (CGuild* g : known)
            if (!memcmp(&g->id, &groupId, sizeof(Guid)))
                return g;
        return nullptr;
    }
    const GuildClient::IGuild* FindGuild(const Guid& groupId) const override {
        return const_cast<CGuilds*>(this)->FindGuild(groupId);
    }
    // Makes no guild; the request is kept as "name/tag" and its number returned, 1 for the first.
    // The test answers that number through Finish. Both texts must be non-null.
    uint32_t CreateGuild(const wchar* name, const wchar* tag) override {
        created.push_back(std::u16string(name) + u"/" + tag);
        return ++lastRequest;
    }
    void AddNotify(GuildClient::IContextNotify* n) override { contextObservers.push_back(n); }
    void RemoveNotify(GuildClient::IContextNotify* n) override { std::erase(contextObservers, n); }
    // Answers a request with one result byte set: all zero is a success.
    void Finish(uint32_t request, uint32_t byte, uint8_t value) {
        // byte must be 0 to 7, the indexes of this array. Finish(1, 2, 5) sends request 1 a result
        // whose third byte is 5; a value of 0 sends a success whichever byte is named.
        uint8_t result[8] = {};
        result[byte] = value;
        // Walks a copy so that an observer may unregister from inside its own callback.
        for (GuildClient::IContextNotify* n : std::vector<GuildClient::IContextNotify*>(contextObservers))
            n->OnRequestResult(request, result);
    }
    GuildClient::IGuild* represented = nullptr;
    GuildClient::IRole* ownRole = nullptr;
    std::vector<CGuild*> known;
    std::vector<std::u16string> created;  // "name/tag"
    std::vector<GuildClient::IContextNotify*> contextObservers;
    uint32_t lastRequest = 0;
};

class CGroup;

// A portal role: higher ranks have lower numbers.
class CRole final : public PortalClient::IRole {
public:
    CRole(std::u16string name, uint32_t rank, PortalClient::IGroup* group, bool pending = false)
        : name(std::move(name)), rank(rank), group(group), pending(pending) {}
    bool IsMemberOrLeader() const override { return !pending; }
    // Rank 1 is the leader. Rank 2 gives true, rank 1 gives false, and a pending role gives false
    // at any rank.
    bool IsRealNonLeader() const override { return !pending && rank != 1; }
    bool IsReal() const override { return !pending; }
    bool IsOfficerOrMember() const override { return IsRealNonLeader(); }
    // The lower number wins: rank 2 outranks rank 3. Equal ranks do not outrank each other, and a
    // null role is never outranked.
    uint32_t Outranks(const PortalClient::IRole* other) const override { return other && rank < other->GetRank(); }
    uint32_t AllowsFlags(uint32_t) const override { return 0; }
    uint32_t GetSequence() const override { return 0; }
    void GetFlags(uint32_t* flags) const override { *flags = 0; }
    PortalClient::IGroup* GetGroup() const override { return group; }
    PortalClient::IGroup* GetOwningGroup() const override { return group; }
    // The optional count includes the terminator, so "Officer" reports 8.
    const wchar* GetName(uint32_t* chars) const override {
        if (chars)
            *chars = static_cast<uint32_t>(name.size() + 1);
        return name.c_str();
    }
    uint32_t GetRank() const override { return rank; }
    uint32_t HasFlags(uint32_t) const override { return 0; }
    bool IsPending() const override { return pending; }
    bool IsRealRole() const override { return !pending; }
    bool IsLeader() const override { return rank == 1; }
    uint32_t Remove() override { return 0; }
    uint32_t Update(uint32_t, const wchar*, uint32_t) override { return 0; }
    // Takes effect at once, unlike the guild's recorded Move, but does not reorder CGroup::roles.
    uint32_t SetRank(uint32_t r) override {
        rank = r;
        return 0;
    }
    std::u16string name;
    uint32_t rank;
    PortalClient::IGroup* group;
    bool pending;
};

// A portal group with its roles and members.
class CGroup final : public PortalClient::IGroup {
public:
    const Guid& GetGroupId() const override { return id; }
    // A fixed plain text, independent of the coded CGuild::name.
    const wchar* GetName() const override { return u"Knights"; }
    uint32_t GetType() const override { return 0; }
    PortalClient::IUser* GetLeader() const override { return nullptr; }
    uint32_t CountMembers() const override { return static_cast<uint32_t>(members.size()); }
    uint32_t CountOnlineMembers() const override { return 0; }
    // Searches the member pairs by user address; the first pair wins, and a user who is not a
    // member gives null.
    PortalClient::IRole* GetMemberRole(const PortalClient::IUser* user) const override {
        for (const auto& [u, r] : members)
            if (u == user)
                return r;
        return nullptr;
    }
    PortalClient::IRole* GetRoleOfMember(const PortalClient::IUser* user) const override { return GetMemberRole(user); }
    PortalClient::IRole* FindRole(const wchar*, int32_t) const override { return nullptr; }
    PortalClient::IUser* EnumMembers(uint32_t* cursor) const override {
        return *cursor < members.size() ? members[(*cursor)++].first : nullptr;
    }
    PortalClient::IUser* EnumActiveMembers(uint32_t*) const override { return nullptr; }
    // Continues from the previous role instead of an index. With roles A and B, null gives A, A
    // gives B and B gives null, as does a role not in the list. Writing i + 1 < size avoids the
    // wraparound that size - 1 would have for an empty list.
    PortalClient::IRole* EnumRoles(const PortalClient::IRole* previous) const override {
        if (!previous)
            return roles.empty() ? nullptr : roles.front();
        for (size_t i = 0; i + 1 < roles.size(); ++i)
            if (roles[i] == previous)
                return roles[i + 1];
        return nullptr;
    }
    void WatchEventLists(uint32_t, uint32_t, const uint32_t*) override {}
    void UnwatchEventLists(uint32_t, uint32_t, const uint32_t*) override {}
    void Watch(uint32_t) override {}
    void Unwatch(uint32_t) override {}
    Guid id{};
    // Enumerated exactly in this order, not by rank, so the test decides what the widget receives.
    std::vector<PortalClient::IRole*> roles;
    std::vector<std::pair<PortalClient::IUser*, PortalClient::IRole*>> members;
};

// A portal user whose groups and roles the test sets.
class CUser final : public PortalClient::IUser {
public:
    // No references are tracked: the list head reads null and the other two calls do nothing. The
    // test keeps the user alive for as long as something points at it.
    TRef<IUser>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<IUser>*) override {}
    void ClearRefs() override {}
    PortalClient::IGroup* EnumGroups(uint32_t* cursor) const override {
        return *cursor < groups.size() ? groups[(*cursor)++].first : nullptr;
    }
    // Pending and member groups are empty whatever groups holds; only EnumGroups and GetGroupRole
    // read it.
    PortalClient::IGroup* EnumPendingGroups(uint32_t*) const override { return nullptr; }
    PortalClient::IGroup* EnumMemberGroups(uint32_t*) const override { return nullptr; }
    PortalClient::IChannel* EnumChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    PortalClient::IChannel* EnumPendingChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    PortalClient::IChannel* EnumMemberChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    PortalClient::IChannel* GetTeamChannel() const override { return nullptr; }
    PortalClient::IChannel* GetSquadChannel() const override { return nullptr; }
    uint32_t GetSequence() const override { return sequence; }
    CharClient::CPlayer* GetPlayer() const override { return player; }
    uint32_t GetPlayerId() const override { return 0; }
    const Guid& GetUserId() const override { return id; }
    const wchar* GetName() const override { return name.c_str(); }
    uint32_t GetStatus() const override { return 0; }
    // Finds the role's name by group address. The count includes the terminator, so an empty role
    // name reports 1, while a group the user is not in reports 0 and returns null.
    const wchar* GetGroupRole(const PortalClient::IGroup* group, uint32_t* chars) const override {
        for (const auto& [g, role] : groups)
            if (g == group) {
                if (chars)
                    *chars = static_cast<uint32_t>(role.size() + 1);
                return role.c_str();
            }
        if (chars)
            *chars = 0;
        return nullptr;
    }
    uint32_t GetChannelRole(const PortalClient::IChannel*) const override { return 0; }
    bool IsInClientGuild() const override { return false; }
    bool IsClient() const override { return true; }
    PortalClient::IChannel* GetPartyChannel() const override { return nullptr; }
    bool HasPendingParty() const override { return false; }
    bool IsInParty() const override { return false; }
    // Settable on its own: IsInParty stays false even when this is true.
    bool IsInClientParty() const override { return inClientParty; }
    uint32_t InviteToParty() override { return 0; }
    uint32_t KickFromParty() override { return 0; }
    bool IsSquadAdmin() const override { return false; }
    uint32_t GetAchievementPoints() const override { return 0; }
    uint32_t GetCraftingDiscipline(uint32_t) const override { return 0; }
    uint32_t GetCraftingRating(uint32_t) const override { return 0; }
    uint32_t GetLevel() const override { return level; }
    uint32_t GetMapId() const override { return 0; }
    const wchar* GetCharacterName() const override { return nullptr; }
    void GetPvpPair(uint32_t*, uint32_t*) const override {}
    uint32_t GetProfession() const override { return 0; }
    uint32_t GetSectorId() const override { return 0; }
    const wchar* GetDisplayName() const override { return name.c_str(); }
    uint32_t GetIe() const override { return 0; }
    uint32_t GetShard() const override { return shard; }

    Guid id{};
    std::u16string name = u"self";
    uint32_t shard = 0;
    uint32_t level = 0;
    uint32_t sequence = 0;
    CharClient::CPlayer* player = nullptr;
    bool inClientParty = false;
    // Each group with the name of this user's role in it.
    std::vector<std::pair<PortalClient::IGroup*, std::u16string>> groups;
};

// The portal client with the client's own user; it records the guild
// requests and keeps its group observers.
class CPortal final : public CmTest::CFakePortal {
public:
    // Installs itself in the portal slot of the current property context, which must exist by
    // then, and leaves null there afterwards. CFixture has no portal, so a test that needs one
    // creates it.
    CPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = this; }
    ~CPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr; }
    CPortal(const CPortal&) = delete;
    CPortal& operator=(const CPortal&) = delete;

    Guid GetClientUserId() const override { return client ? client->id : Guid{}; }
    PortalClient::IUser* GetClientUser() const override { return client; }
    void AddGroupNotify(PortalClient::IGroupNotify* n) override { groupObservers.push_back(n); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* n) override { std::erase(groupObservers, n); }
    // Logs only the first byte of the group id, the one Id sets: a role for guild Id(30) gives
    // "Role 30 some", and a null role gives "Role 30 none". The member's id is not logged.
    void SetGroupMemberRole(const Guid& group, const Guid&, const PortalClient::IRole* role) override {
        requests.push_back(std::string("Role ") + std::to_string(reinterpret_cast<const uint8_t*>(&group)[0]) +
                           (role ? " some" : " none"));
    }
    // A null guild means representing none and gives "Represent none"; Id(30) gives "Represent
    // 30".
    void RepresentGuild(const Guid* guild) override {
        requests.push_back("Represent " + (guild ? std::to_string(reinterpret_cast<const uint8_t*>(guild)[0])
                                                 : std::string("none")));
    }
    // The client's own user is the only one known. Checking player first keeps a null argument
    // from matching a client that has no player.
    PortalClient::IUser* FindUserByPlayer(const CharClient::CPlayer* player) const override {
        return client && player && client->player == player ? client : nullptr;
    }
    PortalClient::IUser* FindUser(const Guid& id) const override {
        return client && !memcmp(&client->id, &id, sizeof(Guid)) ? client : nullptr;
    }
    // Returns a number to hand to Finish, 1 for the first invitation; no observer hears a result
    // until the test does so.
    uint32_t InviteToGuildByName(const wchar* name) override {
        requests.push_back("Invite " + CRecord::Narrow(name));
        return ++lastRequest;
    }
    // Tells the observers that a request finished with the error.
    void Finish(uint32_t request, uint16_t error) {
        const ClientErrInfo info = {error, 0, 0, 0};
        for (PortalClient::IContextNotify* n : std::vector<PortalClient::IContextNotify*>(contextObservers))
            n->OnRequestResult(request, info);
    }
    void AddNotify(PortalClient::IContextNotify* n) override { contextObservers.push_back(n); }
    void RemoveNotify(PortalClient::IContextNotify* n) override { std::erase(contextObservers, n); }

    // Borrowed; null stands for no user, and the lookups then give null and GetClientUserId an
    // empty id.
    CUser* client = nullptr;
    uint32_t lastRequest = 0;
    std::vector<PortalClient::IContextNotify*> contextObservers;
    std::vector<PortalClient::IGroupNotify*> groupObservers;
    std::vector<std::string> requests;
};

// Records the dialog commands.
class CCommands final : public Ui::IDialogMgrCommand {
public:
// Expanded once per entry of the command list, so a new command there is recorded without a change
// here, and override makes a mismatched signature fail to compile. The parameters go to Ignore,
// only the command's name is kept, and gate and kind are not used.
#define GUILD_TEST_RECORD(ret, name, params, args, gate, kind) \
    ret name params override {                                 \
        DialogMgrTest::Ignore args;                            \
        heard.push_back(#name);                                \
        return DialogNoResult<ret>();                          \
    }
    UI_DIALOG_COMMANDS(GUILD_TEST_RECORD)
#undef GUILD_TEST_RECORD
    std::vector<std::string> heard;
};

// Sets the first byte and leaves the rest zero, giving 256 distinct ids. That byte is the number
// the portal's recorded lines show.
inline Guid Id(uint8_t first) {
    Guid id{};
    reinterpret_cast<uint8_t*>(&id)[0] = first;
    return id;
}

// The controls' harness with preferences, the guild 30 "Knights" the
// controlled player represents, and the dialog commands recorded.
class CFixture : public DlgTest::CPageFixture {
protected:
    void SetUp() override {
        // The base goes first because the steps below rely on the environment it sets up.
        CPageFixture::SetUp();
        for (int32_t style : {4, 5, 7, 9, 11, 14})
            FrameTextStyleSet(style, 0, 0, {1, 0}, 0xFFFFFFFF);
        // The id must be set before a widget looks the guild up, as FindGuild compares it byte by
        // byte.
        guild.id = Id(30);
        guilds.represented = &guild;
        guilds.known.push_back(&guild);
        GuildClientContextSet(&guilds);
        UiGetDialogMgr()->SetCommand(&commands);
        player = chars->PlayerCreate(7, u"self", Id(1));
        chars->SetControlledPlayer(player);
        // The player carries the same id as the represented guild, so looking up the player's
        // guild leads to the same CGuild.
        player->SetGuildGuid(guild.id);
    }
    void TearDown() override {
        // Widgets go first because their teardown may still unregister from the guild or use the
        // contexts cleared below. A fresh empty frame then takes the place of parent, so the base
        // TearDown finds a live one.
        FrameDestroy(parent);
        parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        chars->SetControlledPlayer(nullptr);
        UiGetDialogMgr()->SetCommand(nullptr);
        GuildClientContextSet(nullptr);
        CPageFixture::TearDown();
    }

    // The coded text a text control holds.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        // A frame without a text control behind it leaves the array empty and yields an empty
        // string rather than a failure.
        if (auto* control = Ui::GuildDialog::GuildObject<CtlText::CCtlText>(text))
            control->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    static std::u16string Str(const wchar* coded) { return coded ? std::u16string(coded) : std::u16string(); }
    // Tells a text control's owner that its text resolved.
    static void Resolve(FrameId text) {
        auto* control = Ui::GuildDialog::GuildObject<CtlText::CCtlText>(text);
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // for the failure.
        ASSERT_NE(nullptr, control);
        // The owner is told the child code under which it created the text, which is how it knows
        // which of its texts is meant.
        static_cast<ICtlTextNotify*>(control->GetNotify())->OnTextDecoded(FrameGetChildCode(text), 0);
    }
    // Runs a frame after placing, so the layout has been processed before the test looks at the
    // result.
    void Layout(FrameId frame, float width, float height) {
        FrameSetPlacement(frame, {0.0f, 0.0f}, {width, height});
        Frame();
    }

    // Members are destroyed in reverse order, so content outlives the guild objects that point to
    // its definitions.
    McTest::CRecordingMaterialCache materials;
    CContent content;
    CGuild guild;
    CGuilds guilds;
    CCommands commands;
    CharTest::CContextScope chars;
    CharClient::CPlayer* player = nullptr;
};

}  // namespace GuildWidgetTest
