#include "Services/Guid/Guid.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

#include <cstring>

namespace {

template <typename C>
uint32_t ToText(C* dst, uint32_t dstChars, const Guid& guid, const C* format) {
    ASSERTMSG(dst || !dstChars, "dst");
    const int written = StrPrintf(dst, dstChars, format, guid.data1, guid.data2, guid.data3, guid.data4[0],
                                  guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
                                  guid.data4[6], guid.data4[7]);
    return written > 0 ? static_cast<uint32_t>(written) : 0;
}

template <typename C>
bool FromText(const C* text, Guid* guid) {
    ASSERTMSG(guid, "guid");
    if (!text) {
        std::memset(guid, 0, sizeof(*guid));
        return false;
    }
    return StrParseGuid(text, guid);
}

}  // namespace

uint32_t GuidToString(char* dst, uint32_t dstChars, const Guid& guid) {
    return ToText(dst, dstChars, guid, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X");
}

uint32_t GuidToString(wchar* dst, uint32_t dstChars, const Guid& guid) {
    return ToText(dst, dstChars, guid, u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X");
}

bool GuidFromString(const char* text, Guid* guid) {
    return FromText(text, guid);
}

bool GuidFromString(const wchar* text, Guid* guid) {
    return FromText(text, guid);
}
