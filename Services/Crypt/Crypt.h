#pragma once
// Ciphers behind one interface: RC4, AES and the byte-stream feedback mode
// over a block cipher key; and the 20-byte key derivation built on SHA-1's
// rounds. The objects take no locks; each is used by one thread at a time.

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

// The RC4 stream cipher; the first key-stream byte is used. Encrypt and
// Decrypt are one operation, and the state carries across calls.
class CKeyRc4 : public ICrypt {
public:
    CKeyRc4() = default;
    ~CKeyRc4() override;
    CKeyRc4(const CKeyRc4&) = default;
    CKeyRc4& operator=(const CKeyRc4&) = default;

    void Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    void Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    uint32_t GetBlockBytes() override;
    uint32_t GetInitVectorBytes() override;
    // Restarts the cipher; keyBytes is at least 1.
    bool SetKey(uint32_t keyBytes, const void* key) override;
    void SetInitVector(uint32_t initVectorBytes, const void* initVector) override;

    // The same cipher without an array: dst and src may be the same buffer.
    void Process(void* dst, uint32_t bytes, const void* src);

private:
    uint32_t m_i = 0;
    uint32_t m_j = 0;
    // The permutation of the 256 byte values, one per 32-bit word: the key
    // stream runs faster on words than on bytes.
    uint32_t m_s[256] = {};
};

// The AES block cipher with 128-, 192- and 256-bit keys. Encrypt and Decrypt
// take whole blocks and treat each block on its own.
class CKeyAes : public ICrypt {
public:
    static constexpr uint32_t BLOCK_SIZE = 16;

    CKeyAes() = default;
    ~CKeyAes() override;
    CKeyAes(const CKeyAes&) = delete;
    CKeyAes& operator=(const CKeyAes&) = delete;

    void Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    void Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) override;
    uint32_t GetBlockBytes() override;
    uint32_t GetInitVectorBytes() override;
    // keyBytes is 16, 24 or 32.
    bool SetKey(uint32_t keyBytes, const void* key) override;
    void SetInitVector(uint32_t initVectorBytes, const void* initVector) override;

    // One block in place of the array forms; dst and src may be the same.
    void EncryptBlock(uint8_t* dst, const uint8_t* src) const;
    void DecryptBlock(uint8_t* dst, const uint8_t* src) const;

private:
    // Round keys, four words a round; each word holds one column with its
    // first byte lowest, so the words' bytes are the round key in order.
    TFArray<uint32_t> m_encKeys;
    TFArray<uint32_t> m_decKeys;  // the equivalent inverse cipher's
    uint32_t m_encRounds = 0;
    uint32_t m_decRounds = 0;
};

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
    // Encrypt and Decrypt into the caller's buffer (not overlapping src).
    void EncryptBytes(uint8_t* out, uint32_t bytes, const void* src);
    void DecryptBytes(uint8_t* out, uint32_t bytes, const void* src);

private:
    void Advance();
    void Crypt(uint8_t* out, uint32_t bytes, const uint8_t* in, bool encrypt);

    ICrypt* m_key;
    CKeyAes* m_aes;  // m_key when it is AES: its blocks are ciphered directly
    // The current key-stream block, overwritten byte by byte with cipher text.
    TFArray<uint8_t> m_shift;
    uint32_t m_position = 0;
};

}  // namespace Crypt

// New keyed ciphers in memory arena 2; delete them with MemDelete.
Crypt::CKeyRc4* CryptCreateRc4(uint32_t keyBytes, const void* key);
Crypt::CKeyAes* CryptCreateAes(uint32_t keyBytes, const void* key);
// Takes ownership of the block cipher key; set the vector before use.
Crypt::CCryptOfb* CryptCreateOfb(ICrypt* key);

constexpr uint32_t CRYPT_KEY20_BYTES = 20;

// The 20-byte key derived from keyBytes (at least 1) key bytes: the bytes
// repeated to 20, longer keys folded in by XOR, then CryptMixKey20.
void CryptKeyHash20(uint32_t keyBytes, const void* key, TFArray<uint8_t>* out);
// Five SHA-1 rounds over the block read as five little-endian words, added
// back onto those words. in and out are 20 bytes and may be the same.
void CryptMixKey20(const uint8_t* in, uint8_t* out);

// Whether AES runs on the processor's AES instructions. Tests and benchmarks
// may turn them off to run the table code; the two give the same results.
bool CryptAesHasHardware();
void CryptAesUseHardware(bool use);
