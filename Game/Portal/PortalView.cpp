// The portal module as the view drives it. The start-up initialiser
// installs it in place of the transport layer's built-in view context: the
// view's start, stop, connect, disconnect and log-in state notifications
// reach the context of slot 40, and its log-in and password requests go to
// the game client's portal wrappers.

#include "Core/Common/Startup.h"
#include "Game/Net/GcApi.h"
#include "Game/Portal/PortalModel.h"
#include "Services/PortalCli/PortalClient.h"

namespace {

class CViewContext final : public PortalCli::IContext {
public:
    void Start() override { Call(&PortalClient::IContext::Start); }
    void Stop() override { Call(&PortalClient::IContext::Stop); }
    void OnConnect() override { Call(&PortalClient::IContext::Connect); }
    void OnDisconnect() override { Call(&PortalClient::IContext::Disconnect); }
    // State 2 resets the model; 1 and 0 arrive as Start and Stop.
    void OnLoginState(uint32_t state) override {
        if (state == 2)
            Call(&PortalClient::IContext::Reset);
    }
    // The view's portal log-in: user id, token id and secret texts, and the
    // presence status.
    void Login(const wchar* userId, const wchar* tokenId, const wchar* secret, uint32_t status) override {
        GcApiPortalLoginWithToken(userId, tokenId, secret, status);
    }
    void ChangePassword(const wchar* oldPassword, const wchar* newPassword) override {
        GcApiPortalChangePassword(oldPassword, newPassword);
    }

private:
    // The model of this thread's slot, when it has one.
    static void Call(void (PortalClient::IContext::*operation)()) {
        if (PortalClient::IContext* model = PortalModelContext())
            (model->*operation)();
    }
};

CViewContext s_view;

StartupExitFn Startup() {
    PortalClientContextSet(&s_view);
    return [] { PortalClientContextSet(nullptr); };
}

STARTUP_INIT(STARTUP_GAME_PORTAL, "Game.Portal.View", Startup);

}  // namespace

PortalCli::IContext* PortalViewContext() {
    return &s_view;
}
