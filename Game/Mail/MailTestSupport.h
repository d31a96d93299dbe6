/*
 * Stands in for the mail context so that code which watches the mailbox can be tested without a
 * connection or messages. Constructing a CMailbox makes MailClientContext() return it. Add and
 * Read then play the server's part by telling the listeners. Parcels are reached by index, as
 * lookups by id find nothing, and requests send nothing and answer 0 or false. Use one mailbox at
 * a time, because destroying it clears the override and does not bring back an earlier one.
 */
#pragma once
// Test support of the mail context's users: a mailbox in place of the
// context, holding parcels that have only their flags.

#include "Game/Mail/MailClientContext.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace MailTest {

// The flags are fixed at construction, and MarkRead does not set the read flag. Texts are empty
// strings, not null, so a caller may read them.
class CParcel final : public MailClient::IParcel {
public:
    explicit CParcel(uint32_t flags) : m_flags(flags) {}
    uint32_t GetCoins() const override { return 0; }
    uint32_t GetSecondAmount() const override { return 0; }
    const MailClient::MailItem* GetItem(uint32_t) const override { return nullptr; }
    uint32_t GetItemId(uint32_t) const override { return 0; }
    uint32_t GetItemCount() const override { return 0; }
    const wchar* GetBodyRaw() const override { return u""; }
    const wchar* GetBodyText() const override { return u""; }
    uint32_t GetParcelId() const override { return 0; }
    const Content::CMailDef* GetMailDef() const override { return nullptr; }
    const wchar* GetSenderRaw() const override { return u""; }
    const wchar* GetSenderText() const override { return u""; }
    const wchar* GetSubjectRaw() const override { return u""; }
    const wchar* GetSubjectText() const override { return u""; }
    bool IsCod() const override { return false; }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetSendTime() const override { return 0; }
    uint32_t GetSkuId() const override { return 0; }
    void MarkRead() override {}
    uint32_t Delete() override { return 0; }
    uint32_t SendRequest60() override { return 0; }
    uint32_t TakeCoins() override { return 0; }
    uint32_t TakeSecondAmount() override { return 0; }
    uint32_t TakeItem(uint32_t) override { return 0; }
    uint32_t PayCod() override { return 0; }
    uint32_t ReturnToSender() override { return 0; }

private:
    uint32_t m_flags;
};

// Installed as the mail context while it lives; its shutdown tells the
// listeners, each of which removes itself.
class CMailbox final : public MailClient::IContext {
public:
    CMailbox() { MailClientContextSet(this); }
    ~CMailbox() override { MailClientContextSet(nullptr); }
    MailClient::IParcel* GetParcelByIndex(uint32_t index) override {
        return index < parcels.size() ? &parcels[index] : nullptr;
    }
    MailClient::IParcel* GetParcel(uint32_t) override { return nullptr; }
    uint32_t GetParcelCount() override { return static_cast<uint32_t>(parcels.size()); }
    int32_t FindParcelIndex(uint32_t) override { return -1; }
    bool CanSellItem(const ItemClient::IItem*) override { return false; }
    const MailClient::MailItem* GetTradingPostItem(uint32_t) override { return nullptr; }
    uint32_t GetTradingPostCoins() override { return 0; }
    uint32_t GetTradingPostItemCount() override { return 0; }
    void RequestTradingPostPickup() override {}
    void Shutdown() override {
        // Loops over a copy, because listeners remove themselves during the call and would
        // otherwise change the list being walked.
        for (MailClient::IContextNotify* listener : std::vector(listeners))
            listener->Shutdown();
    }
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    uint32_t SendMail(const MailClient::Mail&) override { return 0; }
    bool SellItem(ItemClient::IItem*, uint32_t, uint32_t, uint32_t*) override { return false; }
    // Duplicates are not filtered: a listener added twice is told twice, and one RemoveNotify
    // drops both entries.
    void AddNotify(MailClient::IContextNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(MailClient::IContextNotify* listener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    // A parcel arrives: the listeners hear of it.
    void Add(uint32_t flags) {
        // The parcel is in the list before the listeners are told, so a recount in the callback
        // includes it.
        parcels.emplace_back(flags);
        for (MailClient::IContextNotify* listener : std::vector(listeners))
            listener->ParcelAdded(&parcels.back());
    }
    // Another mail was read: the listeners recount.
    void Read() {
        // Needs at least one parcel, since front() of an empty deque is undefined. The parcel's
        // flags stay as they were.
        for (MailClient::IContextNotify* listener : std::vector(listeners))
            listener->ParcelRead(&parcels.front());
    }

    // A deque does not move its elements when one is appended, so parcel pointers handed out
    // earlier survive a later Add.
    std::deque<CParcel> parcels;
    std::vector<MailClient::IContextNotify*> listeners;
};

}  // namespace MailTest
