#pragma once
// Request names of the social services' Sts protocol.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Requests of the account service.
inline constexpr TokenPairA PORTAL_CLI_ACCOUNT_REQUEST_ROWS[] = {
    {"BanUser", 1}, {"ChangeMyPassword", 6}, {"ChangeLoginName", 2}, {"ChangeMyLoginName", 3},
    {"ChangePassword", 7}, {"ChangeUserName", 4}, {"CheckUserName", 5}, {"CreateAccount", 8},
    {"CreateToken", 9}, {"GetUserEmail", 10}, {"GetUserInfo", 11}, {"GrantRole", 12}, {"LinkGameAccount", 13},
    {"ListGameAccounts", 14}, {"ListMyGameAccounts", 15}, {"LoginAdFinish", 16}, {"LoginAdKeyData", 17},
    {"LoginAdStart", 18}, {"LoginCancel", 19}, {"LoginSrpFinish", 20}, {"LoginSrpKeyData", 21},
    {"LoginSrpStart", 22}, {"LogoutMyClient", 23}, {"RemoveGameAccount", 24}, {"ResendMail", 26},
    {"ResetLoginName", 27}, {"ResetPassword", 28}, {"RequestGameToken", 25}, {"SearchGameAccounts", 29},
    {"SetRole", 30},
};

// The upgrade and authorisation-wait requests.
inline constexpr TokenPairA PORTAL_CLI_AUTHZ_REQUEST_ROWS[] = {
    {"Upgrade", 1}, {"WaitForAuthz", 2},
};

// Requests of the channel service.
inline constexpr TokenPairA PORTAL_CLI_CHANNEL_REQUEST_ROWS[] = {
    {"GetChannelInfo", 1}, {"ChannelInfo", 2}, {"Invite", 3}, {"Join", 4}, {"SetChannelData", 5},
    {"SetRole", 6}, {"Talk", 7},
};

// Requests of the group service.
inline constexpr TokenPairA PORTAL_CLI_GROUP_REQUEST_ROWS[] = {
    {"GetGroupInfo", 1}, {"GroupInfo", 2}, {"Invite", 3}, {"SetRole", 4},
};
