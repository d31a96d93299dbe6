/*
 * Checks the container against an inventory with a gap in its bag slots: which sections exist,
 * which slots their views show, and how open states travel through the preference. Containers are
 * built by NewContainer, and Toggle drives the real header with mouse messages, so the notify path
 * into the preference is exercised too.
 */
#include "Game/Ui/Widgets/Inventory/InvBagContainer.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Ui::Inventory;

class InvBagContainerTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        // The preferences are reset on both sides of each test, so a value stored by one cannot
        // leak into the next.
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        // Bags in slots 0, 1 and 3; slot 2 empty.
        GiveBags({20, 10, 20, 15});
        ASSERT_TRUE(m_inventory->SetBag(2, nullptr));
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    FrameId NewContainer(uint32_t styles = 0x30) {
        const FrameId id = FrameCreate(parent, styles, 5, &CBagContainerFrame::Proc, nullptr);
        CBagContainerFrame* container = CBagContainerFrame::FromFrameId(id);
        // The location is set while there is still no player, so this step creates no sections;
        // SetPlayer then builds them.
        container->SetLocationType(ConstItem::LOCATION_INVENTORY);
        container->SetPlayer(m_context->PlayerFind(2));
        return id;
    }
    // Returns the child codes rather than a count, so a gap in the bag slots shows up in the
    // comparison.
    static std::vector<int32_t> Sections(FrameId id) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 8; ++i)
            if (FrameGetChild(id, i))
                out.push_back(i);
        return out;
    }
    static void Toggle(FrameId section) {
        const FrameId header = FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER);
        // A click: the header toggles on the release of a press.
        FrameMouseMsg click = {0, 0, 1, 1, 1, 0, 0};
        Send(header, FRAME_MSG_MOUSE_DOWN, &click);
        Send(header, FRAME_MSG_MOUSE_UP, &click);
    }

    McTest::CRecordingMaterialCache m_cache;
};

TEST_F(InvBagContainerTest, OneSectionPerBagWithItsRange) {
    const FrameId id = NewContainer();
    auto* container = CBagContainerFrame::FromFrameId(id);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3}), Sections(id));
    RectF rect;
    container->GetBagRect(2, &rect);
    // Positive infinity on the left and negative on the right is the untouched initial rectangle,
    // so slot 2 has no section.
    EXPECT_TRUE(std::isinf(rect.x0) && rect.x0 > 0 && std::isinf(rect.x1) && rect.x1 < 0);
    ASSERT_NE(nullptr, container->GetBagView(3));
    EXPECT_EQ(15u, container->GetBagView(3)->GetVisibleCount());
    // Child codes in the view count from 0 within the bag, so 15 slots end at code 14.
    EXPECT_NE(0u, FrameGetChild(container->GetBagView(3)->ThisFrame(), 14));
    EXPECT_EQ(0u, FrameGetChild(container->GetBagView(3)->ThisFrame(), 15));

    // A larger bag rebuilds its section with the new size.
    ASSERT_TRUE(m_inventory->SetBag(1, nullptr));
    ASSERT_TRUE(m_inventory->SetBag(1, NewItem(600, m_defs.Bag(20))));
    // The view is fetched again because the bag change destroyed the old section along with its
    // view.
    EXPECT_EQ(20u, container->GetBagView(1)->GetVisibleCount());
}

TEST_F(InvBagContainerTest, SectionStatesLiveInPreferenceFive) {
    // All eight bits start set, so closing one section clears exactly one: 0xFF without 0x08 is
    // 0xF7.
    PrefSetValue(BAG_CONTAINER_PREF_EXPANDED, 0xFF);
    FrameId id = NewContainer();
    Toggle(FrameGetChild(id, 3));
    EXPECT_EQ(0xF7u, PrefGetValue(BAG_CONTAINER_PREF_EXPANDED));
    FrameDestroy(id);
    id = NewContainer();
    // A new container has only the stored value to go by, so this shows the state outlives the
    // frame.
    EXPECT_FALSE(CtlCollapsibleIsOpen(FrameGetChild(id, 3)));
    EXPECT_TRUE(CtlCollapsibleIsOpen(FrameGetChild(id, 1)));
    FrameDestroy(id);

    // Style 0x100: the preference is neither read nor written.
    id = NewContainer(0x130);
    // Bit 3 is still clear in 0xF7, so an open section 3 shows the value was not read.
    EXPECT_TRUE(CtlCollapsibleIsOpen(FrameGetChild(id, 3)));
    Toggle(FrameGetChild(id, 0));
    // A write from closing section 0 would have left 0xF6.
    EXPECT_EQ(0xF7u, PrefGetValue(BAG_CONTAINER_PREF_EXPANDED));
}

}  // namespace
