#pragma once
// The names of the social services' values as they travel on the wire.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Messages of the gate service.
inline constexpr TokenPairA PH_GATE_MSG_ROWS[] = {
    {"Broadcast", 1}, {"ContactInfo", 2}, {"UserInfo", 3}, {"Whisper", 4},
};

// Portal service names.
inline constexpr TokenPairA PH_SERVICE_ROWS[] = {
    {"Auth", 1}, {"Auth2f", 2}, {"Channel", 3}, {"Gate", 4}, {"Game", 5}, {"Group", 6}, {"Game.vlm.Guild", 7},
    {"Presence", 8}, {"Game.vlm.Pitching", 9}, {"Game.vlm.Econ", 10},
};

// Server types, values 1 to 59; "ConfigSrv" stands as 21 and as 36.
inline constexpr TokenPairA PH_SERVER_TYPE_ROWS_A[] = {
    {"FileSrv", 1}, {"BuildSrv", 2}, {"DllSrv", 3}, {"AuthSrv", 4}, {"VlSrv", 5}, {"DbSqlSrv", 6},
    {"DbCacheSrv", 7}, {"StreamSrv", 8}, {"SiteSrv", 9}, {"DistSrv", 10}, {"GameCli", 11},
    {"AcctHttpSrv", 12}, {"AcctMailSrv", 13}, {"CrashDumpSrv", 14}, {"HbProxy", 15}, {"EventLogSrv", 16},
    {"LogQuerySrv", 17}, {"BeaconSrv", 18}, {"CrashSrv", 19}, {"UTournSrv", 20}, {"ConfigSrv", 21},
    {"DbNameSrv", 22}, {"BugMailSrv", 23}, {"ConnProxy", 24}, {"CtProxy", 25}, {"DistSrv2", 26},
    {"LogImportSrv", 27}, {"CensusSrv", 28}, {"DummyCliSrv", 29}, {"DbNameTestSrv", 30}, {"DbSrv", 31},
    {"RankSrv", 32}, {"FileIdChkSrv", 33}, {"IpBlockSrv", 34}, {"PitchingSrv", 35}, {"ConfigSrv", 36},
    {"ObsCtrlSrv", 37}, {"GuildSrv", 39}, {"ReplicationSrv", 38}, {"DllSrv2", 40}, {"AssetSrv", 41},
    {"EconDataPop", 42}, {"EconDataSrv", 43}, {"EconSrv", 44}, {"PortalGate", 45}, {"GameLib", 46},
    {"LogCLi", 47}, {"MsgConn", 48}, {"SrvSocket", 49}, {"ThrottleTrans", 50}, {"ClientErrorLogSrv", 51},
    {"ConstDataPop", 52}, {"TournSrv", 53}, {"EmptySrv", 54}, {"PlayerlessSrv", 55}, {"BrokerSrv", 56},
    {"ExchangeSrv", 57}, {"CashShopSrv", 58}, {"TradeSrv", 59},
};

// The same server types with 16-bit keywords.
inline constexpr TokenPair PH_SERVER_TYPE_ROWS[] = {
    {u"FileSrv", 1}, {u"BuildSrv", 2}, {u"DllSrv", 3}, {u"AuthSrv", 4}, {u"VlSrv", 5}, {u"DbSqlSrv", 6},
    {u"DbCacheSrv", 7}, {u"StreamSrv", 8}, {u"SiteSrv", 9}, {u"DistSrv", 10}, {u"GameCli", 11},
    {u"AcctHttpSrv", 12}, {u"AcctMailSrv", 13}, {u"CrashDumpSrv", 14}, {u"HbProxy", 15}, {u"EventLogSrv", 16},
    {u"LogQuerySrv", 17}, {u"BeaconSrv", 18}, {u"CrashSrv", 19}, {u"UTournSrv", 20}, {u"ConfigSrv", 21},
    {u"DbNameSrv", 22}, {u"BugMailSrv", 23}, {u"ConnProxy", 24}, {u"CtProxy", 25}, {u"DistSrv2", 26},
    {u"LogImportSrv", 27}, {u"CensusSrv", 28}, {u"DummyCliSrv", 29}, {u"DbNameTestSrv", 30}, {u"DbSrv", 31},
    {u"RankSrv", 32}, {u"FileIdChkSrv", 33}, {u"IpBlockSrv", 34}, {u"PitchingSrv", 35}, {u"ConfigSrv", 36},
    {u"ObsCtrlSrv", 37}, {u"GuildSrv", 39}, {u"ReplicationSrv", 38}, {u"DllSrv2", 40}, {u"AssetSrv", 41},
    {u"EconDataPop", 42}, {u"EconDataSrv", 43}, {u"EconSrv", 44}, {u"PortalGate", 45}, {u"GameLib", 46},
    {u"LogCLi", 47}, {u"MsgConn", 48}, {u"SrvSocket", 49}, {u"ThrottleTrans", 50}, {u"ClientErrorLogSrv", 51},
    {u"ConstDataPop", 52}, {u"TournSrv", 53}, {u"EmptySrv", 54}, {u"PlayerlessSrv", 55}, {u"BrokerSrv", 56},
    {u"ExchangeSrv", 57}, {u"CashShopSrv", 58}, {u"TradeSrv", 59},
};

// Presence requests.
inline constexpr TokenPairA PH_PRESENCE_REQUEST_ROWS[] = {
    {"GetUserInfo", 0}, {"SetContactData", 1}, {"SetContactRelation", 2}, {"SetUserData", 4},
    {"SetStatus", 3}, {"Whisper", 5},
};

// Presence states.
inline constexpr TokenPairA PH_PRESENCE_STATE_ROWS[] = {
    {"online", 0}, {"offline", 1}, {"away", 2},
};

// Channel requests.
inline constexpr TokenPairA PH_CHANNEL_REQUEST_ROWS[] = {
    {"GetChannelInfo", 0}, {"Invite", 1}, {"Join", 2}, {"JoinExisting", 3}, {"SetChannelData", 4},
    {"SetRole", 5}, {"Talk", 6},
};

// Channel messages.
inline constexpr TokenPairA PH_CHANNEL_MSG_ROWS[] = {
    {"ChannelInfo", 1}, {"Talk", 2},
};

// Group requests.
inline constexpr TokenPairA PH_GROUP_REQUEST_ROWS[] = {
    {"GetGroupInfo", 1}, {"Invite", 2}, {"Join", 3}, {"SetRole", 4}, {"SetRoleData", 5}, {"SetWatch", 6},
    {"GroupInfo", 7},
};
