#include "Services/PortalCli/PortalCliTokens.h"

#include "Services/PortalCli/PortalCliTokenRows.h"
#include "Services/TokenTable/TokenTableSet.h"

namespace {

TokenTableA s_accountRequest;
TokenTableA s_authzRequest;
TokenTableA s_channelRequest;
TokenTableA s_groupRequest;
constinit const CTokenTableEntry s_rows[] = {
    {&s_accountRequest, PORTAL_CLI_ACCOUNT_REQUEST_ROWS},
    {&s_authzRequest, PORTAL_CLI_AUTHZ_REQUEST_ROWS},
    {&s_channelRequest, PORTAL_CLI_CHANNEL_REQUEST_ROWS},
    {&s_groupRequest, PORTAL_CLI_GROUP_REQUEST_ROWS},
};
constinit CTokenTableSet s_tables(s_rows);

TOKEN_TABLE_SET_STARTUP(STARTUP_SERVICES_PORTAL_CLI, "Services.PortalCli.Tokens", s_tables);

}  // namespace

const TokenTableA* PortalCliGetAccountRequestTable() {
    return s_tables.Built(&s_accountRequest);
}
const TokenTableA* PortalCliGetAuthzRequestTable() {
    return s_tables.Built(&s_authzRequest);
}
const TokenTableA* PortalCliGetChannelRequestTable() {
    return s_tables.Built(&s_channelRequest);
}
const TokenTableA* PortalCliGetGroupRequestTable() {
    return s_tables.Built(&s_groupRequest);
}
