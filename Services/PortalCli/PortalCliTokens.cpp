#include "Services/PortalCli/PortalCliTokens.h"

#include "Core/Common/Startup.h"
#include "Services/PortalCli/PortalCliTokenRows.h"

#include <mutex>

namespace {

TokenTableA s_accountRequest;
TokenTableA s_authzRequest;
TokenTableA s_channelRequest;
TokenTableA s_groupRequest;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_accountRequest, PORTAL_CLI_ACCOUNT_REQUEST_ROWS);
    TokenTableInit(&s_authzRequest, PORTAL_CLI_AUTHZ_REQUEST_ROWS);
    TokenTableInit(&s_channelRequest, PORTAL_CLI_CHANNEL_REQUEST_ROWS);
    TokenTableInit(&s_groupRequest, PORTAL_CLI_GROUP_REQUEST_ROWS);
}

void Free() {
    s_accountRequest.Free();
    s_authzRequest.Free();
    s_channelRequest.Free();
    s_groupRequest.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_SERVICES_PORTAL_CLI, "Services.PortalCli.Tokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTableA* PortalCliGetAccountRequestTable() {
    return Built(&s_accountRequest);
}
const TokenTableA* PortalCliGetAuthzRequestTable() {
    return Built(&s_authzRequest);
}
const TokenTableA* PortalCliGetChannelRequestTable() {
    return Built(&s_channelRequest);
}
const TokenTableA* PortalCliGetGroupRequestTable() {
    return Built(&s_groupRequest);
}
