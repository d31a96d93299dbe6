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

#include "Services/Panel/PanelForm.h"

namespace {

struct CloseCounter final : Audio::Services::IContextCloseNotify {
    void OnPanelClose() override { ++closes; }
    int closes = 0;
};

}  // namespace

TEST(AuSvDebugPanel, OpensTheControlPanelAndRefreshesOnceASecond) {
    Audio::Services::CDebugPanel panel;
    CloseCounter counter;
    panel.SetCloseNotify(&counter);
    panel.Update(2.0f);  // closed: nothing to refresh
    EXPECT_EQ(panel.Panel(), nullptr);
    panel.Open();
    ASSERT_NE(panel.Panel(), nullptr);
    EXPECT_EQ(std::u16string(panel.Panel()->GetTitle()), u"Audio Control Panel");
    EXPECT_EQ(panel.Panel()->GetWidth(), 700u);
    EXPECT_EQ(panel.Panel()->GetHeight(), 400u);
    ASSERT_NE(panel.Form(), nullptr);
    EXPECT_EQ(std::u16string(panel.Form()->GetName()), u"PanelForm");
    using K = PanelControl;
    const std::vector<PanelControl>& controls = panel.Form()->Controls();
    ASSERT_EQ(controls.size(), 8u);
    const K::EKind kinds[8] = {K::BEGIN_SCROLL, K::BEGIN_COLUMN, K::LABEL, K::LIST, K::LABEL, K::LIST, K::END, K::END};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(controls[i].kind, kinds[i]) << i;
    EXPECT_EQ(controls[2].text, u"Music Stack");
    EXPECT_EQ(controls[4].text, u"Category Names");
    EXPECT_EQ(controls[2].labelWidth, 120u);
    EXPECT_EQ(controls[3].height, 100u);
    EXPECT_TRUE(controls[3].items.empty());  // the music stack text is empty

    // Exactly one second does not refresh; the next update past it does.
    panel.Form()->RemoveAllControls();
    panel.Update(0.5f);
    panel.Update(0.5f);
    EXPECT_TRUE(panel.Form()->Controls().empty());
    panel.Update(0.01f);
    EXPECT_EQ(panel.Form()->Controls().size(), 8u);

    // Opening again makes a new window; a close request reaches the observer.
    IToolPanel* first = panel.Panel();
    first->AddRef();
    panel.Open();
    EXPECT_NE(panel.Panel(), nullptr);
    first->Release();
    panel.Panel()->RequestClose();
    EXPECT_EQ(counter.closes, 1);
    EXPECT_FALSE(panel.Panel()->IsOpen());
    panel.Close();
    EXPECT_EQ(panel.Panel(), nullptr);
}

TEST(AuSvDebugPanel, TextListsIndexTheirStringsUpToTheEmptyOne) {
    Audio::Services::TextList list;
    const char16_t text[] = u"one\0two\0\0three";
    list.text.AddArray(text, sizeof(text) / sizeof(text[0]));
    list.Reindex();
    ASSERT_EQ(list.index.Count(), 2u);
    EXPECT_EQ(std::u16string(list.index[0]), u"one");
    EXPECT_EQ(std::u16string(list.index[1]), u"two");
    list.text.SetCount(0);
    list.Reindex();
    EXPECT_EQ(list.index.Count(), 0u);
}
