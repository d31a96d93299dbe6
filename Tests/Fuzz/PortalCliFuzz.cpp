// The portal client's replies are read by name through its request tables
// (the client itself has no reply reader yet): any name, as a whole text or
// as the start of one, finds its entry or none, and a found value names the
// same text back.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/PortalCli/PortalCliTokens.h"

#include <cstring>
#include <string>

void FuzzOne(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.substr(0, strlen(name.c_str()));
    const TokenTableA* tables[] = {PortalCliGetAccountRequestTable(), PortalCliGetAuthzRequestTable(),
                                   PortalCliGetChannelRequestTable(), PortalCliGetGroupRequestTable()};
    for (const TokenTableA* table : tables) {
        uint32_t value = TOKEN_TABLE_NOT_FOUND;
        if (!TokenTableFind(table, name.c_str(), &value))
            continue;
        const char* key = nullptr;
        FUZZ_CHECK(TokenTableFindName(table, value, &key) && key);
        uint32_t again = TOKEN_TABLE_NOT_FOUND;
        FUZZ_CHECK(TokenTableFind(table, key, &again) && again == value);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const TokenTableA* tables[] = {PortalCliGetAccountRequestTable(), PortalCliGetAuthzRequestTable(),
                                   PortalCliGetChannelRequestTable(), PortalCliGetGroupRequestTable()};
    const char* names[] = {"account", "authz", "channel", "group"};
    for (uint32_t t = 0; t < 4; ++t) {
        for (uint32_t value = 0; value < 8; ++value) {
            const char* key = nullptr;
            if (TokenTableFindName(tables[t], value, &key) && key)
                seeds->push_back({std::string(names[t]) + "-" + std::to_string(value), FuzzText(key)});
        }
    }
    seeds->push_back({"unknown", FuzzText("NoSuchRequest")});
}
