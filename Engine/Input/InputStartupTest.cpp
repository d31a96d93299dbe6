#include "Core/Common/Startup.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/WindowMsg.h"

#include <gtest/gtest.h>

namespace {

TEST(InputStartup, KeyTableIsSortedBeforeTheClientStarts) {
    const CStartupEntry* entry = StartupTable()->Find("Engine.InputKeys");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_ENGINE_INPUT, entry->Order());
    EXPECT_EQ(nullptr, entry->Init()());
    // The sorted copy serves lookups by OS key; a second run keeps it.
    const InputKeyPair& first = InputKeyTable[0];
    const uint32_t found = InputKeyFromMessage(first.osKey & ~INPUT_VK_EXTENDED,
                                               (first.osKey & INPUT_VK_EXTENDED) ? WINDOW_KEY_EXTENDED : 0);
    EXPECT_NE(static_cast<uint32_t>(INPUT_KEY_OTHER), found);
    EXPECT_EQ(nullptr, entry->Init()());
    EXPECT_EQ(found, InputKeyFromMessage(first.osKey & ~INPUT_VK_EXTENDED,
                                         (first.osKey & INPUT_VK_EXTENDED) ? WINDOW_KEY_EXTENDED : 0));
}

}  // namespace
