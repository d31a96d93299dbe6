#pragma once
// The alert store's host in the running game: the store hears of the portal
// context's contacts, and its chat lines go to the chat module. The other
// modules it may observe are still the view's do-nothing contexts, so it
// is registered with none of them.

#include "Game/Char/Alert.h"
#include "Game/Portal/PortalNotify.h"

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
        PortalClient::IContext* portal = nullptr;
    };

    CPortal m_portal;
};

}  // namespace View

// The host the view installs while it runs.
View::CAlertHost* ViewAlertHost();
