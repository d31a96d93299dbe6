#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST(Countdown, FormatsMinutesAndSecondsOfTheWholeSecondsWithoutSign) {
    const struct {
        float value;
        const char* minutes;
        const char* seconds;
    } cases[] = {{-75.5f, "01", "16"}, {75.5f, "01", "15"}, {0.0f, "00", "00"}, {-0.25f, "00", "01"},
                 {3599.0f, "59", "59"}, {6000.0f, "100", "00"}};
    for (const auto& c : cases) {
        wchar minutes[8], seconds[8];
        CountdownFormatParts(&c.value, minutes, seconds);
        EXPECT_EQ(c.minutes, Narrow(minutes)) << c.value;
        EXPECT_EQ(c.seconds, Narrow(seconds)) << c.value;
    }
}

TEST(Countdown, AdvanceReportsAChangeOfTheWholeSeconds) {
    float countdown = 0.0f;
    CountdownSet(&countdown, 3);
    EXPECT_EQ(3, CountdownGetSeconds(&countdown));
    bool changed = true;
    EXPECT_EQ(2, CountdownAdvance(&countdown, -0.5f, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(2, CountdownAdvance(&countdown, -0.25f, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(-1, CountdownAdvance(&countdown, -3.0f, &changed));
    EXPECT_TRUE(changed);
}

TEST(SkillbarUseSlot, WithoutAControlledCharacterNothingIsUsed) {
    EXPECT_EQ(0u, SkillbarUseSlot(0, 0));
    EXPECT_EQ(nullptr, SkillbarUseTarget(3, 0));
    SkillbarReleaseSlot(0);
}

}  // namespace
