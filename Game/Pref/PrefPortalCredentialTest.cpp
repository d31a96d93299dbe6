#include "Game/Net/GcPortal.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefSeal.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Services/PortalCli/PortalCli.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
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

std::string FileText(const TFArray<uint8_t>& data) {
    return std::string(reinterpret_cast<const char*>(data.Ptr()), data.Count());
}

// The credential is sealed once, when it is stored: the preference file
// holds that sealed text as it stands, and the longest credential the
// portal makes (the Base64 text of a 32-byte password hash) comes back
// whole through the file.
TEST_F(CPortalCredentialTest, LongestCredentialIsSealedOnceAndSurvivesTheFile) {
    const GcPortalPrefs* hooks = PrefPortalCredentialHooks();
    char credential[64] = {};
    ASSERT_TRUE(PortalCliMakeCredential(u"ann@example.test", u"secret-pw", credential, sizeof(credential)));
    ASSERT_EQ(strlen(credential), 44u);
    hooks->storeCredential(credential);
    const std::u16string held = PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION);
    ASSERT_FALSE(held.empty());
    wchar opened[PREF_STRING_CHARS];
    ASSERT_TRUE(PrefUnsealText(held.c_str(), opened, PREF_STRING_CHARS));
    EXPECT_EQ(std::u16string(opened), std::u16string(credential, credential + 44));
    struct stat info;
    ASSERT_EQ(0, stat((m_config.Path() + "/VlmDemo/PrefSeal.key").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);

    TFArray<uint8_t> local;
    PrefDataWrite(PREF_LOCATION_LOCAL, &local);
    const std::string heldBytes(reinterpret_cast<const char*>(held.data()), held.size() * 2);
    EXPECT_NE(std::string::npos, FileText(local).find(heldBytes));
    const std::u16string piece(credential, credential + 8);
    EXPECT_EQ(std::string::npos,
              FileText(local).find(std::string(reinterpret_cast<const char*>(piece.data()), piece.size() * 2)));

    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
    ASSERT_TRUE(PrefDataRead(PREF_LOCATION_LOCAL, local.Ptr(), local.Count()));
    char out[64] = {};
    ASSERT_TRUE(hooks->loadCredential(out, sizeof(out)));
    EXPECT_STREQ(credential, out);

    // Stored again, it is sealed under a fresh nonce.
    hooks->storeCredential(credential);
    EXPECT_NE(held, PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));
}

// A session another user's key sealed does not open: it is dropped, with an
// Error line; so is one too long for the caller.
TEST_F(CPortalCredentialTest, SessionThatDoesNotOpenIsDropped) {
    const GcPortalPrefs* hooks = PrefPortalCredentialHooks();
    hooks->storeCredential("q0Z3b1hGk2lP4vX8cR6tY9wE5uA7sD1fJ3hK6mN8pQ0=");
    char out[64] = {};
    char tooShort[16] = {};
    EXPECT_FALSE(hooks->loadCredential(tooShort, sizeof(tooShort)));
    EXPECT_EQ(std::u16string(), PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));

    hooks->storeCredential("q0Z3b1hGk2lP4vX8cR6tY9wE5uA7sD1fJ3hK6mN8pQ0=");
    TestSupport::CTempDir other;
    setenv("XDG_CONFIG_HOME", other.Path().c_str(), 1);
    TestSupport::CLogLines log;
    EXPECT_FALSE(hooks->loadCredential(out, sizeof(out)));
    EXPECT_EQ(std::u16string(), PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));
    EXPECT_TRUE(log.Has("the stored login session cannot be opened", LOG_ERROR));
}

}  // namespace
