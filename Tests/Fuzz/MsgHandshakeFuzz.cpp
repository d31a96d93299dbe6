// The message connection's raw handshake: the encrypt and error packets as
// a server may send them, in pieces of the first byte's size. The handshake
// ends the same way however TCP splits the bytes. With the first byte's top
// bit set, the next 136 bytes are the deployment's key parameters (a
// setting) that the connect packet is agreed with.

#include "Tests/Fuzz/MsgFuzzSupport.h"

namespace {

struct Outcome {
    uint32_t mode;
    bool open;
    int encryptCalls;
    uint16_t status[4];
};

Outcome Run(const uint8_t* data, size_t size, size_t piece) {
    MsgTest::CScope scope;
    MsgTest::CConn conn(MsgFuzz::PROTOCOL, false);
    FUZZ_CHECK(conn.mc);
    for (size_t at = 0; at < size && MsgConnIsOpen(conn.mc); at += piece) {
        const size_t n = std::min(piece, size - at);
        const MsgResult result = conn.Raw(FuzzBytes(data + at, data + at + n));
        if (!result.IsSuccess()) {
            FUZZ_CHECK(result.error != nullptr);
            break;
        }
    }
    Outcome o{MsgConnGetMode(conn.mc), MsgConnIsOpen(conn.mc), conn.EncryptCalls().calls, {}};
    memcpy(o.status, conn.EncryptCalls().status, sizeof(o.status));
    return o;
}

void Agree(const uint8_t* params) {
    MsgKeyParams copy;
    memcpy(&copy, params, sizeof(copy));
    // A server value of 0 modulo the modulus agrees on an all-zero key value.
    MsgTest::CScope scope;
    MsgConn* mc = MsgConnCreateClient(nullptr, MsgFuzz::PROTOCOL, nullptr, sizeof(MsgKeyParams), &copy, 20,
                                      MsgTest::CConn::SEED);
    FUZZ_CHECK(mc);
    FUZZ_CHECK(MsgTest::Writes().size() == 1 && MsgTest::Writes()[0].size() >= 2 &&
               MsgTest::Writes()[0].size() <= 66);
    MsgConnDestroy(mc, false, 0);
}

}  // namespace

void FuzzInit() {
    MsgFuzz::Register();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    if (data[0] & 0x80) {
        if (size >= 1 + sizeof(MsgKeyParams))
            Agree(data + 1);
        return;
    }
    const size_t piece = 1 + data[0] % 24;
    const Outcome whole = Run(data + 1, size - 1, size);
    const Outcome pieces = Run(data + 1, size - 1, piece);
    FUZZ_CHECK(whole.encryptCalls <= 1 && pieces.encryptCalls <= 1);
    // A packet split across reads waits for its rest.
    FUZZ_CHECK(whole.mode == pieces.mode && whole.encryptCalls == pieces.encryptCalls);
    FUZZ_CHECK(memcmp(whole.status, pieces.status, sizeof(whole.status)) == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes encrypt = {0, 1, 22};
    encrypt.insert(encrypt.end(), MsgTest::CConn::KEY, MsgTest::CConn::KEY + 20);
    seeds->push_back({"encrypt", encrypt});
    FuzzBytes split = encrypt;
    split[0] = 5;
    seeds->push_back({"encrypt-in-pieces", split});
    seeds->push_back({"error", {3, 2, 12, 7, 0, 0x30, 0, 0x58, 0x1B, 1, 0, 0xEE, 0xEE}});
    FuzzBytes then = encrypt;
    then.insert(then.end(), {0x10, 0x00, 1, 2, 3, 4});
    seeds->push_back({"encrypt-then-data", then});
    // Key parameters: a 512-bit modulus, g = 2 and a server value.
    FuzzBytes key = {0x80};
    FuzzPut32(&key, MSG_KEY_PARAMS_TYPE);
    FuzzPut32(&key, 2);
    for (uint32_t i = 0; i < 64; ++i)
        key.push_back(i == 63 ? 0xC9 : static_cast<uint8_t>(0xFF - i));
    for (uint32_t i = 0; i < 64; ++i)
        key.push_back(static_cast<uint8_t>(i * 29 + 3));
    seeds->push_back({"key-parameters", key});
}
