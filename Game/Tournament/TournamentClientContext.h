#pragma once
// The tournament module as the gameplay scene reads it: its listeners,
// told of tournament errors. Until the module's messages are built the
// built-in context reports none of its own.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

namespace TournamentClient {

class ITournamentContextNotify {
public:
    virtual void OnTournamentError(uint32_t code) { (void)code; }

protected:
    ~ITournamentContextNotify() = default;
};

class CContext {
public:
    void AddNotify(ITournamentContextNotify* notify);
    void RemoveNotify(ITournamentContextNotify* notify);
    // An error the server reported.
    void ReportError(uint32_t code);

private:
    TTagList<ITournamentContextNotify> m_notify;
};

}  // namespace TournamentClient

TournamentClient::CContext* TournamentClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void TournamentClientContextSet(TournamentClient::CContext* context);
