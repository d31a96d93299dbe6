#include "Services/SocketCrypt/CryptFilter.h"

#include "Core/Platform/Common/Socket.h"
#include "Services/Crypt/Crypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t s_key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const uint8_t s_iv[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                          0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// Collects what the filter sends.
class CSentBytes final : public ISocket {
public:
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void Close() override {}
    void SetDelay(int) override {}
    int SendBuffers(uint32_t, const SocketBuffer*) override { return 0; }
    int Send(uint32_t bytes, const void* data) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        sent.insert(sent.end(), p, p + bytes);
        ++sends;
        return 1;
    }
    int SendNoCopy(ISocketSendNotify*, uint32_t, const void*) override { return 0; }
    int Duplicate(TSocketByteArray*, uint32_t) override { return 0; }
    void CloseGraceful() override {}
    void Reserved() override {}
    void OnSendIssued() override {}
    Bytes sent;
    int sends = 0;
};

// Takes at most `take` bytes per read and remembers the plain text.
class CReader final : public ITovekSocketNotify {
public:
    int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        offered.push_back(std::string(static_cast<const char*>(data), bytes));
        const uint32_t n = bytes < take ? bytes : take;
        text.append(static_cast<const char*>(data), n);
        *consumed = n;
        return 1;
    }
    void OnDisconnect(ITovekSocket*) override { disconnected = true; }
    uint32_t take = ~0u;
    std::string text;
    std::vector<std::string> offered;
    bool disconnected = false;
};

// The same stream as the peer computes it.
Bytes Encipher(const std::string& plain) {
    Crypt::CCryptOfb* stream = CryptCreateOfb(CryptCreateAes(sizeof(s_key), s_key));
    stream->SetInitVector(sizeof(s_iv), s_iv);
    Bytes out(plain.size());
    stream->EncryptBytes(out.data(), static_cast<uint32_t>(plain.size()), plain.data());
    MemDelete(stream);
    return out;
}

TEST(CryptFilterTest, WritesAreOneStreamWhateverTheirPieces) {
    const std::string plain = "0123456789abcdefghijklmnopqrst";
    ITovekSocketFilter* split = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    ITovekSocketFilter* gather = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    CSentBytes a, b;
    const TovekSocketBuffer first[] = {{10, plain.data()}};
    const TovekSocketBuffer second[] = {{20, plain.data() + 10}};
    EXPECT_EQ(1, split->Write(&a, 1, first));
    EXPECT_EQ(1, split->Write(&a, 1, second));
    const TovekSocketBuffer both[] = {{10, plain.data()}, {20, plain.data() + 10}};
    EXPECT_EQ(1, gather->Write(&b, 2, both));
    EXPECT_EQ(1, b.sends);  // one write for the whole gather
    EXPECT_EQ(a.sent, b.sent);
    EXPECT_EQ(Encipher(plain), b.sent);
    // A write larger than the stack buffer.
    const std::string large(40000, 'z');
    CSentBytes c;
    const TovekSocketBuffer big[] = {{static_cast<uint32_t>(large.size()), large.data()}};
    ITovekSocketFilter* third = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    EXPECT_EQ(1, third->Write(&c, 1, big));
    EXPECT_EQ(Encipher(large), c.sent);
    // A write of nothing still reaches the socket's one-buffer write, which
    // refuses it.
    CSentBytes d;
    const TovekSocketBuffer none[] = {{0, plain.data()}, {0, plain.data()}};
    third->Write(&d, 2, none);
    EXPECT_EQ(1, d.sends);
    EXPECT_TRUE(d.sent.empty());
    split->Release();
    gather->Release();
    third->Release();
}

TEST(CryptFilterTest, ReadsDecryptOnceAndOfferTheRestAgain) {
    std::string plain;
    for (int i = 0; i < 2000; ++i)
        plain += static_cast<char>('a' + i % 26);
    const Bytes cipher = Encipher(plain);
    ITovekSocketFilter* filter = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    CReader reader;
    reader.take = 100;
    // The socket offers everything not consumed again, as Tovek sockets do.
    uint32_t offset = 0;
    for (int pass = 0; pass < 100 && reader.text.size() < plain.size(); ++pass) {
        uint32_t consumed = 0;
        ASSERT_EQ(1, filter->Read(&reader, nullptr, static_cast<uint32_t>(cipher.size()) - offset,
                                  cipher.data() + offset, &consumed));
        ASSERT_LE(consumed, cipher.size() - offset);
        offset += consumed;
    }
    EXPECT_EQ(plain, reader.text);
    // The first read takes only the buffer's room; what the reader left is offered first.
    EXPECT_EQ(CRYPT_FILTER_RECEIVE_BYTES, reader.offered[0].size());
    EXPECT_EQ(plain.substr(100, 100), reader.offered[1].substr(0, 100));
    filter->AddRef();
    filter->Disconnect(&reader, nullptr);
    EXPECT_TRUE(reader.disconnected);
    EXPECT_EQ(1u, filter->GetRefCount());
    filter->Release();
}

TEST(CryptFilterTest, EachDirectionRunsItsOwnStream) {
    // The peer's two streams start afresh with the same key and vector, so
    // what this side writes must not move the stream its reads decipher with.
    const std::string outgoing(37, 'o');
    const std::string incoming = "the server's first reply";
    ITovekSocketFilter* filter = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    CSentBytes socket;
    const TovekSocketBuffer out[] = {{static_cast<uint32_t>(outgoing.size()), outgoing.data()}};
    ASSERT_EQ(1, filter->Write(&socket, 1, out));
    EXPECT_EQ(Encipher(outgoing), socket.sent);

    const Bytes cipher = Encipher(incoming);
    CReader reader;
    uint32_t consumed = 0;
    ASSERT_EQ(1, filter->Read(&reader, nullptr, static_cast<uint32_t>(cipher.size()), cipher.data(), &consumed));
    EXPECT_EQ(cipher.size(), consumed);
    EXPECT_EQ(incoming, reader.text);

    // Reading did not move the writing stream either: the next write goes on
    // from byte 37 of the outgoing stream.
    const std::string more(11, 'p');
    const TovekSocketBuffer next[] = {{static_cast<uint32_t>(more.size()), more.data()}};
    ASSERT_EQ(1, filter->Write(&socket, 1, next));
    EXPECT_EQ(Encipher(outgoing + more), socket.sent);
    filter->Release();
}

TEST(CryptFilterTest, BytesANotifyLeavesAreOfferedAgainFirst) {
    // A notify that answers 0, or that sets no count of used bytes, used
    // nothing: the deciphered bytes stay at the front for the next read,
    // before the new ones, and are not deciphered again.
    const std::string plain = "abcdefghij0123456789ABCDE";
    const Bytes cipher = Encipher(plain);
    ITovekSocketFilter* filter = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
    EXPECT_NE(0, filter->Attach(nullptr, nullptr, nullptr));  // the portal's SetFilter takes 0 as failure
    enum EMode { REFUSE, PEEK, TAKE };
    struct CNotify final : ITovekSocketNotify {
        int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
            seen.assign(static_cast<const char*>(data), bytes);
            if (mode == PEEK)
                return 1;
            *consumed = bytes;
            return mode == REFUSE ? 0 : 1;
        }
        void OnDisconnect(ITovekSocket*) override {}
        EMode mode = REFUSE;
        std::string seen;
    } notify;
    uint32_t consumed = 0;
    EXPECT_EQ(0, filter->Read(&notify, nullptr, 10, cipher.data(), &consumed));
    EXPECT_EQ(10u, consumed);
    EXPECT_EQ(plain.substr(0, 10), notify.seen);
    notify.mode = PEEK;
    EXPECT_EQ(1, filter->Read(&notify, nullptr, 10, cipher.data() + 10, &consumed));
    EXPECT_EQ(plain.substr(0, 20), notify.seen);
    notify.mode = TAKE;
    EXPECT_EQ(1, filter->Read(&notify, nullptr, 5, cipher.data() + 20, &consumed));
    EXPECT_EQ(plain, notify.seen);
    EXPECT_EQ(1, filter->Read(&notify, nullptr, 0, cipher.data() + 25, &consumed));
    EXPECT_EQ("", notify.seen);
    filter->Release();
}

TEST(CryptFilterDeathTest, ANotifyUsingMoreThanItWasGivenIsAnError) {
    const Bytes cipher = Encipher("12345");
    EXPECT_DEATH(
        {
            ITovekSocketFilter* filter = CryptFilterCreate(s_key, sizeof(s_key), s_iv, sizeof(s_iv));
            struct CGreedy final : ITovekSocketNotify {
                int OnRead(ITovekSocket*, uint32_t bytes, const void*, uint32_t* consumed) override {
                    *consumed = bytes + 1;
                    return 1;
                }
                void OnDisconnect(ITovekSocket*) override {}
            } notify;
            uint32_t consumed = 0;
            filter->Read(&notify, nullptr, 5, cipher.data(), &consumed);
        },
        "used <= m_pending");
}

}  // namespace
