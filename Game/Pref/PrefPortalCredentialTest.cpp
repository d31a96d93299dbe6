#include "Game/Net/GcPortal.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

const GcPortalPrefs* PrefPortalCredentialHooks();

namespace {

class CPortalCredentialTest : public PrefTest::CPrefTest {
protected:
    void SetUp() override {
        PrefTest::CPrefTest::SetUp();
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        PrefTest::CPrefTest::TearDown();
    }
    TestSupport::CTempDir m_config;
};

// The credential is kept sealed in the local text preference, follows the
// remember flag, and never goes into the account data sent to the server.
TEST_F(CPortalCredentialTest, CredentialIsSealedAndLocal) {
    const GcPortalPrefs* hooks = PrefPortalCredentialHooks();
    ASSERT_NE(nullptr, hooks);
    PrefSetFlag(PREF_FLAG_PASSWORD, 0);
    EXPECT_FALSE(hooks->rememberLogin());
    PrefSetFlag(PREF_FLAG_PASSWORD, 1);
    EXPECT_TRUE(hooks->rememberLogin());

    const char* credential = "q0Z3b1hGk2lP4vX8cR6tY9wE5uA7sD1fJ3hK6mN8pQ0=";
    hooks->storeCredential(credential);
    const std::u16string held = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    EXPECT_FALSE(held.empty());
    EXPECT_EQ(std::u16string::npos, held.find(u"q0Z3b1hG"));
    char out[64] = {};
    ASSERT_TRUE(hooks->loadCredential(out, sizeof(out)));
    EXPECT_STREQ(credential, out);

    EXPECT_EQ(static_cast<uint32_t>(PREF_LOCATION_LOCAL), PrefGetStringInfo(PREF_STRING_LONG_TERM_LOGIN_SESSION).location);
    TFArray<uint8_t> account;
    PrefDataWrite(PREF_LOCATION_ACCOUNT, &account);
    const std::string bytes(reinterpret_cast<const char*>(account.Ptr()), account.Count());
    const std::u16string piece = held.substr(0, 12);
    const std::string pieceBytes(reinterpret_cast<const char*>(piece.data()), piece.size() * 2);
    EXPECT_EQ(std::string::npos, bytes.find(pieceBytes));

    hooks->storeCredential(nullptr);
    EXPECT_FALSE(hooks->loadCredential(out, sizeof(out)));
}

}  // namespace
