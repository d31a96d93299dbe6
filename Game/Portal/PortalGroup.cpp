/*
 * Keeps the client's copy of portal groups: their roles, members and reference-counted watches,
 * and the context's creation, teardown and membership changes. Requests such as CRole::SetRank and
 * CRole::Remove change nothing locally; they take a request id, send a message and return the id.
 * Local membership changes go through CContext::UpdateGroupMembership, which edits the group's
 * member list and the user's group list together before it calls the listeners. A member's role is
 * stored as text on the user, and CGroup::GetMemberRole matches that text to a CRole, so a member
 * can hold a role name that has no CRole.
 */
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Portal/PortalInternal.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/PortalHelpers/PortalHelpers.h"

#include <algorithm>

namespace PortalClient {

namespace {

constexpr uint32_t ROLE_SLOTS = 16;

// A null role compares as empty text, because building a u16string from a null pointer is
// undefined.
bool SameText(const std::u16string& a, const wchar* b) {
    return a == std::u16string(b ? b : u"");
}

}  // namespace

//============================================================================
// CRole
//============================================================================

CRole::CRole(CGroup* group, const wchar* name, uint32_t sequence)
    : THashKeyStrCopy<wchar, THashKeyStrCmp>(name), m_group(group), m_sequence(sequence) {}

bool CRole::IsReal() const {
    return PortalRoleIsReal(m_str);
}

// Rank 1 counts even when the role's name fails the PortalRoleIsReal test, which looks at the text
// alone.
bool CRole::IsMemberOrLeader() const {
    return IsReal() || m_rank == 1;
}

bool CRole::IsRealNonLeader() const {
    return IsReal() && m_rank != 1;
}

bool CRole::IsPending() const {
    return PortalRoleIsPending(m_str);
}

// Smaller rank numbers stand higher: rank 2 outranks rank 3. Rank 1 outranks every role of its own
// group, itself included. Roles of different groups never outrank each other, so the group test
// has to come before the rank test.
uint32_t CRole::Outranks(const IRole* other) const {
    ASSERTMSG(other, "role");
    if (!other || other->GetGroup() != m_group)
        return 0;
    return (m_rank < other->GetRank() || m_rank == 1) ? 1 : 0;
}

// Only rank 1 can be refused, and one forbidden bit is enough to refuse the whole set.
uint32_t CRole::AllowsFlags(uint32_t flags) const {
    return (m_rank == 1 && (flags & PortalLeaderForbiddenFlags())) ? 0 : 1;
}

void CRole::GetFlags(uint32_t* flags) const {
    if (flags)
        *flags = m_flags;
}

IGroup* CRole::GetGroup() const {
    return m_group;
}

// The count includes the terminator, so "leader" gives 7. The text belongs to the role and must
// not be used after the role is deleted.
const wchar* CRole::GetName(uint32_t* chars) const {
    if (chars)
        *chars = StrLen(m_str) + 1;
    return m_str;
}

// A removal is sent as an update with an empty new name and rank 0. The CRole stays in the group's
// table until DestroyRole takes it out.
uint32_t CRole::Remove() {
    const uint32_t requestId = m_group->m_context->NextRequestId();
    m_group->m_context->Send()->GroupSetRoleData(requestId, m_group->m_guid, m_str, u"", 0, PH_ROLE_FLAGS_UNCHANGED);
    return requestId;
}

uint32_t CRole::Update(uint32_t flags, const wchar* newName, uint32_t rank) {
    const uint32_t requestId = m_group->m_context->NextRequestId();
    m_group->m_context->Send()->GroupSetRoleData(requestId, m_group->m_guid, m_str, newName, rank,
                                                 PortalRoleFlagsToNet(flags));
    return requestId;
}

// An unchanged rank returns 0 without using up a request id. A null new name is passed here,
// unlike the empty one that Remove sends, so the two must not be swapped.
uint32_t CRole::SetRank(uint32_t rank) {
    if (rank == m_rank)
        return 0;
    const uint32_t requestId = m_group->m_context->NextRequestId();
    // The flags stay as the server has them, which may be newer than ours.
    m_group->m_context->Send()->GroupSetRoleData(requestId, m_group->m_guid, m_str, nullptr, rank,
                                                 PH_ROLE_FLAGS_UNCHANGED);
    return requestId;
}

//============================================================================
// CGroup
//============================================================================

CGroup::CGroup(CContext* context, const Guid& groupId, uint32_t type)
    : CHashKeyGuid(groupId), m_context(context), m_groupType(type) {
    ASSERTMSG(m_groupType < PORTAL_GROUP_TYPES, "m_groupType < PORTAL_GROUP_TYPES");
    m_roles.Init(ListLinkOffset(&CRole::m_hashNode), nullptr, ROLE_SLOTS);
}

// Deletes the remaining roles without telling listeners; CContext::DestroyGroup announces and
// removes them first, so on that path the table is already empty.
CGroup::~CGroup() {
    while (CRole* role = m_roles.Head()) {
        m_roles.Remove(role);
        delete role;
    }
}

// Returns the first member whose role object has rank 1. A member whose role text matches no CRole
// is passed over, so there may be no leader before the roles are known.
IUser* CGroup::GetLeader() const {
    for (CUser* user : m_members) {
        const IRole* role = GetMemberRole(user);
        if (role && role->GetRank() == 1)
            return user;
    }
    return nullptr;
}

// Pending members are in m_members too, so its size is not this count; each real role adds 1.
uint32_t CGroup::CountMembers() const {
    uint32_t count = 0;
    for (CUser* user : m_members)
        count += PortalRoleIsReal(user->GetGroupRole(this, nullptr));
    return count;
}

uint32_t CGroup::CountOnlineMembers() const {
    uint32_t count = 0;
    for (CUser* user : m_members)
        count += PortalRoleIsReal(user->GetGroupRole(this, nullptr)) && PortalStatusIsOnline(user->GetStatus());
    return count;
}

IRole* CGroup::GetMemberRole(const IUser* user) const {
    const wchar* text = user ? user->GetGroupRole(this, nullptr) : nullptr;
    return text ? m_roles.Find(text) : nullptr;
}

// A negative length means terminated text. Otherwise the length may include one terminator, which
// is dropped: "leader" with 7 is looked up as the same 6 characters as with 6. A length of 0 looks
// up the empty name.
IRole* CGroup::FindRole(const wchar* name, int32_t chars) const {
    if (!name)
        return nullptr;
    if (chars < 0)
        return m_roles.Find(name);
    const std::u16string text(name, chars > 0 && !name[chars - 1] ? static_cast<size_t>(chars - 1)
                                                                    : static_cast<size_t>(chars));
    return m_roles.Find(text.c_str());
}

IUser* CGroup::EnumMembers(uint32_t* cursor) const {
    return NextMember(m_members, cursor, [](CUser*) { return true; });
}

IUser* CGroup::EnumActiveMembers(uint32_t* cursor) const {
    return NextMember(m_members, cursor,
                      [this](CUser* user) { return PortalRoleIsReal(user->GetGroupRole(this, nullptr)); });
}

// The previous role must still be in this group's table, so fetch the next one before destroying
// the current one.
IRole* CGroup::EnumRoles(const IRole* previous) const {
    return previous ? m_roles.Next(static_cast<const CRole*>(previous)) : m_roles.Head();
}

// The hash comes from the role's own string, the same text it is keyed by. Nothing here looks for
// an existing role of that name or tells listeners.
CRole* CGroup::AddRole(const wchar* name, uint32_t sequence) {
    CRole* role = new CRole(this, name, sequence);
    m_roles.Add(role, CRole::KeyHash(role->GetString()));
    return role;
}

// Unlink first: the table's link lives inside the role, so deleting it while linked would leave
// the table pointing at freed memory.
void CGroup::DestroyRole(CRole* role) {
    m_roles.Remove(role);
    delete role;
}

namespace {

// One more reference of the key's entry, inserted with none first; true
// when the entry is new.
template <typename Ref, typename Key>
bool AddReference(std::vector<Ref>* refs, Key key) {
    // The insertion point keeps the entries sorted by key with no duplicates, an order that
    // SendWatch needs.
    auto at = std::lower_bound(refs->begin(), refs->end(), key, [](const Ref& ref, Key k) { return ref.key < k; });
    const bool inserted = at == refs->end() || at->key != key;
    // Inserting may move the storage, so the iterator has to be taken from insert before the count
    // is raised.
    if (inserted)
        at = refs->insert(at, Ref{key, 0});
    ++at->references;
    return inserted;
}

// One reference less; true when the entry went. A key without an entry, or
// with no references, is a caller's fault.
template <typename Ref, typename Key>
bool DropReference(std::vector<Ref>* refs, Key key, const char* missing) {
    auto at = std::lower_bound(refs->begin(), refs->end(), key, [](const Ref& ref, Key k) { return ref.key < k; });
    const bool found = at != refs->end() && at->key == key && at->references;
    ASSERTMSG(found, missing);
    // A missing entry returns false before the decrement, so an unmatched drop neither wraps a
    // count nor reports a change.
    if (!found || --at->references)
        return false;
    refs->erase(at);
    return true;
}

// With the scope in the high half, sorting by key puts all lists of one scope side by side. Scope
// 7 with list 3 gives 0x700000003.
uint64_t ListKey(uint32_t scope, uint32_t listId) {
    return (static_cast<uint64_t>(scope) << 32) | listId;
}

}  // namespace

// Counts each bit separately and sends only if some bit was not watched before. The |= matters: a
// short-circuiting || would skip AddReference for the bits after the first new one.
void CGroup::Watch(uint32_t flags) {
    ASSERTMSG(flags, "watchFlags");
    bool changed = false;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (flags & (1u << bit))
            changed |= AddReference(&m_watchFlags, bit);
    }
    if (changed)
        SendWatch();
}

// Each call gives back one reference per bit. After two Watch(0x5) calls, one Unwatch(0x5) sends
// nothing and a second clears both bits with one message.
void CGroup::Unwatch(uint32_t flags) {
    bool changed = false;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        if (flags & (1u << bit))
            changed |= DropReference(&m_watchFlags, bit, "watchFlagRefs->references");
    }
    if (changed)
        SendWatch();
}

void CGroup::WatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) {
    ASSERTMSG(count && listIds, "eventListIdsCount && eventListIds");
    bool changed = false;
    for (uint32_t i = 0; listIds && i < count; ++i)
        changed |= AddReference(&m_watchLists, ListKey(scope, listIds[i]));
    if (changed)
        SendWatch();
}

void CGroup::UnwatchEventLists(uint32_t scope, uint32_t count, const uint32_t* listIds) {
    ASSERTMSG(count && listIds, "eventListIdsCount && eventListIds");
    bool changed = false;
    for (uint32_t i = 0; listIds && i < count; ++i)
        changed |= DropReference(&m_watchLists, ListKey(scope, listIds[i]), "eventListRefs->references");
    if (changed)
        SendWatch();
}

// Sends the full set of watches, not the difference. Lists 1 and 3 of scope 7 become one pair {7,
// 10}, since 2 | 8 is 10.
void CGroup::SendWatch() {
    uint32_t parts = 0;
    for (const WatchFlagRef& ref : m_watchFlags)
        parts |= 1u << ref.key;
    std::vector<PortalCliEventList> lists;
    for (const WatchListRef& ref : m_watchLists) {
        const uint32_t scope = static_cast<uint32_t>(ref.key >> 32);
        const uint32_t listId = static_cast<uint32_t>(ref.key);
        // Shifting a 32-bit value by 32 or more is undefined, so such a list keeps its reference
        // but goes into no mask.
        if (listId >= 32)
            continue;
        // Comparing with the last pair is enough, because equal scopes are adjacent in the sorted
        // references.
        if (lists.empty() || lists.back().key != scope)
            lists.push_back(PortalCliEventList{scope, 0});
        lists.back().mask |= 1u << listId;
    }
    m_context->Send()->GroupSetWatch(m_guid, PortalGroupTypeToNet(m_groupType), parts,
                                     lists.empty() ? nullptr : lists.data(), static_cast<uint32_t>(lists.size()));
}

// Drops every reference whatever its count, then sends the empty set. If nothing was watched,
// nothing is sent.
void CGroup::ClearWatches() {
    if (m_watchFlags.empty() && m_watchLists.empty())
        return;
    m_watchFlags.clear();
    m_watchLists.clear();
    SendWatch();
}

//============================================================================
// Groups in the context
//============================================================================

CGroup* CContext::CreateGroup(const Guid& groupId, uint32_t type) {
    ASSERTMSG(!m_groups.Find(groupId), "!Find(group->GetGroupId())");
    CGroup* group = new CGroup(this, groupId, type);
    m_groups.Add(group, CGroup::KeyHash(groupId));
    m_groupNotify.ForEach(&IGroupNotify::OnGroupAdd, static_cast<IGroup*>(group));
    return group;
}

// The order lets listeners see a usable group throughout: members go first, then roles, and
// OnGroupRemove runs while the group is still in the table and allocated.
void CContext::DestroyGroup(CGroup* group) {
    group->ClearWatches();
    // The null role must count as none, since that branch is the one that shrinks m_members and
    // ends the loop.
    while (!group->m_members.empty())
        UpdateGroupMembership(group->m_members.back(), group, nullptr);
    while (CRole* role = group->m_roles.Head()) {
        m_groupNotify.ForEach(&IGroupNotify::OnGroupRoleRemove, static_cast<IGroup*>(group),
                              static_cast<IRole*>(role));
        group->DestroyRole(role);
    }
    m_groupNotify.ForEach(&IGroupNotify::OnGroupRemove, static_cast<IGroup*>(group));
    m_groups.Remove(group);
    delete group;
}

// Moves a user into, within or out of a group and fires at most one kind of event. Both lists are
// already changed when listeners run, so the previous role reaches them as an argument.
void CContext::UpdateGroupMembership(CUser* user, CGroup* group, const wchar* role) {
    GroupMembership* membership = user->FindGroupMembership(group->m_guid);
    IGroup* igroup = group;
    IUser* iuser = user;
    if (!membership) {
        if (PortalRoleIsNone(role))
            return;
        group->m_members.push_back(user);
        user->m_groups.push_back({group, role});
        if (PortalRoleIsPending(role))
            m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberPending, igroup, iuser);
        else
            m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberAdd, igroup, iuser);
        return;
    }
    // Copied because the erase or the assignment below destroys the stored text. The length passed
    // on includes the terminator: "member" gives 7.
    const std::u16string old = membership->role;
    const uint32_t oldChars = static_cast<uint32_t>(old.size()) + 1;
    if (PortalRoleIsNone(role)) {
        // The index comes from the pointer into the vector; after this erase, membership must not
        // be used again.
        user->m_groups.erase(user->m_groups.begin() + (membership - user->m_groups.data()));
        group->m_members.erase(std::find(group->m_members.begin(), group->m_members.end(), user));
        m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberRemove, igroup, iuser, old.c_str(), oldChars);
        return;
    }
    if (SameText(old, role))
        return;
    membership->role = role;
    // Pending to real counts as joining and real to pending as a demotion. Everything else, such
    // as one real role to another or one pending role to another, is a role change.
    if (PortalRoleIsPending(old.c_str()) && PortalRoleIsReal(role))
        m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberAdd, igroup, iuser);
    else if (PortalRoleIsReal(old.c_str()) && PortalRoleIsPending(role))
        m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberDemote, igroup, iuser, old.c_str(), oldChars);
    else
        m_groupNotify.ForEach(&IGroupNotify::OnGroupMemberRoleChange, igroup, iuser, old.c_str(), oldChars);
}

}  // namespace PortalClient
