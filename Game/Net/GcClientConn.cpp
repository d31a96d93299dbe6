// The game-client connection as the view drives it: the view's operations
// on the connection layer. GcApiInit installs it and GcApiDestroy takes it
// away again.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcClient.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcTrans.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/NetErr/NetErrInfo.h"

#include <cstring>

namespace {

// The string and the error record handed out live in this object's members, so a returned pointer
// stays valid but its content changes with the next call of the same method.
class CClientConn final : public Gc::IClient {
public:
    // The login mode is the presence status to log in with (3: none).
    void AccountLogin(const wchar* name, const wchar* password, uint32_t flags) override {
        GcApiPortalLogin(name, password, flags);
    }
    const NetErrInfo* AccountCommand38(uint8_t value) override {
        const ClientErrInfo* status = GcAuthSendFlag(value);
        if (!status)
            return nullptr;
        // Converted into a member, because the caller gets a pointer that has to outlive this
        // call.
        NetErrInfoFromClient(&m_status, *status);
        return &m_status;
    }
    void CancelTransactions(uint32_t kind) override {
        if (kind) {
            GcApiCancelKind(kind);
            return;
        }
        // The mask has every bit set except 0x20000000; kind 0 therefore goes by class mask, while
        // a nonzero kind takes the path above.
        GcTransCancel(0xDFFFFFFFu);
        GcTransPump();
    }
    void CancelTransactionsByClass(uint32_t classMask) override {
        GcTransCancel(classMask);
        GcTransPump();
    }
    void CharacterDelete(const wchar* name) override { GcApiCharacterDelete(name); }
    void CharacterSelect(const wchar* name) override { GcApiCharacterSelect(name); }
    void GameRedirect() override { GcApiGameRedirect(); }
    const wchar* GetAccountName() override {
        GcApiGetAccountAlias(m_alias, GC_ACCOUNT_ALIAS_CHARS);
        return m_alias;
    }
    void ReleaseSession() override { GcApiLogout(); }
    void ReleaseResources() override { GcApiDestroy(); }
    void SetCreationRecord(const void* data, uint32_t bytes) override {
        GcPortalLoginResult result;
        // Longer input is accepted and only its leading part is used; null or short input starts
        // no login.
        if (!data || bytes < sizeof(result)) {
            LogPrintf(LOG_ERROR, "GcClient: portal login result of %u bytes ignored (%u needed)", bytes,
                      static_cast<uint32_t>(sizeof(result)));
            return;
        }
        // The local copy frees the caller's buffer from any alignment need and lets the alias be
        // terminated without writing to const data.
        memcpy(&result, data, sizeof(result));
        result.alias[GC_ACCOUNT_ALIAS_CHARS - 1] = 0;
        GcApiAccountLogin(result.portalUserId, result.gameToken, result.alias, result.datacenterBits);
        // The stack copy holds the user id and game token, so it is cleared once the login has
        // been started.
        MemWipe(&result, sizeof(result));
    }
    void Advance() override { GcApiPoll(); }
    bool GetCharacterInfo(uint32_t index, GcCharacterInfo* info) override {
        GcCharacterRecord record;
        // On false, info is left as it was.
        if (!GcApiGetCharacterInfo(index, &record))
            return false;
        StrCopy(info->name, record.name, GC_CHARACTER_NAME_CHARS);
        return true;
    }
    bool SendGameBytes(const void* data, uint32_t bytes) override {
        MsgConn* conn = GcApiGetGameConn();
        // The message must at least hold its leading 32-bit id, which is read below.
        if (!conn || bytes < sizeof(uint32_t))
            return false;
        // An id without a send schema would stop the sender: refused here.
        uint32_t id = 0;
        memcpy(&id, data, sizeof(id));
        Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
        // Only the low 16 bits select the schema: a first word of 0x00010005 looks up message 5.
        // The result is kept in a bool so that the channel can be released before either outcome.
        const bool known = channel && channel->GetCmdSend(id & 0xFFFF);
        if (channel)
            MsgChannelRelease(channel);
        if (!known) {
            LogPrintf(LOG_ERROR, "GcClient: no schema for game message %u", id & 0xFFFF);
            return false;
        }
        MsgSendBytes(conn, data, bytes);
        return true;
    }

private:
    NetErrInfo m_status = {};
    wchar m_alias[GC_ACCOUNT_ALIAS_CHARS] = {};
};

CClientConn s_client;

}  // namespace

// Passing false puts null in the slot, which brings back the built-in client; s_client itself is
// static and is never freed.
void GcClientConnInstall(bool on) {
    GcClientSet(on ? &s_client : nullptr);
}
