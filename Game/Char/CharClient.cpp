#include "Game/Char/CharClient.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace CharClient {

void CContext::RegisterNotify(IContextNotify* notify) {
    ASSERTMSG(notify, "notify");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::UnregisterNotify(IContextNotify* notify) {
    m_notify.Remove(notify);
}

bool CContext::IsRegistered(const IContextNotify* notify) const {
    return m_notify.Find(notify).IsValid();
}

void CContext::CharacterLoaded(const void* data, uint32_t bytes) {
    m_notify.ForEach(&IContextNotify::CharacterPrefData, data, bytes);
}

CPlayer::CPlayer(uint32_t id, const Guid& portalUserId, const wchar* name) : m_id(id), m_portalUserId(portalUserId) {
    StrCopy(m_name, name ? name : u"", static_cast<uint32_t>(sizeof(m_name) / sizeof(m_name[0])));
}

void CPlayer::AddNotify(IPlayerNotify* notify) {
    ASSERTMSG(notify, "notify");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CPlayer::RemoveNotify(IPlayerNotify* notify) {
    m_notify.Remove(notify);
}

void CPlayer::SetGuild(const PlayerGuild* guild) {
    m_hasGuild = guild != nullptr;
    m_guild = guild ? *guild : PlayerGuild{};
    m_notify.ForEach(&IPlayerNotify::OnPlayerGuildChange, this);
}

CPlayer* CContext::GetControlledPlayer() const {
    ASSERTMSG(m_controlled, "player");
    return m_controlled;
}

CPlayer* CContext::FindPlayerByPortalUserId(const Guid& portalUserId) const {
    for (TagListIterator it = m_players.Head(); it.IsValid(); it.m_ptr = it.m_ptr->next) {
        CPlayer* player = TTagList<CPlayer>::Get(it);
        if (player && !GuidNotEqual(player->GetPortalUserId(), portalUserId))
            return player;
    }
    return nullptr;
}

void CContext::AddPlayer(CPlayer* player) {
    ASSERTMSG(player, "player");
    if (m_players.Find(player).IsValid())
        return;
    m_players.InsertAfter(player, nullptr);
    m_notify.ForEach(&IContextNotify::OnPlayerCreated, player);
}

void CContext::RemovePlayer(CPlayer* player) {
    if (!m_players.Remove(player))
        return;
    if (m_controlled == player)
        m_controlled = nullptr;
    m_notify.ForEach(&IContextNotify::OnPlayerRemoved, player);
}

void CContext::AddCharacter(CCharacter* character) {
    ASSERTMSG(character, "character");
    m_notify.ForEach(&IContextNotify::OnCharacterCreated, character);
}

void CContext::RemoveCharacter(CCharacter* character) {
    ASSERTMSG(character, "character");
    m_notify.ForEach(&IContextNotify::OnCharacterRemoved, character);
}

}  // namespace CharClient

CharClient::CContext* CharClientContext() {
    // Never destroyed: observers may unregister from exit handlers.
    static CharClient::CContext* s_context = new CharClient::CContext;
    return s_context;
}
