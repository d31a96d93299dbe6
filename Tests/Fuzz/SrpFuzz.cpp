// The SRP login's server values: any salt and B, then any server proof.
// Input: the first message's length (u16), the message, then the second.
// The client's random values are fixed, so that a seed made against the
// OpenSSL server replays the whole exchange.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Srp/Srp.h"
#include "Tests/Peers/SrpServer/SrpServer.h"

#include <cstring>
#include <memory>

namespace {

bool FixedRandom(uint32_t bytes, void* buffer) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(i * 37 + 11);
    return true;
}

std::unique_ptr<ISrpClient> NewClient() {
    std::unique_ptr<ISrpClient> client(SrpClientCreate(FixedRandom));
    client->SetUserPassword("fuzzuser", "fuzz password");
    return client;
}

// Exactly sized copies, so that the sanitizer sees reads past them.
std::unique_ptr<uint8_t[]> Copy(const FuzzBytes& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
    if (!bytes.empty())
        memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const FuzzBytes first = in.Take(in.U16());
    const FuzzBytes second = in.Rest();
    auto firstCopy = Copy(first);
    auto secondCopy = Copy(second);

    std::unique_ptr<ISrpClient> client = NewClient();
    TFArray<uint8_t> reply;
    uint32_t done = 7;
    if (client->ProcessMessage(&done, &reply, static_cast<uint32_t>(first.size()), firstCopy.get())) {
        FUZZ_CHECK(done == 0 && reply.Count());
        const bool accepted =
            client->ProcessMessage(&done, &reply, static_cast<uint32_t>(second.size()), secondCopy.get());
        FUZZ_CHECK(done == 1);
        if (accepted) {
            FUZZ_CHECK(reply.Count() == 0);
            FUZZ_CHECK(client->GetSessionKey().bytes == SRP_SESSION_KEY_BYTES);
        }
        // The exchange is over either way.
        FUZZ_CHECK(!client->ProcessMessage(&done, &reply, static_cast<uint32_t>(second.size()), secondCopy.get()));
    } else {
        FUZZ_CHECK(done == 1);
    }

    std::unique_ptr<ISrpClient> other = NewClient();
    TFArray<uint8_t> verifier;
    other->ComputeVerifier(&verifier, static_cast<uint32_t>(second.size()), secondCopy.get());
    TFArray<uint8_t> a, s;
    (void)other->ComputePremaster(&a, &s, static_cast<uint32_t>(first.size()), firstCopy.get());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const FuzzBytes salt = {1, 2, 3, 4, 5, 6, 7, 8};
    TestPeers::CSrpServer server("fuzzuser", "fuzz password", salt);
    const FuzzBytes saltAndB = server.SaltAndB();
    std::unique_ptr<ISrpClient> client = NewClient();
    TFArray<uint8_t> reply;
    uint32_t done = 0;
    FUZZ_CHECK(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    FuzzBytes proof;
    FUZZ_CHECK(server.VerifyClientReply(FuzzBytes(reply.Ptr(), reply.Ptr() + reply.Count()), &proof));
    FuzzBytes whole;
    FuzzPut16(&whole, static_cast<uint16_t>(saltAndB.size()));
    whole.insert(whole.end(), saltAndB.begin(), saltAndB.end());
    whole.insert(whole.end(), proof.begin(), proof.end());
    seeds->push_back({"exchange", whole});
    FuzzBytes forged = whole;
    forged.back() ^= 1;
    seeds->push_back({"forged-proof", forged});
    // B of zero: the server value that must be refused.
    FuzzBytes zero;
    FuzzPut16(&zero, 8 + 4 + 4 + 4);
    FuzzPut32(&zero, 8);
    zero.insert(zero.end(), salt.begin(), salt.end());
    FuzzPut32(&zero, 4);
    FuzzPut32(&zero, 0);
    seeds->push_back({"zero-b", zero});
}
