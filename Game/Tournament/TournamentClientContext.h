#pragma once
// Tournaments: the player's request to the game server (0x78) and the
// server's answer (0x259), told to the observers. The context lives in
// module slot 53 and keeps no tournament state. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Services/TagList/TagList.h"

namespace TournamentClient {

constexpr uint16_t TOURNAMENT_MSG_REQUEST = 0x78;
constexpr uint16_t TOURNAMENT_MSG_RESULT = 0x259;

class ITournamentContextNotify {
public:
    virtual void OnTournamentResult(uint32_t result) { (void)result; }

protected:
    ~ITournamentContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void SendTournamentRequest() = 0;
    virtual void NotifyTournamentResult(uint32_t result) = 0;
    virtual void AddNotify(ITournamentContextNotify* notify) = 0;
    virtual void RemoveNotify(ITournamentContextNotify* notify) = 0;
};

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void SendTournamentRequest() override;
    void NotifyTournamentResult(uint32_t result) override;
    void AddNotify(ITournamentContextNotify* notify) override;
    void RemoveNotify(ITournamentContextNotify* notify) override;

private:
    TTagList<ITournamentContextNotify> m_notify;
};

// Test seam of TournamentClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace TournamentClient

// The tournament context of the thread's module table (slot 53), or null.
inline TournamentClient::IContext* TournamentClientContext() {
    if (TournamentClient::s_contextOverride)
        return TournamentClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<TournamentClient::IContext*>(prop->slot[PROP_SLOT_TOURNAMENT_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void TournamentClientContextSet(TournamentClient::IContext* context) {
    TournamentClient::s_contextOverride = context;
}

void* TournamentClientContextCreate();
void TournamentClientContextDestroy(void* context);
// Registers the two messages with the message layer; later calls do nothing.
void TournamentClientRegisterMsgs();
