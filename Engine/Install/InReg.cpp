#include "Engine/Install/InReg.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

#include <string>

struct InRegKey {
    uint32_t root;
    std::u16string path;
};

namespace {

constexpr uint32_t ERROR_NOT_FOUND = 2;
constexpr uint32_t NUMBER_CHARS = 16;

InRegKey* MakeKey(uint32_t root, const wchar* keyPath) {
    ASSERTMSG(keyPath, "keyName");
    if (!keyPath)
        return nullptr;
    return new InRegKey{root, keyPath};
}

}  // namespace

InRegKey* InRegCreateKey(uint32_t root, const wchar* keyPath, uint32_t) {
    return MakeKey(root, keyPath);
}

InRegKey* InRegOpenKey(uint32_t root, const wchar* keyPath, uint32_t) {
    return MakeKey(root, keyPath);
}

void InRegDeleteKey(uint32_t root, const wchar* keyPath) {
    ASSERTMSG(keyPath, "keyName");
    if (keyPath)
        RegistryDeleteKey(root, keyPath);
}

void InRegCloseKey(InRegKey* key) {
    delete key;
}

uint32_t InRegReadString(InRegKey* key, const wchar* valueName, uint32_t chars, wchar* buffer) {
    ASSERTMSG(valueName, "value");
    ASSERTMSG(buffer, "string");
    ASSERTMSG(chars, "chars");
    buffer[0] = 0;
    if (!key)
        return ERROR_NOT_FOUND;
    return RegistryReadString(key->root, key->path.c_str(), valueName, chars, buffer) ? 0 : ERROR_NOT_FOUND;
}

uint32_t InRegReadUnsigned(InRegKey* key, const wchar* valueName, uint32_t* number) {
    ASSERTMSG(number, "result");
    *number = 0;
    wchar text[NUMBER_CHARS];
    if (InRegReadString(key, valueName, NUMBER_CHARS, text) || !text[0])
        return 0;
    uint64_t value = 0;
    for (const wchar* p = text; *p; ++p) {
        if (*p < u'0' || *p > u'9')
            return 0;
        value = value * 10 + static_cast<uint32_t>(*p - u'0');
        if (value > UINT32_MAX)
            return 0;
    }
    *number = static_cast<uint32_t>(value);
    return 1;
}

uint32_t InRegWriteString(InRegKey* key, const wchar* valueName, const wchar* text) {
    ASSERTMSG(valueName, "value");
    ASSERTMSG(text, "string");
    if (!key)
        return 0;
    return RegistryWriteString(key->root, key->path.c_str(), valueName, text);
}

uint32_t InRegWriteUnsigned(InRegKey* key, const wchar* valueName, uint32_t number) {
    wchar text[NUMBER_CHARS];
    StrPrintf(text, NUMBER_CHARS, u"%u", number);
    return InRegWriteString(key, valueName, text);
}
