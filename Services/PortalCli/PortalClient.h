#pragma once
// The portal module as the view drives it, through this context. The
// portal module installs its own at start-up; the built-in one does nothing.

#include "Core/Basics/Types.h"

namespace PortalCli {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // A log-in state notification (operation 4: state 2).
    virtual void OnLoginState(uint32_t state) { (void)state; }
    virtual void Login(const wchar* name, const wchar* password, const wchar* extra, uint32_t value) {
        (void)name;
        (void)password;
        (void)extra;
        (void)value;
    }
    virtual void ChangePassword(const wchar* oldPassword, const wchar* newPassword) {
        (void)oldPassword;
        (void)newPassword;
    }
};

}  // namespace PortalCli

PortalCli::IContext* PortalClientContext();
// Installs a context in place of the built-in one (null: built-in again).
void PortalClientContextSet(PortalCli::IContext* context);
