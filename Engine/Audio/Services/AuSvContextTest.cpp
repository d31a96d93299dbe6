#include "Engine/Audio/Services/AuSvContext.h"

#include <gtest/gtest.h>

TEST(AuSvContextTest, OneProcessWideContext) {
    Audio::Services::IContext* context = AudioServicesContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context, AudioServicesContext());
    EXPECT_NE(dynamic_cast<Audio::Services::CContext*>(context), nullptr);
    // Without an initialised audio engine the operations do nothing.
    context->Update(0.5f);
    context->OpenPanel();
    context->ClosePanel();
    context->Shutdown();
}
