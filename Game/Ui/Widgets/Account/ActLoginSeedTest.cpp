// Test support of the login page tests: the view context's login data. Kept
// in a unit of its own, since the view's internal header and the
// preferences' header do not build in one unit.

#include "Game/View/ViewInternal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace ActLoginTest {

void SeedLoginData(const char16_t* email, const char16_t* password) {
    MainLoginData& login = View::ViewGetDefaultContext()->m_login;
    memset(&login, 0, sizeof(login));
    memcpy(login.accountName, email, std::char_traits<char16_t>::length(email) * sizeof(wchar));
    memcpy(login.password, password, std::char_traits<char16_t>::length(password) * sizeof(wchar));
    ASSERT_TRUE(View::SealLoginPassword(&login));
}

}  // namespace ActLoginTest
