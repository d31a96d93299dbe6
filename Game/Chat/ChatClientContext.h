#pragma once
// The chat module and its chat commands. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace ChatClient {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // Runs one chat command line for the named agent.
    virtual void RunCommand(const wchar* line, const wchar* agentName) { (void)line; (void)agentName; }
    // Posts a local line to a static channel: (channel, line kind, coded
    // text, sender name or null, sender user id or null).
    virtual void AddChannelLine(uint32_t channel, uint32_t kind, const wchar* text, const wchar* name,
                                const Guid* userId) {
        (void)channel;
        (void)kind;
        (void)text;
        (void)name;
        (void)userId;
    }
};

}  // namespace ChatClient

ChatClient::IContext* ChatClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void ChatClientContextSet(ChatClient::IContext* context);
