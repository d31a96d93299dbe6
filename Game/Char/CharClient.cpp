#include "Game/Char/CharClient.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/Frame.h"
#include "Services/Msg/MsgSchema.h"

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

}  // namespace CharClient

CharClient::CContext* CharClientContext() {
    // Never destroyed: observers may unregister from exit handlers.
    static CharClient::CContext* s_context = new CharClient::CContext;
    return s_context;
}

int32_t AcctCliRecvText(const void* received, void* user) {
    (void)user;
    ASSERTMSG(received, "received");
    const auto* msg = static_cast<const AcctCliTextMsg*>(received);
    FrameBroadcastMsg(FRAME_MSG_ACCT_CLI_TEXT, msg->text, nullptr);
    return 1;
}
