#pragma once
// The client side of the SRP-6a login over the 1,024-bit group with
// generator 2 and SHA-256. Integers travel and enter hashes as their
// little-endian bytes over their significant 32-bit words; a digest becomes
// an integer as eight little-endian words, the first one most significant.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Fills the buffer with random bytes; false when it could not fill them all.
using SrpRandomSource = bool (*)(uint32_t bytes, void* buffer);
// The system's cryptographic random bytes.
bool SrpRandomSystem(uint32_t bytes, void* buffer);

// The group values: N, g, k and H(N) xor H(g). Once at program start; later
// calls do nothing.
void SrpInitGroup();
// True once the group values are built.
bool SrpGroupIsBuiltForTest();

struct SrpBytes {
    uint32_t bytes;
    const uint8_t* data;
};

enum ESrpState : uint32_t {
    SRP_ST_SALT_B = 0,
    SRP_ST_SERVER_PROOF = 2,
    SRP_ST_DONE = 3,
};

constexpr uint32_t SRP_HASH_BYTES = 32;
constexpr uint32_t SRP_SESSION_KEY_BYTES = 64;
constexpr uint32_t SRP_SALT_BYTES = 8;

class ISrpClient {
public:
    // Wipes the password hash, A, M1 and K.
    virtual ~ISrpClient() = default;
    // Password hash = SHA-256(user ":" password), then SetUserHash.
    virtual void SetUserPassword(const char* user, const char* password) = 0;
    // A hash of another size than 32 bytes is replaced by zeros.
    virtual void SetUserHash(const char* user, const void* hash, uint32_t hashBytes) = 0;
    // The password hash: a secret, as good as the password.
    virtual SrpBytes GetPasswordHash() = 0;
    // A fresh 8-byte salt and its verifier; false when no random salt could be made.
    virtual bool CreateVerifier(TFArray<uint8_t>* salt, TFArray<uint8_t>* verifier) = 0;
    // One step of the exchange: the server's salt and B give the reply A and
    // M1 (done 0); the server's proof ends it (done 1, empty reply). False
    // with done 1 when the message is refused or the state allows no step.
    virtual bool ProcessMessage(uint32_t* done, TFArray<uint8_t>* reply, uint32_t bytes, const void* data) = 0;
    // The 64-byte session key, valid once the server's proof was accepted.
    virtual SrpBytes GetSessionKey() = 0;
    virtual void ComputeVerifier(TFArray<uint8_t>* verifier, uint32_t saltBytes, const void* salt) = 0;
    // From the server's salt and B: [u32 length][A] and [u32 length][S].
    virtual bool ComputePremaster(TFArray<uint8_t>* a, TFArray<uint8_t>* s, uint32_t bytes, const void* data) = 0;
};

ISrpClient* SrpClientCreate(SrpRandomSource random);
