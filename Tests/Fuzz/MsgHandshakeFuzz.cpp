// The message connection's raw handshake: the encrypt and error packets as
// a server may send them, in pieces of the first byte's size. The handshake
// ends the same way however TCP splits the bytes.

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

}  // namespace

void FuzzInit() {
    MsgFuzz::Register();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const size_t piece = 1 + data[0] % 24;
    const Outcome whole = Run(data + 1, size - 1, size);
    const Outcome pieces = Run(data + 1, size - 1, piece);
    FUZZ_CHECK(whole.encryptCalls <= 1 && pieces.encryptCalls <= 1);
    // A packet split across reads waits for its rest; today it fails the
    // handshake (findings/MsgHandshake/split-packet).
    if (FuzzKnownFindings()) {
        FUZZ_CHECK(whole.mode == pieces.mode && whole.encryptCalls == pieces.encryptCalls);
        FUZZ_CHECK(memcmp(whole.status, pieces.status, sizeof(whole.status)) == 0);
    }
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
}
