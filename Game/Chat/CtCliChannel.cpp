/*
 * Implements the chat channels: a shared base that stores lines and tracks alerts, and three kinds
 * that differ in name, colour and where Send goes. Added text lands in a ring buffer, may raise an
 * alert on the channel and its tabs, and is then announced to the listeners. Simple channels send
 * through the context, portal channels through their portal channel, and whispers by user name.
 * The context owns the edge table that says which tabs show a channel, and the alert code depends
 * on it.
 */
#include "Game/Chat/CtCliInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Comm/CommCli.h"

namespace ChatClient {

//============================================================================
// CChannel
//============================================================================

CChannel::CChannel(CContext* context) : m_context(context), m_id(context->NextId()) {}

// Index 0 is the oldest line kept. The text points into the ring, so a caller that keeps it must
// copy it before newer lines reuse the slot.
Line CChannel::GetLine(uint32_t index) const {
    ASSERTMSG(index < GetLineCount(), "index < Count()");
    if (index >= GetLineCount())
        return Line{0, 0, u""};
    // m_start and m_end count on without being reset, and the modulo picks the slot. With room for
    // 4 lines, say, and 6 added, m_start is 2 and m_end 6: index 0 reads slot 2 and index 3 reads
    // slot 1.
    const Slot& slot = m_lines[(m_start + index) % CHAT_CHANNEL_LINES];
    return Line{slot.type, slot.time, slot.text.Count() ? slot.text.Str() : u""};
}

void CChannel::AddText(const wchar* text, uint32_t type) {
    AddLine(text, text ? StrLen(text) : 0, type);
}

void CChannel::AddLine(const wchar* text, uint32_t chars, uint32_t type) {
    // CHAT_MSG_TYPE_DEFAULT and anything above it become the channel's own type, so the stored
    // type is a concrete one before the alert check uses it.
    if (type >= CHAT_MSG_TYPE_DEFAULT)
        type = DefaultMsgType();
    // A full ring gives up its oldest line first; the new line then takes over that same slot.
    if (m_end - m_start == CHAT_CHANNEL_LINES)
        ++m_start;
    Slot& slot = m_lines[m_end % CHAT_CHANNEL_LINES];
    slot.text.AssignSubstring(text ? text : u"", chars, 0);
    slot.type = type;
    slot.time = TimeGetFileTime();
    ++m_end;

    CtCliEdgeTable& edges = m_context->Edges();
    // A channel that no tab shows makes no sound and raises no alert, though its line is still
    // stored and announced.
    if (edges.GetChannelTab(this, 0) && ConstChatMsgTypeIsAlert(type)) {
        m_context->PlayUiSound(type == CHAT_MSG_TYPE_WHISPER ? 24 : 23);
        CTab* selected = m_context->SelectedTab();
        // The alert is for lines the player is not looking at: if the selected tab shows this
        // channel, there is just the sound.
        if (!selected || !edges.HasEdge(selected, this))
            SetAlert();
    }
    // Read back from the ring, so listeners get the resolved type and the stored time. By now the
    // alert has already been raised.
    const Line line = GetLine(GetLineCount() - 1);
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::ChannelLineAdded, static_cast<IChannel*>(this), line);
}

void CChannel::SetAlert() {
    // Without this return a second line would call AddAlert again on each tab, while ClearAlert
    // takes back just one.
    if (m_flags & FLAG_ALERT)
        return;
    m_flags |= FLAG_ALERT;
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::ChannelAlertChanged, static_cast<IChannel*>(this), false, true);
    CtCliEdgeTable& edges = m_context->Edges();
    for (uint32_t n = 0; CTab* tab = edges.GetChannelTab(this, n); ++n)
        tab->AddAlert();
}

void CChannel::ClearAlert() {
    if (!(m_flags & FLAG_ALERT))
        return;
    // The flag changes before the listeners run, so one that calls back into ClearAlert returns at
    // once.
    m_flags &= ~FLAG_ALERT;
    m_context->Listeners().ForEach(&ChatClient::IContextNotify::ChannelAlertChanged, static_cast<IChannel*>(this), true, false);
    CtCliEdgeTable& edges = m_context->Edges();
    for (uint32_t n = 0; CTab* tab = edges.GetChannelTab(this, n); ++n)
        tab->RemoveAlert();
}

//============================================================================
// Kinds
//============================================================================

void CChannelSimple::GetColor(uint32_t* argb) const {
    switch (m_channel) {
        case CHAT_CHANNEL_SAY:
            *argb = ConstChatMsgTypeGetColor(CHAT_MSG_TYPE_SAY);
            return;
        case CHAT_CHANNEL_SHOUT:
            *argb = ConstChatMsgTypeGetColor(CHAT_MSG_TYPE_SHOUT);
            return;
        default:
            // Other simple channels have no colour here; asking for one is a programming error.
            FATAL("No valid case for switch variable 'EChatChannel'");
            *argb = 0;
    }
}

const wchar* CChannelSimple::GetName() const {
    switch (m_channel) {
        case CHAT_CHANNEL_DEV:
            return ConstChatLiteral(u"Dev");
        case CHAT_CHANNEL_FEEDBACK:
            return ConstChatLiteral(u"!Feedback!");
        case CHAT_CHANNEL_GUILD:
            // The guild's chat is a CChannelPortal, so a simple channel of this type should not
            // exist.
            FATAL("No valid case for switch variable 'EChatChannel'");
            return ConstChatLiteral(u"");
        default:
            return ConstChatChannelGetName(m_channel);
    }
}

int32_t CChannelSimple::Send(const wchar* text) {
    ASSERTMSG(ConstChatChannelCanClientSend(m_channel), "ConstChatChannelCanClientSend(m_channel)");
    return m_context->SendChannelText(m_channel, text);
}

// Several portal kinds can share one chat channel: the PvP, plain and TvT team kinds all become
// CHAT_CHANNEL_TEAM. For an unknown kind the result is false and *channel is left untouched.
bool ChatPortalChannelType(uint32_t portalType, uint32_t* channel) {
    switch (portalType) {
        case PortalClient::PORTAL_CHANNEL_TYPE_ALL:
            *channel = CHAT_CHANNEL_CUSTOM;
            return true;
        case PortalClient::PORTAL_CHANNEL_TYPE_GUILD:
            *channel = CHAT_CHANNEL_GUILD;
            return true;
        case PortalClient::PORTAL_CHANNEL_TYPE_PARTY:
            *channel = CHAT_CHANNEL_PARTY;
            return true;
        case PortalClient::PORTAL_CHANNEL_TYPE_SQUAD:
            *channel = CHAT_CHANNEL_SQUAD;
            return true;
        case PortalClient::PORTAL_CHANNEL_TYPE_PVP_TEAM:
        case PortalClient::PORTAL_CHANNEL_TYPE_TEAM:
        case PortalClient::PORTAL_CHANNEL_TYPE_TVT_TEAM:
            *channel = CHAT_CHANNEL_TEAM;
            return true;
        default:
            return false;
    }
}

CChannelPortal::CChannelPortal(CContext* context, PortalClient::IChannel* portalChannel, uint32_t type,
                               bool readOnly)
    : CChannel(context),
      m_portalChannel(portalChannel),
      m_type(type),
      m_msgType(ConstChatChannelGetMsgType(type)),
      m_readOnly(readOnly) {}

void CChannelPortal::GetColor(uint32_t* argb) const {
    *argb = ConstChatMsgTypeGetColor(m_msgType);
}

const wchar* CChannelPortal::GetName() const {
    if (m_type == CHAT_CHANNEL_CUSTOM) {
        const wchar* name = m_portalChannel ? m_portalChannel->GetName() : nullptr;
        // A missing name, or one that TextValidateLiteral rejects, is shown as an empty literal
        // instead of being put into encoded text.
        return ConstChatQuoted(name && TextValidateLiteral(name) ? name : u"");
    }
    return ConstChatChannelGetName(m_type);
}

// Commands are tried first, so they work in a read-only channel too, and their non-zero result is
// passed on. An ordinary line returns 0 whether it was sent or refused, and sending adds no line
// here.
int32_t CChannelPortal::Send(const wchar* text) {
    if (const int32_t handled = CommProcessTextForTarget(text))
        return handled;
    if (m_readOnly) {
        // The refusal is a local error line in this channel; Talk is not called, so nothing
        // reaches the portal.
        AddText(TextEncodeId(CHAT_TEXT_READ_ONLY), CHAT_MSG_TYPE_ERROR);
        return 0;
    }
    if (m_portalChannel)
        m_portalChannel->Talk(text);
    return 0;
}

CChannelWhisper::CChannelWhisper(CContext* context, const Guid& userId, const wchar* userName)
    : CChannel(context), m_userId(userId) {
    // The name is copied into a fixed buffer of CHAT_WHISPER_NAME_CHARS, so the caller's string
    // need not outlive the call. Null becomes an empty name.
    StrCopy(m_userName, userName ? userName : u"", CHAT_WHISPER_NAME_CHARS);
}

void CChannelWhisper::GetColor(uint32_t* argb) const {
    *argb = ConstChatMsgTypeGetColor(CHAT_MSG_TYPE_WHISPER);
}

const wchar* CChannelWhisper::GetName() const {
    return ConstChatQuoted(TextValidateLiteral(m_userName) ? m_userName : u"");
}

int32_t CChannelWhisper::Send(const wchar* text) {
    if (const int32_t handled = CommProcessTextForTarget(text))
        return handled;
    // The whisper is addressed by the stored name; m_userId plays no part in sending.
    return m_context->SendWhisper(m_userName, text);
}

}  // namespace ChatClient
