#include "Game/Content/Const.h"

#include "Core/Basics/Str.h"

#include <gtest/gtest.h>

TEST(ConstTextEmbTest, CrashDialogAndErrorBoxTexts) {
    EXPECT_STREQ("&Send report to Holbrake", ConstGetTextEmb(TEXTEMB_CRASH_DIALOG_FIRST));
    EXPECT_STREQ("Cancel send:%u", ConstGetTextEmb(TEXTEMB_CRASH_DIALOG_FIRST + 8));
    EXPECT_STREQ("Sho&w details >>", ConstGetTextEmb(TEXTEMB_CRASH_DIALOG_FIRST + TEXTEMB_CRASH_DIALOG_COUNT - 1));
    EXPECT_STREQ("Velgrimmar", ConstGetTextEmb(TEXTEMB_ERROR_TITLE));
    EXPECT_STREQ("OK", ConstGetTextEmb(TEXTEMB_OK));
    // The last id is valid and every text is there.
    EXPECT_NE(nullptr, StrStr(ConstGetTextEmb(TEXTEMBS - 1), "previous video settings"));
    for (uint32_t id = 0; id < TEXTEMBS; ++id)
        ASSERT_NE(nullptr, ConstGetTextEmb(id)) << id;
    for (uint32_t id = TEXTEMB_CRASH_DIALOG_FIRST; id < TEXTEMBS; ++id)
        EXPECT_NE(0u, StrLen(ConstGetTextEmb(id))) << id;
}

TEST(ConstTextEmbDeathTest, IdPastTheTableAsserts) {
    EXPECT_DEATH(ConstGetTextEmb(TEXTEMBS), "textEmb < TEXTEMBS");
}
