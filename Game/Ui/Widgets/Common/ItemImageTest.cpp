/*
 * Drives the definition image and the live-item image through frames and checks the outcome in
 * three places: the inner image's getters, the count text's encoded string and the materials asked
 * of a recording cache. The fixture registers a potion and a gathering definition and turns wire
 * notices into live items. Tests of the definition image call its setters directly, while tests of
 * the live image call SetItem and let later notices reach the inner image unaided. Draw clears the
 * recorded requests before it runs a frame, so request counts belong to that frame.
 */
#include "Game/Ui/Widgets/Common/ItemImage.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <gtest/gtest.h>

namespace {

using namespace ItemTest;
using Ui::ItemImage::CItemDefImage;
using Ui::ItemImage::CItemImage;

constexpr uint32_t POTION_DEF = 101;
constexpr uint32_t PICK_DEF = 104;
constexpr TypeRecord GATHERING_RECORD = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};

// Reads the text as the control holds it, still encoded. An empty array gives an empty string,
// because Ptr() is read up to a terminator that such an array does not hold.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// Encodes the expected count with the same text id and number parameter, so tests compare encoded
// strings and depend on no translated text.
std::u16string CountText(uint32_t count) {
    return TextEncodeIdArgs(Ui::ITEM_IMAGE_COUNT_TEXT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count)});
}

// Holds the recording material cache, the item scope and the two definitions that the tests share.
// The pictures are created per test, so a test starts with an empty one.
class ItemImageTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_potion = m_items.Def(ITEM_TYPE_CONSUMABLE, POTION_DEF);
        m_potion->m_FileIcon = {u"potion", 0};
        auto* gathering = m_items.items.Keep(std::make_unique<CItemGathering>());
        gathering->m_record = &GATHERING_RECORD;
        // The 50 charges differ from the 20 uses the pick arrives with in
        // UsesLeftStandForTheQuantity, so that test can tell the item's own number from the
        // definition's.
        gathering->m_Charges = 50;
        m_items.Def(ITEM_TYPE_GATHERING, PICK_DEF, gathering)->m_FileIcon = {u"pick", 0};
    }

    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_items.Feed(wire)); }
    // A stack of potions of that quantity.
    ItemClient::IItem* Potions(uint32_t itemId, uint32_t quantity) {
        // EXPECT lets a refused notice run on to the lookup, which is why callers that depend on
        // the item assert that the pointer is not null.
        EXPECT_TRUE(m_items.Feed(Wire(0x149, {U32(itemId), U32(POTION_DEF), U8(0), U32(quantity)})));
        return m_items.Item(itemId);
    }
    // Child code 2 here and 3 in NewImage let both pictures stand under the same parent in one
    // test.
    FrameId NewDefImage() {
        const FrameId id = FrameCreate(parent, 0, 2, &CItemDefImage::Proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {64, 64});
        return id;
    }
    FrameId NewImage() {
        const FrameId id = FrameCreate(parent, 0x30, 3, &CItemImage::Proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {64, 64});
        return id;
    }
    // Clearing comes before the frame: without it, requests of earlier states would be counted
    // again and the exact counts of one would fail.
    const std::vector<McTest::CRecordingMaterialCache::Request>& Draw() {
        cache.requests.clear();
        Frame();
        return cache.requests;
    }
    // Compares just the first file of a request. Requests without files are ruled out before
    // files[0] is read.
    size_t Requested(const std::u16string& file) const {
        size_t n = 0;
        for (const auto& r : cache.requests)
            n += !r.files.empty() && r.files[0] == file;
        return n;
    }
    size_t SolidRequests() const {
        size_t n = 0;
        for (const auto& r : cache.requests)
            n += r.files.empty();
        return n;
    }

    McTest::CRecordingMaterialCache cache;
    CScope m_items{false};
    // Set in SetUp; the live-item test compares this address with the definition the inner image
    // reports.
    CItemDef* m_potion = nullptr;
};

TEST_F(ItemImageTest, CountTextShowsOnlyAboveOne) {
    const FrameId id = NewDefImage();
    CItemDefImage* image = CItemDefImage::FromFrameId(id);
    ASSERT_NE(nullptr, image);
    const FrameId text = FrameGetChild(id, Ui::ITEM_DEF_IMAGE_CHILD_COUNT);
    ASSERT_NE(0u, text);
    // Counts 0 and 1 both hide the text; 2 is the first count that shows it.
    for (uint32_t count : {0u, 1u}) {
        image->SetCount(count);
        EXPECT_FALSE(FrameIsShown(text)) << count;
    }
    image->SetCount(2);
    EXPECT_TRUE(FrameIsShown(text));
    EXPECT_EQ(CountText(2), Coded(text));
    // Clearing the definition leaves the count as it was.
    image->SetItemDef(nullptr, nullptr);
    EXPECT_EQ(2u, image->GetCount());
    EXPECT_TRUE(FrameIsShown(text));
}

TEST_F(ItemImageTest, DrawsBindFrameAndArtIconOrPlaceholders) {
    const FrameId id = NewDefImage();
    CItemDefImage* image = CItemDefImage::FromFrameId(id);
    ASSERT_NE(nullptr, image);
    const std::u16string bound = McTest::CRecordingMaterialCache::IdPath(356737);
    const std::u16string account = McTest::CRecordingMaterialCache::IdPath(356736);

    // Empty: one solid cell and nothing else.
    Draw();
    EXPECT_EQ(1u, SolidRequests());
    EXPECT_EQ(0u, Requested(u"potion"));

    image->SetItemDef(m_potion, nullptr);
    Draw();
    EXPECT_EQ(1u, Requested(u"potion"));
    EXPECT_EQ(0u, Requested(bound) + Requested(account));

    // State 7 has no art of its own and must fall back to the art of state 1.
    const struct {
        uint32_t state;
        const std::u16string* art;
    } binds[] = {{1, &bound}, {2, &account}, {7, &bound}};
    for (const auto& b : binds) {
        image->SetBindState(b.state);
        Draw();
        EXPECT_EQ(1u, Requested(*b.art)) << b.state;
        // The sum of both arts being one proves that the other bind frame is not drawn as well.
        EXPECT_EQ(1u, Requested(bound) + Requested(account)) << b.state;
    }

    // The art definition's icon stands for the item's.
    CItemDef art = {};
    art.m_FileIcon = {u"art", 0};
    // The loop leaves the bind state at 7 and the test does not reset it, so the checks from here
    // on look for icon names and plain quads, not for the total number of requests.
    image->SetItemDef(m_potion, &art);
    Draw();
    EXPECT_EQ(1u, Requested(u"art"));
    EXPECT_EQ(0u, Requested(u"potion"));

    // No icon: a magenta quad in its place.
    CItemDef bare = {};
    image->SetItemDef(&bare, nullptr);
    Draw();
    EXPECT_EQ(1u, SolidRequests());
    EXPECT_EQ(0u, Requested(u"art"));

    // An art definition without an icon is left out, logged, and does not stop.
    image->SetItemDef(m_potion, &bare);
    Draw();
    EXPECT_EQ(0u, Requested(u"potion"));
    EXPECT_EQ(0u, SolidRequests());
}

TEST_F(ItemImageTest, NativeSizeIsTheIconSizeWhateverTheContent) {
    const FrameId defImage = NewDefImage();
    const FrameId image = NewImage();
    for (const FrameId id : {defImage, image}) {
        const Vec2 size = FrameGetNativeSize(id);
        EXPECT_NEAR(64.0f, size.x, 1e-4f);
        EXPECT_NEAR(64.0f, size.y, 1e-4f);
    }
    // With a definition set the answer has to stay 64, the same as for the empty image measured in
    // the loop.
    CItemDefImage::FromFrameId(defImage)->SetItemDef(m_potion, nullptr);
    const Vec2 size = FrameGetNativeSize(defImage);
    EXPECT_NEAR(64.0f, size.x, 1e-4f);
}

TEST_F(ItemImageTest, TooltipOpensOnEnteringOnlyWithSomethingToShow) {
    const FrameId defImage = NewDefImage();
    // Parameter 1 is the pointer entering and 0 leaving. Child code 0 belongs to the picture's own
    // child, so a frame at code 1 is the tooltip.
    Send(defImage, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(defImage, 1));
    CItemDefImage::FromFrameId(defImage)->SetItemDef(m_potion, nullptr);
    // Leaving must open nothing even though there is now a definition to show; the same image
    // opens its tooltip on the next entry.
    Send(defImage, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, FrameGetChild(defImage, 1));
    Send(defImage, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(defImage, 1));

    const FrameId image = NewImage();
    Send(image, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(image, 1));
    CItemImage::FromFrameId(image)->SetItem(Potions(1, 3));
    Send(image, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(image, 1));
}

TEST_F(ItemImageTest, FollowsTheLiveItemUntilItIsDestroyed) {
    const FrameId id = NewImage();
    CItemImage* image = CItemImage::FromFrameId(id);
    ASSERT_NE(nullptr, image);
    auto* inner = CItemDefImage::FromFrameId(FrameGetChild(id, Ui::ITEM_IMAGE_CHILD_DEF_IMAGE));
    ASSERT_NE(nullptr, inner);
    const FrameId text = FrameGetChild(FrameGetChild(id, 0), Ui::ITEM_DEF_IMAGE_CHILD_COUNT);

    // A quantity of 1 reaches the inner image as a count of 1, which keeps the text hidden.
    ItemClient::IItem* one = Potions(1, 1);
    ASSERT_NE(nullptr, one);
    image->SetItem(one);
    EXPECT_EQ(m_potion, inner->GetItemDef());
    EXPECT_FALSE(FrameIsShown(text));

    ItemClient::IItem* stack = Potions(2, 250);
    image->SetItem(stack);
    // Setting the item already shown must not drop it: the text still reads 250, and the next
    // notice still brings the count to 40.
    image->SetItem(stack);
    EXPECT_EQ(CountText(250), Coded(text));
    Feed(Wire(0x13e, {U32(2), U32(40)}));
    EXPECT_EQ(40u, inner->GetCount());

    // The old item no longer reaches the image.
    Feed(Wire(0x13e, {U32(1), U32(9)}));
    EXPECT_EQ(40u, inner->GetCount());

    // Once its item is destroyed the image lets go of the pointer by itself and empties the inner
    // image, with no SetItem(nullptr) from the owner.
    Feed(Wire(0x14f, {U32(2)}));
    EXPECT_EQ(nullptr, image->GetItem());
    EXPECT_EQ(nullptr, inner->GetItemDef());
    EXPECT_EQ(0u, inner->GetCount());
    // Draws once more after the destruction, to show that building the picture no longer needs the
    // item.
    Frame();
}

TEST_F(ItemImageTest, TheBindFrameAndTheDimmingFollowTheItemsRentalState) {
    const FrameId id = NewImage();
    CItemImage* image = CItemImage::FromFrameId(id);
    auto* inner = CItemDefImage::FromFrameId(FrameGetChild(id, Ui::ITEM_IMAGE_CHILD_DEF_IMAGE));
    ItemClient::IItem* potion = Potions(1, 1);
    ASSERT_NE(nullptr, potion);
    image->SetItem(potion);
    EXPECT_EQ(0u, inner->GetBindState());
    EXPECT_EQ(1u, inner->GetUsable());
    // The notice's new state reaches the image.
    Feed(Wire(0x13d, {U32(1), U8(ConstItem::ITEM_STATE_RENTED)}));
    EXPECT_EQ(1u, inner->GetBindState());
    EXPECT_EQ(1u, inner->GetUsable());
    Feed(Wire(0x13d, {U32(1), U8(ConstItem::ITEM_STATE_RENTED | ConstItem::ITEM_STATE_RENTAL_EXPIRED)}));
    EXPECT_EQ(2u, inner->GetBindState());
    EXPECT_EQ(0u, inner->GetUsable());
    // Shown again, the expired item is read as it stands.
    image->SetItem(nullptr);
    EXPECT_EQ(0u, inner->GetBindState());
    EXPECT_EQ(1u, inner->GetUsable());
    image->SetItem(potion);
    EXPECT_EQ(2u, inner->GetBindState());
    EXPECT_EQ(0u, inner->GetUsable());
}

TEST_F(ItemImageTest, UsesLeftStandForTheQuantity) {
    Feed(Wire(0x143, {U32(5), U32(PICK_DEF), U8(0), U8(0), U8(20)}));
    ItemClient::IItem* pick = m_items.Item(5);
    ASSERT_NE(nullptr, pick);
    // The item needs a uses part for this test, since without one the count would come from its
    // quantity.
    ASSERT_NE(nullptr, pick->GetItemUses());
    const FrameId id = NewImage();
    CItemImage::FromFrameId(id)->SetItem(pick);
    auto* inner = CItemDefImage::FromFrameId(FrameGetChild(id, 0));
    EXPECT_EQ(20u, inner->GetCount());
    Feed(Wire(0x150, {U32(5), U8(7)}));
    EXPECT_EQ(7u, inner->GetCount());

    CItemImage::FromFrameId(id)->SetItem(nullptr);
    EXPECT_EQ(nullptr, inner->GetItemDef());
    EXPECT_EQ(1u, inner->GetUsable());
    // The pick still exists, but the image was cleared before this notice, so the count stays 0
    // instead of becoming 3.
    Feed(Wire(0x150, {U32(5), U8(3)}));
    EXPECT_EQ(0u, inner->GetCount());
}

}  // namespace
