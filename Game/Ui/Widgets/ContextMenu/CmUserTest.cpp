// The user menu's entries by the target's relation, the scene and the
// menu's style, and its requests.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"

#include <gtest/gtest.h>

namespace {

using namespace CmTest;

// Opens menus under the fixture's parent frame with the counting portal installed in the property
// context.
class UserMenu : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = &m_portal;
    }
    // The slot outlives the fixture, so it is cleared here; otherwise it would keep a pointer to
    // the destroyed m_portal.
    void TearDown() override {
        PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
        CFixture::TearDown();
    }
    // Returns the id from FrameCreate even if SetTarget has already destroyed the frame, so a test
    // can check its validity.
    FrameId Open(uint32_t styles, const Guid& user, const wchar* name) {
        const FrameId menu = FrameCreate(parent, styles, 6, UiUserMenuProc, nullptr);
        if (auto* target = static_cast<Ui::IUserMenu*>(FrameGetObject(menu)))
            target->SetTarget(user, name);
        return menu;
    }
    // Collects the codes in creation order, so expected lists follow the order of USER_ENTRIES and
    // not the numeric order.
    static std::vector<int32_t> Entries(FrameId menu) {
        std::vector<int32_t> codes;
        for (FrameId entry = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); entry;
             entry = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, entry))
            codes.push_back(FrameGetChildCode(entry));
        return codes;
    }

    CFakePortal m_portal;
};

TEST_F(UserMenu, OnesOwnUserGetsNoMenu) {
    const FrameId menu = Open(0x95, SELF, u"Me");
    EXPECT_FALSE(FrameIsValid(menu));
}

// There is no gameplay view here, which rules out codes 5, 0 and 3. The two styles differ only in
// bit 0x100, which adds codes 1 and 4.
TEST_F(UserMenu, OutsideTheGameAnOfflineStrangerGetsTheContactEntriesOnlyFromTheContactsStyle) {
    // From a chat name: only the block entry.
    EXPECT_EQ(std::vector<int32_t>{6}, Entries(Open(0x95, BOB, u"Bob")));
    // From a contact row: add as contact, the owner's entry, block.
    EXPECT_EQ((std::vector<int32_t>{1, 4, 6}), Entries(Open(0x195, BOB, u"Bob")));
}

// An entry's child code is its entry code, so FrameGetChild(menu, 1) is the contact entry and
// child 6 the block entry. The second menu can reuse the same place under the parent because
// choosing has closed the first.
TEST_F(UserMenu, AChosenEntrySendsItsRequestAndCloses) {
    const FrameId menu = Open(0x195, BOB, u"Bob");
    Mouse(FrameGetChild(menu, 1), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, m_portal.friendRequests);
    EXPECT_FALSE(FrameIsValid(menu));
    const FrameId again = Open(0x95, BOB, u"Bob");
    Mouse(FrameGetChild(again, 6), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, m_portal.blockRequests);
    EXPECT_FALSE(FrameIsValid(again));
}

}  // namespace
