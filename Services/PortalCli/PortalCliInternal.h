#pragma once
// The portal client's request objects and what its parts share.

#include "Core/Basics/Types.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalCli/PortalCli.h"
#include "Services/StsInetSocket/StsInetSocket.h"

namespace PortalCli {

// One request: the caller's notify and the Sts transaction's notify.
// Replies with a body go to OnReply; errors (time-outs, lost connections,
// error replies) to OnFail. The object deletes itself when the transaction
// is done, and then tells the caller's notify that the request ended.
class CPortalTrans : public IStsInetTransNotifyOne {
public:
    explicit CPortalTrans(IPortalCliTransNotify* notify);
    ~CPortalTrans() override;
    CPortalTrans(const CPortalTrans&) = delete;
    CPortalTrans& operator=(const CPortalTrans&) = delete;

    void OnTransMessage(IInetMsg* msg) override;
    void OnTransComplete(const NetErrInfo& error) override;
    void OnTransDone() override;

    // The reply, which may lack a body. The base reports a body to an
    // IPortalCliResultNotify, and {63} without one.
    virtual void OnReply(IInetMsg* msg);
    // A success that carried no message. The base reports {63}: the reply
    // was to carry the result. Requests whose reply carries nothing
    // override it with ReportNoBody.
    virtual void OnSuccessWithoutReply();
    // Reports success to an IPortalCliResultNotify with no body.
    void ReportNoBody();
    // Reports the error to the caller's notify.
    virtual void OnFail(const ClientErrInfo& error);

    // Hands the notify on to a following request (this one then reports
    // no end).
    IPortalCliTransNotify* TakeNotify();

    IPortalCliTransNotify* m_notify;
    uint32_t m_requestId = 0;

private:
    bool m_replied = false;
};

// Sends the message with the request object; 0 (and the error reported to
// the request, which is deleted) when the client is not started.
uint32_t Send(CInetMsgOut* msg, CPortalTrans* trans);
uint32_t NextRequestId();
// A message for request name of service, with header "m" when seq is set.
void StartRequest(CInetMsgOut* msg, const char* request, uint32_t service);
// The Auth service's request by type.
void StartAuthRequest(CInetMsgOut* msg, uint32_t type);

// The login state, under its lock.
void SetUserId(const Guid& userId);
void SetLoginName(const char* loginName);
void CopyLoginName(char* out, uint32_t bytes);
void SetToken(const Guid& tokenId, const Guid& secret);
void ClearToken();
void ClearLoginState(bool notifyLogout);
void NotifyLogin(const Guid& userId);
void NotifyRelogin();
void SetReloginRunning(bool running);
// Whether PortalCliDestroy is stopping the socket manager.
bool Stopping();
// Whether the gate has an address or a host name to look up.
bool GateConfigured();

// Starts a token login (the re-login).
void StartTokenLogin(const Guid& userId, const Guid& tokenId, const Guid& secret, uint32_t status,
                     IPortalCliLoginNotify* notify);

// An error record of the portal client.
inline ClientErrInfo Error(uint16_t error, uint16_t module, uint16_t line) {
    return ClientErr(error, CLIENT_PRODUCT_PORTAL, module, line);
}

// UTF-16 to owned UTF-8 (wiped and freed by FreeSecret).
char* Utf8Dup(const wchar* text, uint32_t maxBytes);
void FreeSecret(char* text);

}  // namespace PortalCli
