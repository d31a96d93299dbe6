#pragma once
// Ciphers behind one interface, and the byte-stream feedback mode over a
// block cipher key.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

class ICrypt {
public:
    // dst is resized to bytes; src holds bytes bytes.
    virtual void Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) = 0;
    virtual void Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) = 0;
    // The unit of Encrypt and Decrypt: 1 for stream ciphers.
    virtual uint32_t GetBlockBytes() = 0;
    // 0 when there is no initialisation vector.
    virtual uint32_t GetInitVectorBytes() = 0;
    virtual bool SetKey(uint32_t keyBytes, const void* key) = 0;
    virtual void SetInitVector(uint32_t initVectorBytes, const void* initVector) = 0;
    virtual ~ICrypt() = default;
};

namespace Crypt {

// Cipher feedback as wide as the key's block (CFB with a full-block segment),
// one byte at a time; the position carries across calls, so a stream may be
// cut into any pieces. Owns its key, which it only ever uses to encrypt.
class CCryptOfb : public ICrypt {
public:
    explicit CCryptOfb(ICrypt* key);
    ~CCryptOfb() override;
    CCryptOfb(const CCryptOfb&) = delete;
    CCryptOfb& operator=(const CCryptOfb&) = delete;

    void Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    void Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    uint32_t GetBlockBytes() override;
    uint32_t GetInitVectorBytes() override;
    // Hands both arguments to the key; the feedback state stays as it is.
    bool SetKey(uint32_t keyBytes, const void* key) override;
    void SetInitVector(uint32_t initVectorBytes, const void* initVector) override;

private:
    void Advance();

    ICrypt* m_key;
    // The current key-stream block, overwritten byte by byte with cipher text.
    TFArray<uint8_t> m_shift;
    uint32_t m_position = 0;
};

}  // namespace Crypt
