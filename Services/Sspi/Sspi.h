#pragma once
// One security context of a named package: credentials, the token exchange
// one step per call, then the authenticated user's name and the session key.
// Results are error codes of the network services.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

constexpr uint32_t SSPI_ROLE_SERVER = 0;
constexpr uint32_t SSPI_ROLE_CLIENT = 1;

class ISspi {
public:
    // The current logon's credentials when all three are null. The password
    // is not kept. 0, or ErrInternal.
    virtual int32_t AcquireCredentials(const char* domain, const char* user, const char* password) = 0;
    // One step: the peer's token in, the token for the peer out (emptied
    // when there is none); done is 1 once the exchange has succeeded. 0
    // while it goes on or has succeeded, ErrBadPasswd when the logon is
    // denied, ErrInternal for any other failure.
    virtual int32_t Step(const void* inToken, uint32_t inLength, TFArray<uint8_t>* outToken, uint32_t* done) = 0;
    // The user's name with its terminating zero; ErrInternal on failure.
    virtual int32_t GetUserName(TFArray<char>* out) = 0;
    // ErrNotImplemented on failure.
    virtual int32_t GetSessionKey(TFArray<uint8_t>* out) = 0;
    virtual ~ISspi() = default;
};

ISspi* SspiCreate(const char* packageName, uint32_t role);

// The signed-in user as "DOMAIN\user" (the domain setting, by default the
// host name); 1 on success. chars counts the buffer's units.
uint8_t SspiGetUserName(wchar* buffer, uint32_t* chars);
// The domain part of SspiGetUserName; null restores the host name.
void SspiSetDomain(const char* domain);
