/*
 * Keeps the PvP listener list free of duplicates and hands out the installed context through a
 * file-local slot.
 */
#include "Game/Pvp/PvpClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace PvpClient {

void CContext::AddNotify(IPvpContextNotify* notify) {
    // Adding twice leaves one entry, so a listener is told once.
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IPvpContextNotify* notify) {
    m_notify.Remove(notify);
}

}  // namespace PvpClient

namespace {

TContextSlot<PvpClient::CContext> s_slot;

}  // namespace

PvpClient::CContext* PvpClientContext() {
    return s_slot.Get();
}

void PvpClientContextSet(PvpClient::CContext* context) {
    s_slot.Set(context);
}
