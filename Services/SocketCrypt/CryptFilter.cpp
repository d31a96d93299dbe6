/*
 * Enciphers what a socket sends and deciphers what it receives with AES in OFB mode, keeping a
 * separate keystream position for each direction. Write joins its buffers into one enciphered
 * block for a single Send; Read collects deciphered bytes in m_receive until the notify takes
 * them. Every byte must pass once and in stream order, or the keystream falls out of step with the
 * peer's. The creator gets one reference, which Disconnect gives up.
 */
#include "Services/SocketCrypt/CryptFilter.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Socket.h"
#include "Services/Crypt/Crypt.h"

#include <cstring>

namespace {

// Writes up to this size are enciphered on the stack.
constexpr uint32_t CRYPT_FILTER_STACK_BYTES = 16384;

class CCryptFilter final : public ITovekSocketFilter {
public:
    CCryptFilter(const void* key, uint32_t keyBytes, const void* iv, uint32_t ivBytes)
        : m_cryptIn(CryptCreateOfb(CryptCreateAes(keyBytes, key))),
          m_cryptOut(CryptCreateOfb(CryptCreateAes(keyBytes, key))) {
        ASSERTMSG(ivBytes == 16, "ivBytes == AES block size");
        m_cryptIn->SetInitVector(ivBytes, iv);
        m_cryptOut->SetInitVector(ivBytes, iv);
        // OFB works byte by byte, so a read may end anywhere without padding or leftover cipher
        // text.
        ASSERTMSG(m_cryptIn->GetBlockBytes() == 1, "cryptIn->GetBlockBytes() == 1");
    }

    ~CCryptFilter() override {
        MemDelete(m_cryptIn);
        MemDelete(m_cryptOut);
        // Deciphered data passes through this buffer, so it is cleared before the memory is freed.
        MemWipe(m_receive, sizeof(m_receive));
    }

    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

    int Attach(ITovekSocket*, ITovekSocketNotify*, ISocket*) override { return 1; }

    int Write(ISocket* platformSocket, uint32_t count, const TovekSocketBuffer* buffers) override {
        uint32_t total = 0;
        for (uint32_t i = 0; i < count; ++i)
            total += buffers[i].bytes;
        if (!total)
            return platformSocket->Send(0, nullptr);  // which refuses a write of no bytes
        uint8_t stack[CRYPT_FILTER_STACK_BYTES];
        uint8_t* cipher = total <= sizeof(stack) ? stack
                                                 : static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, total, 0));
        uint32_t offset = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // Buffers go through in sending order, because each call moves the keystream on.
            m_cryptOut->EncryptBytes(cipher + offset, buffers[i].bytes, buffers[i].data);
            offset += buffers[i].bytes;
        }
        const int result = platformSocket->Send(total, cipher);
        if (cipher != stack)
            MemFree(cipher);
        return result;
    }

    int Read(ITovekSocketNotify* notify, ITovekSocket* socket, uint32_t bytes, const void* data,
             uint32_t* consumed) override {
        // OnRead may lead to Disconnect, whose Release could delete this filter while m_pending
        // and m_receive are still needed below.
        AddRef();
        const uint32_t room = CRYPT_FILTER_RECEIVE_BYTES - m_pending;
        // Bytes that do not fit stay with the caller; consumed counts those deciphered here,
        // whether the notify uses them or not.
        const uint32_t n = bytes < room ? bytes : room;
        *consumed = n;
        m_cryptIn->DecryptBytes(m_receive + m_pending, n, data);
        m_pending += n;
        uint32_t used = 0;
        const int result = notify->OnRead(socket, m_pending, m_receive, &used);
        if (result) {
            if (used > m_pending) {
                ASSERTMSG(used <= m_pending, "used <= m_pending");
                *consumed = bytes + 1;
            } else {
                // With 10 bytes pending and 30 arriving, the notify sees 40; if it uses 25, the
                // other 15 move to the front for the next call.
                m_pending -= used;
                memmove(m_receive, m_receive + used, m_pending);
            }
        }
        Release();
        return result;
    }

    void Disconnect(ITovekSocketNotify* notify, ITovekSocket* socket) override {
        notify->OnDisconnect(socket);
        Release();
    }

    static void* operator new(size_t bytes) { return MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0); }
    static void operator delete(void* block) { MemFree(block); }

private:
    RefCount m_refCount;
    Crypt::CCryptOfb* m_cryptIn;
    Crypt::CCryptOfb* m_cryptOut;
    uint8_t m_receive[CRYPT_FILTER_RECEIVE_BYTES];
    uint32_t m_pending = 0;
};

}  // namespace

ITovekSocketFilter* CryptFilterCreate(const void* key, uint32_t keyBytes, const void* iv, uint32_t ivBytes) {
    CCryptFilter* filter = new CCryptFilter(key, keyBytes, iv, ivBytes);
    filter->AddRef();
    return filter;
}
