/*
 * Runs the ISspi wrapper against a scripted provider, then without one installed. The fake writes
 * each call it gets as a line of text into calls and answers the steps from script in order, so a
 * test sets the script, drives the wrapper and compares the lines. The fixture installs the fake
 * before each test and takes it out afterwards. The two system tests at the end do without the
 * fixture and check the failure path of the provider found there and the local user name.
 */
#include "Services/Sspi/Sspi.h"

#include "Kits/Sspi/SspiKit.h"
#include "Services/NetErr/NetErrName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SspiKit;

// Records what the wrapper asks and answers from a script.
class CFakeProvider final : public IProvider {
public:
    // Logs domain, user and password length, and stores the handle 7 even when the scripted result
    // is a failure.
    EStatus AcquireCredentials(const char* package, bool outbound, const Identity* identity,
                               Handle* credentials) override {
        // A null text comes with length 0, and a string built from that pair is empty, so the user
        // "u" alone is logged as "/u/0".
        calls.push_back(std::string("acquire ") + package + (outbound ? " out" : " in") +
                        (identity ? " " + std::string(identity->domain, identity->domainLength) + "/" +
                                        std::string(identity->user, identity->userLength) + "/" +
                                        std::to_string(identity->passwordLength)
                                  : " logon"));
        // Copied during the call, because the identity's pointers belong to the caller.
        password = identity && identity->password ? std::string(identity->password, identity->passwordLength) : "";
        *credentials = 7;
        return acquire;
    }
    EStatus InitializeContext(Handle credentials, Handle* context, uint32_t requirements, const void* in,
                              uint32_t inBytes, TFArray<uint8_t>* outToken) override {
        return StepCall("init", credentials, context, requirements, in, inBytes, outToken);
    }
    EStatus AcceptContext(Handle credentials, Handle* context, uint32_t requirements, const void* in,
                          uint32_t inBytes, TFArray<uint8_t>* outToken) override {
        return StepCall("accept", credentials, context, requirements, in, inBytes, outToken);
    }
    EStatus QueryNames(Handle, TFArray<char>* name) override {
        // Six is the five characters of the name plus the terminating zero that GetUserName
        // promises.
        name->Copy("DOM\\u", 6);
        return STATUS_OK;
    }
    // Fails every time, to exercise the error that GetSessionKey maps it to.
    EStatus QuerySessionKey(Handle, TFArray<uint8_t>*) override { return STATUS_FAILED; }
    void FreeCredentials(Handle credentials) override { calls.push_back("free " + std::to_string(credentials)); }
    void DeleteContext(Handle context) override { calls.push_back("delete " + std::to_string(context)); }

    // Serves both roles. The line is logged before the context is set to 9, so a first step shows
    // ctx=0 and later ones ctx=9, which proves that the wrapper keeps the handle between steps.
    EStatus StepCall(const char* what, Handle credentials, Handle* context, uint32_t requirements, const void* in,
                     uint32_t inBytes, TFArray<uint8_t>* outToken) {
        // The pointer decides here, not the length: a null input gives "no-in", a non-null one of
        // length 0 gives "in=0".
        calls.push_back(std::string(what) + " cred=" + std::to_string(credentials) + " ctx=" +
                        std::to_string(*context) + " req=" + std::to_string(requirements) +
                        (in ? " in=" + std::to_string(inBytes) : " no-in"));
        *context = 9;
        // A step beyond the end of the script makes at() throw, which fails the test.
        const Script& step = script.at(next++);
        outToken->Copy(reinterpret_cast<const uint8_t*>(step.token.data()), static_cast<uint32_t>(step.token.size()));
        return step.status;
    }

    struct Script {
        EStatus status;
        std::string token;
    };
    EStatus acquire = STATUS_OK;
    std::vector<Script> script;
    size_t next = 0;
    std::vector<std::string> calls;
    std::string password;
};

// The framework builds a new fixture, and so a new fake, for each test. Tests delete their ISspi
// inside the body because its destructor calls the provider, which TearDown removes.
class SspiTest : public testing::Test {
protected:
    void SetUp() override { SetProvider(&m_fake); }
    void TearDown() override { SetProvider(nullptr); }
    CFakeProvider m_fake;
};

TEST_F(SspiTest, ClientExchangeAndCleanUp) {
    m_fake.script = {{STATUS_CONTINUE_NEEDED, "negotiate"}, {STATUS_OK, ""}};
    ISspi* sspi = SspiCreate("NTLM", SSPI_ROLE_CLIENT);
    EXPECT_EQ(NET_SUCCESS, sspi->AcquireCredentials("DOM", "u", "secret"));
    TFArray<uint8_t> out;
    // Starts at a value that Step never writes, so the 0 below must come from the call.
    uint32_t done = 5;
    EXPECT_EQ(NET_SUCCESS, sspi->Step(nullptr, 0, &out, &done));
    EXPECT_EQ(0u, done);
    EXPECT_EQ(9u, out.Count());
    EXPECT_EQ(NET_SUCCESS, sspi->Step("challenge", 9, &out, &done));
    EXPECT_EQ(1u, done);
    // The empty token of the last step has to replace the nine bytes left from the first.
    EXPECT_EQ(0u, out.Count());
    TFArray<char> name;
    EXPECT_EQ(NET_SUCCESS, sspi->GetUserName(&name));
    EXPECT_STREQ("DOM\\u", name.Ptr());
    TFArray<uint8_t> key;
    EXPECT_EQ(NET_ERR_NOT_IMPLEMENTED, sspi->GetSessionKey(&key));
    delete sspi;
    // The whole sequence is compared, so the order of the clean-up counts as well: credentials
    // first, then the context. The 272 is both requirement flags combined, and the 6 is the length
    // of "secret".
    const std::vector<std::string> expected = {
        "acquire NTLM out DOM/u/6",
        "init cred=7 ctx=0 req=272 no-in",  // no input buffer on a first step without a token
        "init cred=7 ctx=9 req=272 in=9",
        "free 7",
        "delete 9",
    };
    EXPECT_EQ(expected, m_fake.calls);
}

TEST_F(SspiTest, AnyOneTextGivenMakesAnIdentity) {
    struct Case {
        const char* domain;
        const char* user;
        const char* password;
        const char* call;
    } cases[] = {
        {nullptr, "u", nullptr, "acquire NTLM out /u/0"},
        {"d", nullptr, "pw", "acquire NTLM out d//2"},
        {nullptr, nullptr, "pw", "acquire NTLM out //2"},
        {nullptr, nullptr, nullptr, "acquire NTLM out logon"},
    };
    for (const Case& c : cases) {
        // The previous case left its acquire and free lines behind; without this calls[0] would be
        // the first case's line each time.
        m_fake.calls.clear();
        ISspi* sspi = SspiCreate("NTLM", SSPI_ROLE_CLIENT);
        EXPECT_EQ(NET_SUCCESS, sspi->AcquireCredentials(c.domain, c.user, c.password));
        delete sspi;
        ASSERT_FALSE(m_fake.calls.empty());
        EXPECT_EQ(c.call, m_fake.calls[0]);
        EXPECT_EQ(c.password ? c.password : "", m_fake.password);
    }
}

// A step after a failed one still reaches the provider with the kept context, hence ctx=9 on the
// second line.
TEST_F(SspiTest, ResultsOfFailedCallsAndTheServerRole) {
    m_fake.script = {{STATUS_LOGON_DENIED, ""}, {STATUS_FAILED, ""}};
    ISspi* sspi = SspiCreate("NTLM", SSPI_ROLE_SERVER);
    EXPECT_EQ(NET_SUCCESS, sspi->AcquireCredentials(nullptr, nullptr, nullptr));
    TFArray<uint8_t> out;
    uint32_t done = 0;
    EXPECT_EQ(NET_ERR_BAD_PASSWD, sspi->Step("t", 1, &out, &done));
    EXPECT_EQ(NET_ERR_INTERNAL, sspi->Step("", 0, &out, &done));
    delete sspi;
    EXPECT_EQ("acquire NTLM in logon", m_fake.calls[0]);
    EXPECT_EQ("accept cred=7 ctx=0 req=272 in=1", m_fake.calls[1]);
    EXPECT_EQ("accept cred=7 ctx=9 req=272 in=0", m_fake.calls[2]);  // the server always passes its input

    // Credentials that could not be acquired are not freed; no step, no context to delete.
    m_fake.calls.clear();
    m_fake.acquire = STATUS_FAILED;
    sspi = SspiCreate("NTLM", SSPI_ROLE_CLIENT);
    // The fake hands out 7 here too, so the missing "free 7" shows that the result of the acquire
    // decides, not the handle's value.
    EXPECT_EQ(NET_ERR_INTERNAL, sspi->AcquireCredentials("d", "u", "p"));
    delete sspi;
    EXPECT_EQ(1u, m_fake.calls.size());
}

TEST(SspiSystemTest, NoPackageIsAvailable) {
    ISspi* sspi = SspiCreate("NTLM", SSPI_ROLE_CLIENT);
    EXPECT_EQ(NET_ERR_INTERNAL, sspi->AcquireCredentials("DOM", "u", "p"));
    TFArray<uint8_t> out;
    // Starts at 1 to show that a failing Step writes 0. The step is made although no credentials
    // were acquired.
    uint32_t done = 1;
    EXPECT_EQ(NET_ERR_INTERNAL, sspi->Step(nullptr, 0, &out, &done));
    EXPECT_EQ(0u, done);
    delete sspi;
}

TEST(SspiSystemTest, UserNameIsDomainBackslashUser) {
    SspiSetDomain("WORKGROUP");
    wchar name[300];
    uint32_t chars = 300;
    ASSERT_EQ(1, SspiGetUserName(name, &chars));
    const std::u16string text(name, chars);
    EXPECT_EQ(0u, text.find(u"WORKGROUP\\"));
    // "WORKGROUP\" alone is 10 characters, so anything longer has a user part.
    EXPECT_GT(text.size(), 10u);
    // Too small on purpose: the call must fail and ask for the length plus one for the terminating
    // zero.
    uint32_t small = 3;
    EXPECT_EQ(0, SspiGetUserName(name, &small));
    EXPECT_EQ(chars + 1, small);
    // The domain is process-wide and would otherwise carry over into later tests.
    SspiSetDomain(nullptr);
}

}  // namespace
