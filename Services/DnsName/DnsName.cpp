/*
 * Builds host names from a process-wide table of base domains that starts out empty. A base must
 * be set before names are formatted with it; until then "auth" in region 1 comes out as "auth..".
 */
#include "Services/DnsName/DnsName.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace {

// "." and up to four digits.
constexpr uint32_t DNS_NAME_REGION_CHARS = 6;

char s_dnsBaseNames[DNS_NAME_BASES][DNS_NAME_BASE_CHARS];

}  // namespace

void DnsNameSetBase(uint32_t baseIndex, const char* baseName) {
    ASSERTMSG(baseIndex < DNS_NAME_BASES, "static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames)");
    // A null name clears the base.
    StrCopy(s_dnsBaseNames[baseIndex], baseName ? baseName : "", DNS_NAME_BASE_CHARS);
}

const char* DnsNameGetBase(uint32_t baseIndex) {
    ASSERTMSG(baseIndex < DNS_NAME_BASES, "static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames)");
    // Points into the table, so a later DnsNameSetBase for this index changes the text behind it.
    return s_dnsBaseNames[baseIndex];
}

void DnsNameFormat(uint32_t baseIndex, const wchar* serviceName, uint32_t number, uint32_t region,
                   uint32_t bufferChars, wchar* buffer) {
    ASSERTMSG(baseIndex < DNS_NAME_BASES, "static_cast<unsigned>(dnsBase) < arrsize(s_dnsBaseNames)");
    // Stays empty for region 1, so that the formats below add nothing for it.
    wchar regionPart[DNS_NAME_REGION_CHARS] = {};
    if (region != 1)
        StrPrintf(regionPart, DNS_NAME_REGION_CHARS, u".%u", region);
    // %S takes the 8-bit base name, %s the wide strings.
    if (number)
        StrPrintf(buffer, bufferChars, u"%s%u%s.%S.", serviceName, number, regionPart, s_dnsBaseNames[baseIndex]);
    else
        StrPrintf(buffer, bufferChars, u"%s%s.%S.", serviceName, regionPart, s_dnsBaseNames[baseIndex]);
}
