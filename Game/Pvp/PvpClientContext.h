#pragma once
// The PvP module as the gameplay scene reads it: the match state, the
// information screen's state, the banner counter and the module's
// listeners. Until the module's messages are built the built-in context
// reports no match and tells its listeners nothing of its own.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

namespace PvpClient {

// The PvP module's listener: 26 operations, each a change of the PvP state.
class IPvpContextNotify {
public:
    virtual void OnNotify0() {}
    virtual void OnMatchAnnounced() {}
    virtual void OnMatchAnnouncementEnded() {}
    virtual void OnAutobalanceStarted() {}
    virtual void OnAutobalanceEnded() {}
    virtual void OnAutobalancePrompt() {}
    virtual void OnGameBrowserRequested() {}
    virtual void OnNotify7() {}
    virtual void OnNotify8() {}
    virtual void OnGameStateEnded() {}
    virtual void OnNotify10() {}
    virtual void OnScoreboardRequested() {}
    virtual void OnMatchStateChanged() {}
    virtual void OnNoticeClosed() {}
    virtual void OnNotify14() {}
    virtual void OnRefresh() {}
    virtual void OnGameStateBanner() {}
    virtual void OnNotify17() {}
    virtual void OnNotify18() {}
    virtual void OnDemoDialogRequested() {}
    virtual void OnNotify20() {}
    virtual void OnNotify21() {}
    virtual void OnNotify22() {}
    virtual void OnNotify23() {}
    virtual void OnNotify24() {}
    virtual void OnNotify25() {}

protected:
    ~IPvpContextNotify() = default;
};

// Counts the banners on screen.
class CBannerCounter {
public:
    void BannerShown() { ++m_count; }
    void BannerGone() {
        if (m_count)
            --m_count;
    }
    uint32_t Count() const { return m_count; }

private:
    uint32_t m_count = 0;
};

constexpr uint32_t PVP_GAME_TYPE_LOBBY = 7;
constexpr uint32_t PVP_GAME_TYPE_NONE = 12;
constexpr uint32_t PVP_STATE_FLAG_NOTICE = 1u << 1;
constexpr uint32_t PVP_STATE_FLAG_RUNNING = 1u << 4;

class CContext {
public:
    void MarkInfoScreenSeen() { m_infoScreenState = 1; }
    void AddNotify(IPvpContextNotify* notify);
    void RemoveNotify(IPvpContextNotify* notify);
    CBannerCounter* GetBannerCounter() { return &m_banners; }
    bool IsPvpGame() const { return m_gameType != PVP_GAME_TYPE_NONE; }
    bool IsLobby() const { return m_gameType == PVP_GAME_TYPE_LOBBY; }
    bool IsMatchRunning() const { return (m_stateWord & PVP_STATE_FLAG_RUNNING) != 0; }
    uint32_t GetInfoScreenState() const { return m_infoScreenState; }
    bool IsNoticePending() const { return (m_stateWord & PVP_STATE_FLAG_NOTICE) != 0; }

    // The state the module's messages set.
    void SetGameType(uint32_t gameType) { m_gameType = gameType; }
    void SetStateWord(uint32_t stateWord) { m_stateWord = stateWord; }
    // Calls one listener operation on every listener.
    void Notify(void (IPvpContextNotify::*operation)()) { m_notify.ForEach(operation); }

private:
    TTagList<IPvpContextNotify> m_notify;
    CBannerCounter m_banners;
    uint32_t m_gameType = PVP_GAME_TYPE_NONE;
    uint32_t m_stateWord = 0;
    uint32_t m_infoScreenState = 0;
};

}  // namespace PvpClient

PvpClient::CContext* PvpClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void PvpClientContextSet(PvpClient::CContext* context);
