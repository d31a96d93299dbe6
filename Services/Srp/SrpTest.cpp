#include "Services/Srp/Srp.h"

#include "Tests/Peers/SrpServer/SrpServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

bool FailingRandom(uint32_t, void*) {
    return false;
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
