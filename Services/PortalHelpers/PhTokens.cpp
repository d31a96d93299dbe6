#include "Services/PortalHelpers/PhTokens.h"

#include "Services/PortalHelpers/PhTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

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
constinit const CTokenTableEntry s_rows[] = {
    {&s_gateMsg, PH_GATE_MSG_ROWS},
    {&s_service, PH_SERVICE_ROWS},
    {&s_serverTypeA, PH_SERVER_TYPE_ROWS_A},
    {&s_serverType, PH_SERVER_TYPE_ROWS},
    {&s_presenceRequest, PH_PRESENCE_REQUEST_ROWS},
    {&s_presenceState, PH_PRESENCE_STATE_ROWS},
    {&s_channelRequest, PH_CHANNEL_REQUEST_ROWS},
    {&s_channelMsg, PH_CHANNEL_MSG_ROWS},
    {&s_groupRequest, PH_GROUP_REQUEST_ROWS},
};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_SERVICES_PORTAL_HELPERS, "Services.PortalHelpers.Tokens", s_tables);

}  // namespace

const TokenTableA* PhGetGateMsgTable() {
    return s_tables.Built(&s_gateMsg);
}
const TokenTableA* PhGetServiceTable() {
    return s_tables.Built(&s_service);
}
const TokenTableA* PhGetServerTypeTableA() {
    return s_tables.Built(&s_serverTypeA);
}
const TokenTable* PhGetServerTypeTable() {
    return s_tables.Built(&s_serverType);
}
const TokenTableA* PhGetPresenceRequestTable() {
    return s_tables.Built(&s_presenceRequest);
}
const TokenTableA* PhGetPresenceStateTable() {
    return s_tables.Built(&s_presenceState);
}
const TokenTableA* PhGetChannelRequestTable() {
    return s_tables.Built(&s_channelRequest);
}
const TokenTableA* PhGetChannelMsgTable() {
    return s_tables.Built(&s_channelMsg);
}
const TokenTableA* PhGetGroupRequestTable() {
    return s_tables.Built(&s_groupRequest);
}
