/*
 * Checks the exact coded words for the known statuses and that an unknown status ends the process.
 */
#include "Game/Portal/PortalConst.h"

#include "Engine/Text/Text.h"
#include "Game/Portal/PortalUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortalConst, StatusTextsAreCodedStrings) {
    const std::u16string lfg = u"Looking for Group";
    struct Case {
        uint32_t status;
        std::u16string words;
    } cases[] = {
        {PORTAL_STATUS_OFFLINE, {char16_t(0x0100 + 18138)}},
        {PORTAL_STATUS_AWAY, {char16_t(0x0100 + 18141)}},
        {PORTAL_STATUS_ONLINE, {char16_t(0x0100 + 18139)}},
        // 49787 = 1 * 32512 + 17275, then literal parameter 1 (word 0x107).
        {PORTAL_STATUS_LOOKING_FOR_GROUP,
         std::u16string{0x8101, char16_t(0x0100 + 17275), 0x0107} + lfg + std::u16string{TERM_INTERMEDIATE}},
    };
    for (const Case& c : cases) {
        const wchar* text = PortalStatusText(c.status);
        // Stops the test here on null, since the string built below needs a valid pointer.
        ASSERT_NE(nullptr, text);
        EXPECT_TRUE(TextValidateCoded(text)) << c.status;
        EXPECT_EQ(c.words, std::u16string(text)) << c.status;
    }
    // Gives the text buffers back after the last comparison, as the returned strings live in them.
    TextBuffersRecycle();
}

TEST(PortalConstDeathTest, UnknownStatusStops) {
    // 4 matches no case of the switch; the pattern must appear in the assert's output.
    EXPECT_DEATH(PortalStatusText(4), "EPortalStatus");
}

}  // namespace
