#pragma once
// PvP. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace PvpClient {

constexpr uint32_t PVP_GAME_TYPE_LOBBY = 7;
constexpr uint32_t PVP_GAME_TYPE_NONE = 12;

// What the PvP module tells its listeners; the operations not listed here
// are not built yet.
class IPvpContextNotify {
public:
    // The respawn countdown of the defeated controlled character ran out.
    virtual void OnRespawnDelayElapsed() {}

protected:
    ~IPvpContextNotify() = default;
};

}  // namespace PvpClient

namespace Pvp {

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
    virtual void AddNotify(PvpClient::IPvpContextNotify* notify) { (void)notify; }
    virtual void RemoveNotify(PvpClient::IPvpContextNotify* notify) { (void)notify; }
    // The current game type; the built-in context is in no match.
    virtual uint32_t GetGameType() const { return PvpClient::PVP_GAME_TYPE_NONE; }
    // In a match: neither outside one nor in the lobby.
    bool IsInMatch() const {
        const uint32_t type = GetGameType();
        return type != PvpClient::PVP_GAME_TYPE_NONE && type != PvpClient::PVP_GAME_TYPE_LOBBY;
    }
    // The controlled character's chosen respawn point.
    virtual void SelectRespawnPoint(uint32_t pointId) { (void)pointId; }
};

}  // namespace Pvp

Pvp::IContext* PvpContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void PvpContextSet(Pvp::IContext* context);
