#pragma once
// The character module as the client shell meets it: the observers of its
// context and the account client's text message.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

namespace CharClient {

// Observer of the character module's context. Operations 0 to 2 belong to
// the character module's own users; all default to doing nothing.
class IContextNotify {
public:
    virtual void ContextNotify0() {}
    virtual void ContextNotify1() {}
    virtual void ContextNotify2() {}
    // The loaded character's stored preference bytes (data, size).
    virtual void CharacterPrefData(const void* data, uint32_t bytes) {
        (void)data;
        (void)bytes;
    }

protected:
    ~IContextNotify() = default;
};

class CContext {
public:
    // Adds the observer unless it is already registered.
    void RegisterNotify(IContextNotify* notify);
    void UnregisterNotify(IContextNotify* notify);
    bool IsRegistered(const IContextNotify* notify) const;
    // A character was loaded with these stored preference bytes.
    void CharacterLoaded(const void* data, uint32_t bytes);

private:
    TTagList<IContextNotify> m_notify;
};

}  // namespace CharClient

// The character module's context; lives for the process.
CharClient::CContext* CharClientContext();

// Message 7 of the game server (protocol 0): a text of at most 122
// characters, terminator included.
constexpr uint32_t ACCT_CLI_MSG_TEXT = 7;
constexpr uint32_t ACCT_CLI_TEXT_CHARS = 122;
// Its schema in command form: the id, then the text field.
inline constexpr uint32_t ACCT_CLI_TEXT_CMDS[] = {ACCT_CLI_MSG_TEXT, 0x7A17};
// The frame message that carries the received text.
constexpr uint32_t FRAME_MSG_ACCT_CLI_TEXT = 0x10000014;

// The received structure of message 7.
struct AcctCliTextMsg {
    uint32_t msgId;
    wchar text[ACCT_CLI_TEXT_CHARS];
};

// Handler of message 7: broadcasts FRAME_MSG_ACCT_CLI_TEXT with the address
// of the received text (valid only during the broadcast; a frame that keeps
// it copies it) and returns 1, so that the message counts as handled.
int32_t AcctCliRecvText(const void* received, void* user);

