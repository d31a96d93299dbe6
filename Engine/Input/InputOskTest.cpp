/*
 * Checks the built-in device through the getter, then the swap to another device and back. The
 * pointer is process-wide and the other device is a local, so the last test has to install null
 * before it returns.
 */
#include "Engine/Input/InputOsk.h"

#include <gtest/gtest.h>

namespace {

TEST(InputOsk, NullDeviceShowsNothingAndIsAlwaysReady) {
    IAlternateTextInputDevice* device = InputOskGetDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, InputOskGetDevice());  // one process-wide device
    EXPECT_EQ(device->Show(u"text", u"hint", 1, 1), 0u);
    EXPECT_TRUE(device->IsReady());
    EXPECT_EQ(device->GetResultLength(), 0u);
    wchar dest[4] = {u'a', u'b', u'c', 0};
    device->GetResult(dest, 4);
    EXPECT_EQ(dest[0], u'a');  // writes nothing
    device->Cancel();
}

TEST(InputOsk, NullDeviceResultWithoutBufferOrCountIsAnAssertion) {
    wchar dest[2] = {};
    // The death test matches the assertion's message, which is the name of the refused parameter.
    EXPECT_DEATH(InputOskGetDevice()->GetResult(nullptr, 2), "dest");
    EXPECT_DEATH(InputOskGetDevice()->GetResult(dest, 0), "count");
}

TEST(InputOsk, InstallingNullRestoresTheNullDevice) {
    IAlternateTextInputDevice* builtIn = InputOskGetDevice();
    CNullAlternateTextInputDevice other;
    InputOskSetDevice(&other);
    EXPECT_EQ(InputOskGetDevice(), &other);
    InputOskSetDevice(nullptr);
    EXPECT_EQ(InputOskGetDevice(), builtIn);
}

}  // namespace
