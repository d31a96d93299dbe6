/*
 * Answers each call by looking up the mission, character, connection or chat object afresh, so no
 * pointer is held between calls and the one shared host has no state. When the connection or the
 * chat is absent, the call does nothing.
 */
#include "Game/View/ViewTvtHost.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"

namespace View {

namespace {

// The local chat line of the module: channel 4, line kind 6.
constexpr uint32_t LOCAL_CHAT_CHANNEL = 4;
constexpr uint32_t LOCAL_CHAT_KIND = 6;

}  // namespace

uint32_t CTvtHost::CurrentMapType() {
    return MissionGetCurrentMapType();
}

// The team content uid is the character's server value.
bool CTvtHost::ControlledCharacterTeam(uint32_t* teamUid) {
    const CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    // On false teamUid is left untouched, so a caller may read it only after true.
    if (!character)
        return false;
    *teamUid = character->GetServerValue();
    return true;
}

void CTvtHost::SendGameMessage(const void* message, uint32_t bytes) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, bytes, message);
}

void CTvtHost::PostLocalChat(const wchar* codedText) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(LOCAL_CHAT_CHANNEL, LOCAL_CHAT_KIND, codedText, nullptr, Guid{});
}

bool CTvtHost::HasControlledPlayer() {
    return CharClientContext()->GetControlledPlayer() != nullptr;
}

}  // namespace View

View::CTvtHost* ViewTvtHost() {
    // Made on the first call and shared by every caller; none of them owns it or may delete it.
    static View::CTvtHost s_host;
    return &s_host;
}
