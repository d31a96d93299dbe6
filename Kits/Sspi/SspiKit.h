#pragma once
// The security-package layer under the client's SSPI wrapper: credentials
// and security contexts of a named package, one token exchange step at a
// time. This system has no security packages: every package is reported
// unavailable. A provider can be put in place (tests do).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace SspiKit {

enum EStatus : int32_t {
    STATUS_OK = 0,
    STATUS_CONTINUE_NEEDED = 1,
    STATUS_LOGON_DENIED = -1,
    STATUS_PACKAGE_NOT_FOUND = -2,
    STATUS_FAILED = -3,
};

// Context requirements of the exchange: the package allocates the output
// token, and the context is to offer confidentiality.
constexpr uint32_t REQ_ALLOCATE_MEMORY = 0x100;
constexpr uint32_t REQ_CONFIDENTIALITY = 0x10;

// 8-bit texts with their lengths.
struct Identity {
    const char* user;
    uint32_t userLength;
    const char* domain;
    uint32_t domainLength;
    const char* password;
    uint32_t passwordLength;
};

using Handle = uintptr_t;

class IProvider {
public:
    // identity null: the credentials of the current logon.
    virtual EStatus AcquireCredentials(const char* package, bool outbound, const Identity* identity,
                                       Handle* credentials) = 0;
    // context 0 on the first step, which stores the new context there. in
    // null: no input buffer. The output token is replaced (emptied when the
    // step gives none).
    virtual EStatus InitializeContext(Handle credentials, Handle* context, uint32_t requirements, const void* in,
                                      uint32_t inBytes, TFArray<uint8_t>* outToken) = 0;
    virtual EStatus AcceptContext(Handle credentials, Handle* context, uint32_t requirements, const void* in,
                                  uint32_t inBytes, TFArray<uint8_t>* outToken) = 0;
    // The authenticated user's name, zero-terminated.
    virtual EStatus QueryNames(Handle context, TFArray<char>* name) = 0;
    virtual EStatus QuerySessionKey(Handle context, TFArray<uint8_t>* key) = 0;
    virtual void FreeCredentials(Handle credentials) = 0;
    virtual void DeleteContext(Handle context) = 0;

protected:
    ~IProvider() = default;
};

// The provider in use: the system's (no packages) unless one was set.
IProvider* GetProvider();
// null puts the system's back.
void SetProvider(IProvider* provider);

}  // namespace SspiKit
