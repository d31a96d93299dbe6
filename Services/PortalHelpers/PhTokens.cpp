#include "Services/PortalHelpers/PhTokens.h"

#include "Core/Common/Startup.h"
#include "Services/PortalHelpers/PhTokenRows.h"

#include <mutex>

namespace {

TokenTableA s_gateMsg;
TokenTableA s_service;
TokenTableA s_serverTypeA;
TokenTable s_serverType;
TokenTableA s_presenceRequest;
TokenTableA s_presenceState;
TokenTableA s_channelRequest;
TokenTableA s_channelMsg;
TokenTableA s_groupRequest;
std::once_flag s_built;

void Build() {
    TokenTableInit(&s_gateMsg, PH_GATE_MSG_ROWS);
    TokenTableInit(&s_service, PH_SERVICE_ROWS);
    TokenTableInit(&s_serverTypeA, PH_SERVER_TYPE_ROWS_A);
    TokenTableInit(&s_serverType, PH_SERVER_TYPE_ROWS);
    TokenTableInit(&s_presenceRequest, PH_PRESENCE_REQUEST_ROWS);
    TokenTableInit(&s_presenceState, PH_PRESENCE_STATE_ROWS);
    TokenTableInit(&s_channelRequest, PH_CHANNEL_REQUEST_ROWS);
    TokenTableInit(&s_channelMsg, PH_CHANNEL_MSG_ROWS);
    TokenTableInit(&s_groupRequest, PH_GROUP_REQUEST_ROWS);
}

void Free() {
    s_gateMsg.Free();
    s_service.Free();
    s_serverTypeA.Free();
    s_serverType.Free();
    s_presenceRequest.Free();
    s_presenceState.Free();
    s_channelRequest.Free();
    s_channelMsg.Free();
    s_groupRequest.Free();
}

StartupExitFn Startup() {
    std::call_once(s_built, Build);
    return Free;
}

STARTUP_INIT(STARTUP_SERVICES_PORTAL_HELPERS, "Services.PortalHelpers.Tokens", Startup);

template <typename T>
const T* Built(const T* table) {
    std::call_once(s_built, Build);
    return table;
}

}  // namespace

const TokenTableA* PhGetGateMsgTable() {
    return Built(&s_gateMsg);
}
const TokenTableA* PhGetServiceTable() {
    return Built(&s_service);
}
const TokenTableA* PhGetServerTypeTableA() {
    return Built(&s_serverTypeA);
}
const TokenTable* PhGetServerTypeTable() {
    return Built(&s_serverType);
}
const TokenTableA* PhGetPresenceRequestTable() {
    return Built(&s_presenceRequest);
}
const TokenTableA* PhGetPresenceStateTable() {
    return Built(&s_presenceState);
}
const TokenTableA* PhGetChannelRequestTable() {
    return Built(&s_channelRequest);
}
const TokenTableA* PhGetChannelMsgTable() {
    return Built(&s_channelMsg);
}
const TokenTableA* PhGetGroupRequestTable() {
    return Built(&s_groupRequest);
}
