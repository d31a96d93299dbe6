/*
 * Keeps the client's copy of a guild's roles and turns edits into either a direct call on the
 * portal role or a message to the game server. CRoster owns one CRole per portal role, keyed by
 * the role's pointer, and CRole reads name, rank and flags from that portal role. Icon and extra
 * permissions come instead as app data, which the roster passes to the role before it tells the
 * guild's listeners what changed. Deleting or moving a role ends in GuildRenumberRoles, which
 * closes gaps in the ranks.
 */
#include "Game/Guild/GuildInternal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <cstdlib>

namespace GuildClient {

namespace {

// Marks a permission that has no portal flag. It must stay different from every flag
// GuildPermissionToRoleFlag returns, because callers compare against it to choose between portal
// flags and app data.
constexpr uint32_t ROLE_FLAG_NONE = 256;

#pragma pack(push, 1)
// Packed to one byte so the fields follow each other without padding. The texts are held as
// pointers, so sizeof covers the pointers and not the characters.
struct MsgRoleUpdate {
    uint16_t msgId;
    uint32_t zero;
    uint8_t icon;
    const wchar* newName;
    const wchar* currentName;
};
struct MsgRolePermission {
    uint16_t msgId;
    uint32_t zero;
    uint8_t enabled;
    uint32_t permissionDataId;
    const wchar* roleName;
};
#pragma pack(pop)

const Content::CGuildPermissionDef* FindPermissionDef(uint32_t dataId) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CGuildPermissionDef>(content->GetGuildPermissionDef(dataId))
                   : nullptr;
}

// Shared by CRole::Update and CRoster::CreateRole. The icon travels in one byte, so a larger value
// is refused here; 256 would otherwise be cut to 0. A null name is sent as an empty text, since
// the message fields are always given a pointer.
void SendRoleUpdate(uint32_t icon, const wchar* newName, const wchar* currentName) {
    if (icon > 0xFF || !GuildTextFits(newName, GUILD_ROLE_NAME_MAX_CHARS) ||
        !GuildTextFits(currentName, GUILD_ROLE_NAME_MAX_CHARS)) {
        LogPrintf(LOG_ERROR, "Guild: a role update that does not fit its message; not sent");
        return;
    }
    const MsgRoleUpdate msg{0xab, 0, static_cast<uint8_t>(icon), newName ? newName : u"",
                            currentName ? currentName : u""};
    GuildSend(&msg, sizeof(msg));
}

}  // namespace

uint32_t GuildPermissionToRoleFlag(uint32_t permission) {
    switch (permission) {
        case GUILD_PERMISSION_ADMIN: return 0x1;
        case GUILD_PERMISSION_EDIT_RANK: return 0x4;
        case GUILD_PERMISSION_STARTING_ROLE: return 0x10;
        default: return ROLE_FLAG_NONE;
    }
}

// Role.

const wchar* CRole::GetRoleName() const {
    uint32_t chars = 0;
    return m_portalRole ? m_portalRole->GetName(&chars) : nullptr;
}

bool CRole::IsFullMembership() const {
    return m_portalRole && m_portalRole->IsReal();
}

// A true result also proves that playerRole and m_portalRole are not null. CanEdit and
// CanSetPermission rely on this and test it before they use either pointer.
bool CRole::PlayerOutranks(const IRole* playerRole) const {
    const PortalClient::IRole* own = playerRole ? playerRole->GetPortalRole() : nullptr;
    return own && m_portalRole && own->Outranks(m_portalRole);
}

bool CRole::CanEdit() const {
    const IRole* player = m_guild->Context()->GetPlayerRole();
    return PlayerOutranks(player) && IsFullMembership() && player->HasPermission(GUILD_PERMISSION_EDIT_RANK);
}

// The player must outrank the role, the role must be a real one, and the portal must allow the
// flag if the permission has one. Beyond the right to edit ranks, the player must hold the
// permission being changed; the starting role permission is exempt from that last test.
bool CRole::CanSetPermission(uint32_t permission) const {
    const IRole* player = m_guild->Context()->GetPlayerRole();
    if (!PlayerOutranks(player) || !IsFullMembership())
        return false;
    const uint32_t flag = GuildPermissionToRoleFlag(permission);
    if (flag != ROLE_FLAG_NONE && !m_portalRole->AllowsFlags(flag))
        return false;
    if (!player->HasPermission(GUILD_PERMISSION_EDIT_RANK))
        return false;
    return permission == GUILD_PERMISSION_STARTING_ROLE || player->HasPermission(permission);
}

// Permissions with a portal flag are answered by the portal role alone. The others are kept as a
// bit set indexed by permission data id, not by permission value, so each set bit is resolved to
// its definition and compared. A bit without a definition is passed over.
bool CRole::HasPermission(uint32_t permission) const {
    if (!m_portalRole)
        return false;
    const uint32_t flag = GuildPermissionToRoleFlag(permission);
    if (flag != ROLE_FLAG_NONE)
        return m_portalRole->HasFlags(flag) != 0;
    const uint32_t bits = GetBitCount();
    for (uint32_t bit = 0; bit < bits; ++bit) {
        if (!TestBit(bit))
            continue;
        const Content::CGuildPermissionDef* def = FindPermissionDef(bit);
        if (def && def->GetPermission() == permission)
            return true;
    }
    return false;
}

// The group and the role pointer are copied to locals before Remove, and nothing of this object is
// read afterwards. The renumbering uses the removed role only as an address to leave out.
void CRole::Delete() {
    if (!m_portalRole)
        return;
    PortalClient::IGroup* group = m_portalRole->GetGroup();
    PortalClient::IRole* deleted = m_portalRole;
    deleted->Remove();
    if (group)
        GuildRenumberRoles(group, deleted, nullptr, 0, false);
}

void CRole::Update(const wchar* name, uint32_t icon) {
    SendRoleUpdate(icon, name, GetRoleName());
}

// Takes a data id, unlike HasPermission and CanSetPermission, which take the permission value. It
// does not check the player's rights; CanSetPermission does that.
void CRole::SetPermission(uint32_t permissionDataId, bool enabled) {
    const Content::CGuildPermissionDef* def = FindPermissionDef(permissionDataId);
    if (!def || !m_portalRole)
        return;
    const uint32_t flag = GuildPermissionToRoleFlag(def->GetPermission());
    if (flag != ROLE_FLAG_NONE) {
        uint32_t flags = 0;
        m_portalRole->GetFlags(&flags);
        // Changes one bit and keeps the rest: with flags 0x5, disabling 0x4 leaves 0x1.
        flags = enabled ? (flags | flag) : (flags & ~flag);
        m_portalRole->Update(flags, nullptr, 0);
        return;
    }
    const wchar* name = GetRoleName();
    if (!GuildTextFits(name, GUILD_ROLE_NAME_MAX_CHARS)) {
        LogPrintf(LOG_ERROR, "Guild: a role name that does not fit its message; not sent");
        return;
    }
    // The local copies change neither here nor in the roster; the permission bits are set when
    // ApplyAppData receives a new value.
    const MsgRolePermission msg{0xac, 0, static_cast<uint8_t>(enabled ? 1 : 0), permissionDataId, name ? name : u""};
    GuildSend(&msg, sizeof(msg));
}

void CRole::Move(uint32_t newRank, bool shift) {
    PortalClient::IGroup* group = m_portalRole ? m_portalRole->GetGroup() : nullptr;
    if (group)
        GuildRenumberRoles(group, nullptr, m_portalRole, newRank, shift);
}

// Returns a mask with bit 1u << key set for the value that changed, or 0 when the entry is of
// another type, does not unpack, has an unknown key or repeats the stored value. ApplyRoleAppData
// picks its notifications from this mask.
uint32_t CRole::ApplyAppData(const void* entry, uint32_t bytes) {
    if (GetUnpackedAppDataEntryType(entry, bytes) != APP_DATA_ENTRY_TYPE_UNINDEXED)
        return 0;
    // Handed to the unpacker as its buffer, so it has to stay in scope as long as data is read.
    TFArray<uint8_t> scratch;
    const AppDataEntryUnindexed* data = AppDataEntryUnpackUnindexed(&scratch, entry, bytes);
    if (!data) {
        LogPrintf(LOG_ERROR, "Guild: role app data that does not unpack; dropped");
        return 0;
    }
    const uint32_t key = data->key;
    const char* value = data->value ? data->value : "";
    if (key == ROLE_APP_DATA_KEY_ICON) {
        // Text without leading digits parses to 0, so it is the same as icon 0.
        const uint32_t icon = static_cast<uint32_t>(strtoul(value, nullptr, 10));
        const bool changed = icon != m_icon;
        m_icon = icon;
        return changed ? 1u << key : 0;
    }
    if (key == ROLE_APP_DATA_KEY_PERMISSIONS) {
        if (m_permissionsRaw == value)
            return 0;
        SetPermissionsValue(value);
        return 1u << key;
    }
    return 0;
}

// Roster.

CRole* CRoster::Find(const PortalClient::IRole* role) const {
    auto it = m_roles.find(role);
    return it == m_roles.end() ? nullptr : it->second.get();
}

bool CRoster::CanCreateRoles() const {
    const IRole* player = m_guild->Context()->GetPlayerRole();
    return player && player->HasPermission(GUILD_PERMISSION_EDIT_RANK);
}

IRole* CRoster::FindRole(const PortalClient::IRole* portalRole) {
    return Find(portalRole);
}

const IRole* CRoster::FindRole(const PortalClient::IRole* portalRole) const {
    return Find(portalRole);
}

// Only sends the request. The roster gains the role later, through AddRole.
void CRoster::CreateRole(const wchar* name, uint32_t icon) {
    if (!CanCreateRoles()) {
        LogPrintf(LOG_ERROR, "Guild: roles cannot be created by this player");
        return;
    }
    SendRoleUpdate(icon, name, u"");
}

// Refuses null arguments, a group other than this guild's and a role already held, so a repeated
// add cannot replace a CRole that others point to.
void CRoster::AddRole(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!role || !group || !GuidEqual()(group->GetGroupId(), m_guild->GetGroupId()) || Find(role)) {
        LogPrintf(LOG_ERROR, "Guild: a role that does not belong in this roster; dropped");
        return;
    }
    m_roles.emplace(role, std::make_unique<CRole>(m_guild, role));
}

// Erasing destroys the CRole, so pointers obtained from FindRole must not be kept past this call.
void CRoster::RemoveRole(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!group || !GuidEqual()(group->GetGroupId(), m_guild->GetGroupId()) || !m_roles.erase(role))
        LogPrintf(LOG_ERROR, "Guild: a role removal that does not fit this roster; dropped");
}

void CRoster::ApplyRoleAppData(PortalClient::IRole* role, const void* entry, uint32_t bytes) {
    CRole* own = Find(role);
    if (!own) {
        LogPrintf(LOG_ERROR, "Guild: app data for an unknown role; dropped");
        return;
    }
    // The new value is stored before any listener runs, so listeners read the current icon and
    // permissions.
    const uint32_t changed = own->ApplyAppData(entry, bytes);
    if (changed & (1u << ROLE_APP_DATA_KEY_ICON))
        m_guild->Notify(&IGuildNotify::OnRoleIconChanged, static_cast<IRole*>(own));
    if (changed & (1u << ROLE_APP_DATA_KEY_PERMISSIONS))
        m_guild->Notify(&IGuildNotify::OnRoleChanged, static_cast<IRole*>(own));
}

void CRoster::RoleChanged(PortalClient::IRole* role) {
    if (CRole* own = Find(role))
        m_guild->Notify(&IGuildNotify::OnRoleChanged, static_cast<IRole*>(own));
    else
        LogPrintf(LOG_ERROR, "Guild: a change of an unknown role; dropped");
}

// Gives the roles consecutive ranks in their present order. A null moved means no role changes
// place, and newRank and shift then have no effect.
void GuildRenumberRoles(PortalClient::IGroup* group, const PortalClient::IRole* skip,
                        const PortalClient::IRole* moved, uint32_t newRank, bool shift) {
    struct Pair {
        uint32_t rank;
        PortalClient::IRole* role;
    };
    // All ranks are collected before the first SetRank, so the enumeration never runs over ranks
    // that are being changed. Leader and pending roles are left out and keep theirs.
    std::vector<Pair> pairs;
    for (PortalClient::IRole* role = group->EnumRoles(nullptr); role; role = group->EnumRoles(role)) {
        if (role == skip || role->IsLeader() || role->IsPending())
            continue;
        pairs.push_back({role == moved ? newRank : role->GetRank(), role});
    }
    // With ranks A 2, B 3, C 4, moving C to 2 with shift pushes A to 3 and B to 4, giving C 2, A
    // 3, B 4. Without shift C joins A on rank 2 and B stays on 3.
    if (moved && shift) {
        for (Pair& pair : pairs) {
            if (pair.role != moved && pair.rank >= newRank)
                ++pair.rank;
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.rank < b.rank; });
    uint32_t counter = 1;
    uint32_t previous = 0;
    // Equal ranks share one number and gaps vanish: 2, 2, 5 becomes 2, 2, 3. The first nonzero
    // rank is numbered 2, because the counter starts at 1 and steps before it is used.
    for (Pair& pair : pairs) {
        if (pair.rank != previous)
            ++counter;
        previous = pair.rank;
        pair.role->SetRank(counter);
    }
}

}  // namespace GuildClient
