#include "Services/Srp/Srp.h"

#include "Services/Crypt/Hash.h"
#include "Tests/Peers/SrpServer/SrpServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool FailingRandom(uint32_t, void*) {
    return false;
}

// The same bytes at every call, so that two clients pick the same private value.
bool FixedRandom(uint32_t bytes, void* buffer) {
    for (uint32_t i = 0; i < bytes; ++i)
        static_cast<uint8_t*>(buffer)[i] = static_cast<uint8_t>(0x3C + 7 * i);
    return true;
}

// The session key of a premaster secret given little-endian: zero bytes off
// its front while more than four are left, then the hashes of the bytes at
// even and at odd places from the top, interleaved.
Bytes InterleavedKey(Bytes b) {
    while (b.size() > 4 && b.front() == 0)
        b.erase(b.begin());
    const size_t n = b.size();
    Bytes e, f;
    for (size_t i = 0; i < n / 2; ++i) {
        e.push_back(b[n - 1 - 2 * i]);
        f.push_back(b[n - 2 - 2 * i]);
    }
    uint8_t he[32], hf[32];
    Sha256Compute(he, e.data(), static_cast<uint32_t>(e.size()));
    Sha256Compute(hf, f.data(), static_cast<uint32_t>(f.size()));
    Bytes key;
    for (int i = 0; i < 32; ++i) {
        key.push_back(he[i]);
        key.push_back(hf[i]);
    }
    return key;
}

Bytes ToBytes(const TFArray<uint8_t>& array) {
    return Bytes(array.Ptr(), array.Ptr() + array.Count());
}

void AppendField(Bytes* out, const Bytes& field) {
    const uint32_t n = static_cast<uint32_t>(field.size());
    out->insert(out->end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    out->insert(out->end(), field.begin(), field.end());
}

// N - delta, little-endian.
Bytes PrimeMinus(uint8_t delta) {
    Bytes big = TestPeers::CSrpServer::PrimeBigEndian();
    Bytes little(big.rbegin(), big.rend());
    little[0] = static_cast<uint8_t>(little[0] - delta);  // the prime's low byte is 0xE3
    return little;
}

Bytes SaltAndB(const Bytes& b) {
    Bytes message;
    AppendField(&message, {1, 2, 3, 4, 5, 6, 7, 8});
    AppendField(&message, b);
    return message;
}

TEST(SrpTest, LoginAgainstTheServerPeer) {
    const Bytes salt = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    TestPeers::CSrpServer server("player@example.com", "hunter2", salt);
    ISrpClient* client = SrpClientCreate(SrpRandomSystem);
    client->SetUserPassword("player@example.com", "hunter2");

    // Both sides make the same verifier.
    TFArray<uint8_t> verifier;
    client->ComputeVerifier(&verifier, static_cast<uint32_t>(salt.size()), salt.data());
    EXPECT_EQ(server.Verifier(), ToBytes(verifier));

    const Bytes saltAndB = server.SaltAndB();
    TFArray<uint8_t> reply;
    uint32_t done = 7;
    ASSERT_TRUE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    EXPECT_EQ(0u, done);
    Bytes proof;
    ASSERT_TRUE(server.VerifyClientReply(ToBytes(reply), &proof));
    ASSERT_EQ(36u, proof.size());
    ASSERT_TRUE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(proof.size()), proof.data()));
    EXPECT_EQ(1u, done);
    EXPECT_EQ(0u, reply.Count());
    const SrpBytes key = client->GetSessionKey();
    ASSERT_EQ(64u, key.bytes);
    EXPECT_EQ(server.SessionKey(), Bytes(key.data, key.data + key.bytes));

    // The exchange is over: a further message fails.
    EXPECT_FALSE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(proof.size()), proof.data()));
    EXPECT_EQ(1u, done);
    delete client;
}

TEST(SrpTest, WrongPasswordOrProofFails) {
    const Bytes salt = {9, 9, 9, 9, 9, 9, 9, 9};
    TestPeers::CSrpServer server("u", "right", salt);
    ISrpClient* client = SrpClientCreate(SrpRandomSystem);
    client->SetUserPassword("u", "wrong");
    const Bytes saltAndB = server.SaltAndB();
    TFArray<uint8_t> reply;
    uint32_t done;
    ASSERT_TRUE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    Bytes proof;
    EXPECT_FALSE(server.VerifyClientReply(ToBytes(reply), &proof));
    // A made-up proof is refused.
    Bytes forged(36, 0);
    forged[0] = 32;
    EXPECT_FALSE(client->ProcessMessage(&done, &reply, 36, forged.data()));
    EXPECT_EQ(1u, done);
    delete client;

    // A hash of the wrong size becomes zeros.
    client = SrpClientCreate(SrpRandomSystem);
    client->SetUserHash("u", "short", 5);
    const SrpBytes hash = client->GetPasswordHash();
    EXPECT_EQ(Bytes(32, 0), Bytes(hash.data, hash.data + hash.bytes));
    delete client;
}

TEST(SrpTest, SaltAndBMessagesAreCheckedExactly) {
    const struct {
        const char* what;
        Bytes message;
        bool accepted;
    } cases[] = {
        {"B = N - 1", SaltAndB(PrimeMinus(1)), true},
        {"B = N", SaltAndB(PrimeMinus(0)), false},
        {"B = 0", SaltAndB({}), false},
        {"one byte more", [] { Bytes m = SaltAndB({5}); m.push_back(0); return m; }(), false},
        {"one byte less", [] { Bytes m = SaltAndB({5, 6}); m.pop_back(); return m; }(), false},
        {"length past the end", Bytes{0xFF, 0, 0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        ISrpClient* client = SrpClientCreate(SrpRandomSystem);
        client->SetUserPassword("u", "p");
        TFArray<uint8_t> reply;
        uint32_t done = 9;
        EXPECT_EQ(c.accepted, client->ProcessMessage(&done, &reply, static_cast<uint32_t>(c.message.size()),
                                                     c.message.data()))
            << c.what;
        EXPECT_EQ(c.accepted ? 0u : 1u, done) << c.what;
        EXPECT_EQ(c.accepted, reply.Count() > 0) << c.what;
        delete client;
    }
}

TEST(SrpTest, PremasterGivesTheLoginsPublicValueAndSecret) {
    const Bytes salt = {8, 7, 6, 5, 4, 3, 2, 1};
    TestPeers::CSrpServer server("premaster", "secret words", salt);
    const Bytes saltAndB = server.SaltAndB();

    // A login with the same private value, checked by the server.
    ISrpClient* login = SrpClientCreate(FixedRandom);
    login->SetUserPassword("premaster", "secret words");
    TFArray<uint8_t> reply;
    uint32_t done = 0;
    ASSERT_TRUE(login->ProcessMessage(&done, &reply, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    Bytes proof;
    ASSERT_TRUE(server.VerifyClientReply(ToBytes(reply), &proof));

    ISrpClient* client = SrpClientCreate(FixedRandom);
    client->SetUserPassword("premaster", "secret words");
    TFArray<uint8_t> a, s;
    a.Add(0xEE);  // the outputs are emptied first
    s.Add(0xEE);
    ASSERT_TRUE(client->ComputePremaster(&a, &s, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    // A is the reply's first field, length included.
    uint32_t aBytes = 0;
    ASSERT_GE(a.Count(), 4u);
    std::memcpy(&aBytes, a.Ptr(), 4);
    EXPECT_EQ(a.Count(), 4u + aBytes);
    ASSERT_GE(reply.Count(), a.Count());
    EXPECT_EQ(ToBytes(a), Bytes(reply.Ptr(), reply.Ptr() + a.Count()));
    // S is the secret the server keyed the session with.
    uint32_t sBytes = 0;
    ASSERT_GE(s.Count(), 4u);
    std::memcpy(&sBytes, s.Ptr(), 4);
    ASSERT_EQ(s.Count(), 4u + sBytes);
    EXPECT_EQ(server.SessionKey(), InterleavedKey(Bytes(s.Ptr() + 4, s.Ptr() + s.Count())));

    // The client is done: neither a second premaster nor a login step runs.
    EXPECT_FALSE(client->ComputePremaster(&a, &s, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    EXPECT_FALSE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));

    // A refused message also ends it, and leaves the outputs alone.
    const Bytes refused = SaltAndB(PrimeMinus(0));
    client->SetUserPassword("premaster", "secret words");
    a.SetCount(0);
    EXPECT_FALSE(client->ComputePremaster(&a, &s, static_cast<uint32_t>(refused.size()), refused.data()));
    EXPECT_EQ(0u, a.Count());
    EXPECT_FALSE(client->ComputePremaster(&a, &s, static_cast<uint32_t>(saltAndB.size()), saltAndB.data()));
    delete login;
    delete client;
}

TEST(SrpTest, RandomSourceFailureFailsTheLogin) {
    ISrpClient* client = SrpClientCreate(FailingRandom);
    client->SetUserPassword("u", "p");
    const Bytes message = SaltAndB({5});
    TFArray<uint8_t> reply;
    uint32_t done = 0;
    EXPECT_FALSE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(message.size()), message.data()));
    EXPECT_EQ(1u, done);
    client->SetUserPassword("u", "p");
    TFArray<uint8_t> salt, verifier;
    EXPECT_FALSE(client->CreateVerifier(&salt, &verifier));
    delete client;
}

TEST(SrpTest, NoStepBeforeAUserIsSet) {
    ISrpClient* client = SrpClientCreate(SrpRandomSystem);
    const Bytes message = SaltAndB({5});
    TFArray<uint8_t> reply;
    uint32_t done = 0;
    EXPECT_FALSE(client->ProcessMessage(&done, &reply, static_cast<uint32_t>(message.size()), message.data()));
    EXPECT_EQ(1u, done);
    delete client;
}

TEST(SrpDeathTest, VerifiersNeedAUser) {
    ISrpClient* client = SrpClientCreate(SrpRandomSystem);
    TFArray<uint8_t> verifier;
    EXPECT_DEATH(client->ComputeVerifier(&verifier, 1, "s"), "state == ST_SALT_B");
    delete client;
}

}  // namespace
