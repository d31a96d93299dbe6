#pragma once
// The game-client connection's operations as the view calls them. Results
// come back as EVENT_MESSAGE codes 14, 19, 33, 35, 43 and 91. Until the
// connection layer is built, the installed client sends nothing and has no
// characters, no session and no game connection.

#include "Core/Basics/Types.h"

struct NetErrInfo;

constexpr uint32_t GC_CHARACTER_NAME_CHARS = 20;
// Transaction kinds and classes that the view cancels.
constexpr uint32_t GC_TRANS_KIND_PORTAL = 7;
constexpr uint32_t GC_TRANS_CLASS_GAME = 0x40000000;

struct GcCharacterInfo {
    wchar name[GC_CHARACTER_NAME_CHARS];
};

namespace Gc {

class IClient {
public:
    virtual ~IClient() = default;
    virtual void AccountLogin(const wchar* name, const wchar* password, uint32_t flags) {
        (void)name;
        (void)password;
        (void)flags;
    }
    // Account server command 38; the connection's error record when there
    // is no connection, else null. Without a connection layer there is
    // never a connection: the record says "disconnected".
    virtual const NetErrInfo* AccountCommand38(uint8_t value);
    // Cancels all pending transactions (kind 0), or those of one kind.
    virtual void CancelTransactions(uint32_t kind) { (void)kind; }
    virtual void CancelTransactionsByClass(uint32_t classMask) { (void)classMask; }
    virtual void CharacterDelete(const wchar* name) { (void)name; }
    virtual void CharacterSelect(const wchar* name) { (void)name; }
    virtual void GameRedirect() {}
    virtual const wchar* GetAccountName() { return u""; }
    virtual void ReleaseSession() {}
    virtual void ReleaseResources() {}
    virtual void Advance() {}
    virtual void SetFileClientHandle(void* handle) { (void)handle; }
    // The portal login's result (event 91), from which the connection
    // starts the account login.
    virtual void SetCreationRecord(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
    }
    // The character-list record by index; false past the last.
    virtual bool GetCharacterInfo(uint32_t index, GcCharacterInfo* info) {
        (void)index;
        (void)info;
        return false;
    }
    // Sends bytes on the game server's message connection; false when
    // there is none.
    virtual bool SendGameBytes(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
        return false;
    }
};

}  // namespace Gc

Gc::IClient* GcClient();
// Installs a client in place of the built-in one (null: built-in again).
void GcClientSet(Gc::IClient* client);

inline bool GcApiGetCharacterInfo(uint32_t index, GcCharacterInfo* info) {
    return GcClient()->GetCharacterInfo(index, info);
}
