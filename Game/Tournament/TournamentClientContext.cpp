#include "Game/Tournament/TournamentClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace TournamentClient {

void CContext::AddNotify(ITournamentContextNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(ITournamentContextNotify* notify) {
    m_notify.Remove(notify);
}

void CContext::ReportError(uint32_t code) {
    m_notify.ForEach(&ITournamentContextNotify::OnTournamentError, code);
}

}  // namespace TournamentClient

namespace {

TContextSlot<TournamentClient::CContext> s_slot;

}  // namespace

TournamentClient::CContext* TournamentClientContext() {
    return s_slot.Get();
}

void TournamentClientContextSet(TournamentClient::CContext* context) {
    s_slot.Set(context);
}
