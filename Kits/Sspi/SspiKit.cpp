/*
 * Hands out one process-wide security provider, by default a built-in one that finds no package,
 * and lets SetProvider exchange it.
 */
#include "Kits/Sspi/SspiKit.h"

#include "Core/Platform/Common/Log.h"

namespace SspiKit {
namespace {

class CNoPackages final : public IProvider {
public:
    EStatus AcquireCredentials(const char* package, bool, const Identity*, Handle* credentials) override {
        *credentials = 0;
        LogPrintf(LOG_ERROR, "SSPI: security package '%s' is not available on this system", package ? package : "");
        return STATUS_PACKAGE_NOT_FOUND;
    }
    EStatus InitializeContext(Handle, Handle*, uint32_t, const void*, uint32_t, TFArray<uint8_t>* outToken) override {
        // Emptied so that the caller cannot take an earlier step's token for a new one.
        outToken->SetCount(0);
        return STATUS_PACKAGE_NOT_FOUND;
    }
    EStatus AcceptContext(Handle, Handle*, uint32_t, const void*, uint32_t, TFArray<uint8_t>* outToken) override {
        outToken->SetCount(0);
        return STATUS_PACKAGE_NOT_FOUND;
    }
    EStatus QueryNames(Handle, TFArray<char>*) override { return STATUS_PACKAGE_NOT_FOUND; }
    EStatus QuerySessionKey(Handle, TFArray<uint8_t>*) override { return STATUS_PACKAGE_NOT_FOUND; }
    void FreeCredentials(Handle) override {}
    void DeleteContext(Handle) override {}
};

CNoPackages s_system;
// Never freed here: a provider passed to SetProvider stays its owner's and must outlive its use.
IProvider* s_provider = &s_system;

}  // namespace

IProvider* GetProvider() {
    return s_provider;
}

void SetProvider(IProvider* provider) {
    s_provider = provider ? provider : &s_system;
}

}  // namespace SspiKit
