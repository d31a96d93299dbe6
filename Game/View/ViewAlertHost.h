#pragma once
// The alert store's host in the running game: the store hears of the
// portal context's contacts, the chat's new lines, the sectors discovered,
// the points of interest revealed, the PvP module's banners and the open
// vendor's transactions, and its chat lines go to the chat module.

#include "Game/Char/Alert.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Vendor/VendorClientContext.h"

namespace PortalClient {
class IContext;
}

namespace View {

class CAlertHost final : public Alert::IAlertHost {
public:
    CAlertHost() = default;
    ~CAlertHost() override;
    CAlertHost(const CAlertHost&) = delete;
    CAlertHost& operator=(const CAlertHost&) = delete;

    bool Register(uint32_t registration, Alert::CContext* alerts) override;
    void Unregister(uint32_t registration, Alert::CContext* alerts) override;
    void PostChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) override;

private:
    // A user's new status, for the store when the user is a contact.
    class CPortal final : public PortalClient::IContextNotify {
    public:
        void OnUserStatusChange(PortalClient::IUser* user) override;

        Alert::CContext* alerts = nullptr;
        PortalClient::IContext* context = nullptr;
    };

    class CChat final : public ChatClient::IContextNotify {
    public:
        void ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line line) override;

        Alert::CContext* alerts = nullptr;
        ChatClient::IContext* context = nullptr;
    };
    class CSector final : public SectorClient::ISectorNotify {
    public:
        void OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) override;
        void OnSectorContextDestroyed() override;

        Alert::CContext* alerts = nullptr;
        SectorClient::IContext* context = nullptr;
    };
    class CPoi final : public PointOfInterestClient::IPointOfInterestNotify {
    public:
        void OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) override;

        Alert::CContext* alerts = nullptr;
        PointOfInterestClient::IContext* context = nullptr;
    };
    class CPvp final : public PvpClient::IPvpContextNotify {
    public:
        void OnGameEvent(uint32_t key, uint32_t order, const wchar* text, uint32_t value) override;

        Alert::CContext* alerts = nullptr;
        PvpClient::IContext* context = nullptr;
    };
    // The vendor context, and the open vendor while one is open.
    class CVendor final : public VendorClient::IVendorContextNotify, public VendorClient::IVendorInstanceNotify {
    public:
        void VendorOpened(VendorClient::IVendorInstance* instance) override;
        void VendorClosed(VendorClient::IVendorInstance* instance) override;
        void VendorTransactionFinished(VendorClient::IVendorInstance* instance, uint32_t result) override;

        Alert::CContext* alerts = nullptr;
        VendorClient::IContext* context = nullptr;
        VendorClient::IVendorInstance* instance = nullptr;
    };


    CPortal m_portal;
    CChat m_chat;
    CSector m_sector;
    CPoi m_poi;
    CPvp m_pvp;
    CVendor m_vendor;
};

}  // namespace View

// The host the view installs while it runs.
View::CAlertHost* ViewAlertHost();
