/*
 * Pins the password length rule on both sides of its limit, and for null, empty and long text.
 */
#include "Services/Crypt/CryptPassword.h"

#include <gtest/gtest.h>

namespace {

TEST(CryptPassword, SevenCharactersAreTheLeast) {
    EXPECT_EQ(0, PasswordIsValid(nullptr));
    EXPECT_EQ(0, PasswordIsValid(u""));
    EXPECT_EQ(0, PasswordIsValid(u"abcdef"));
    EXPECT_EQ(1, PasswordIsValid(u"abcdefg"));
    EXPECT_EQ(1, PasswordIsValid(u"a much longer pass phrase"));
}

}  // namespace
