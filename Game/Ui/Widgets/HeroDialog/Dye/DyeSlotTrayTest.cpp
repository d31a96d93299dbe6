#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeTestSupport.h"
#include "Engine/Frame/FrInternal.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Ui::DyeUi;

constexpr Content::TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
constexpr uint32_t EQUIP_SLOT = 5;

class CDyeing final : public Ui::CManager {
public:
    CharClient::ICharacter* GetCharacter() const override {
        return reinterpret_cast<CharClient::ICharacter*>(const_cast<int*>(&m_someone));
    }
    // Dye mode's composite: only its presence counts here.
    Composite::IComposite* GetComposite() const override {
        return dyeing ? reinterpret_cast<Composite::IComposite*>(const_cast<int*>(&m_someone)) : nullptr;
    }
    bool dyeing = false;

private:
    int m_someone = 0;
};

class DyeSlotTrayTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        UiSetDyeManager(&m_manager);
        m_armor.m_record = &ARMOR_RECORD;
        m_armor.m_CompositeToken = 1234;
        m_def.m_header.m_contentType = Content::CItemDef::TYPE;
        m_def.m_TypePart = &m_armor;
        m_item = std::make_unique<CharTest::CFakeItem>(9, &m_def);
        m_world.item = m_item.get();
    }
    void TearDown() override {
        if (m_tray && FrameIsValid(m_tray))
            FrameDestroy(m_tray);
        UiSetDyeManager(nullptr);
        CFixture::TearDown();
    }
    void Show(uint32_t channels) {
        if (m_tray)
            FrameDestroy(m_tray);
        m_world.channels = channels;
        m_tray = FrameCreate(parent, 0x10, 40, DyeSlotTrayProc, nullptr);
        DyeSlotTraySetEquipSlot(m_tray, EQUIP_SLOT);
        FrameSetPlacement(m_tray, {100.0f, 100.0f}, {DYE_TRAY_SIZE, DYE_TRAY_SIZE});
        ui.Frame();
    }
    RectF Square(int32_t code) const {
        const RectF r = FrameGetRect(FrameGetChild(m_tray, code));
        const RectF t = FrameGetRect(m_tray);
        return {r.x0 - t.x0, r.y0 - t.y0, r.x1 - t.x0, r.y1 - t.y0};
    }

    McTest::CRecordingMaterialCache m_cache;
    DyeTest::CWorld m_world{EQUIP_SLOT};
    CDyeing m_manager;
    Content::CItemArmor m_armor = {};
    Content::CItemDef m_def = {};
    std::unique_ptr<CharTest::CFakeItem> m_item;
    FrameId m_tray = 0;
};

TEST_F(DyeSlotTrayTest, ChannelsZeroAndTwoMakeTwoBands) {
    Show(0b0101);
    ASSERT_NE(0u, FrameGetChild(m_tray, 1));
    EXPECT_EQ(0u, FrameGetChild(m_tray, 2));
    EXPECT_EQ(0u, DyeSlotGetColorSlot(FrameGetChild(m_tray, 0)));
    EXPECT_EQ(2u, DyeSlotGetColorSlot(FrameGetChild(m_tray, 1)));
    const RectF upper = Square(0);
    const RectF lower = Square(1);
    EXPECT_FLOAT_NEAR(55.0f, upper.x1 - upper.x0);
    EXPECT_FLOAT_NEAR(27.0f, upper.y1 - upper.y0);
    EXPECT_FLOAT_NEAR(56.0f, upper.y1);
    EXPECT_FLOAT_NEAR(1.0f, lower.y0);
    EXPECT_EQ(111552u, DyeSlotArtFor(upper.x1 - upper.x0, upper.y1 - upper.y0).file);
}

TEST_F(DyeSlotTrayTest, TheShapeOfEachSquarePicksItsArt) {
    struct Case {
        uint32_t channels;
        int32_t squares;
        float width, height;
        uint32_t art;
    };
    for (const Case& c : {Case{0b1111, 4, 27.0f, 27.0f, 111551}, Case{0b0010, 1, 55.0f, 55.0f, 111550},
                          Case{0b0111, 3, 55.0f, 27.0f, 111552}}) {
        SCOPED_TRACE(c.channels);
        Show(c.channels);
        EXPECT_NE(0u, FrameGetChild(m_tray, c.squares - 1));
        EXPECT_EQ(0u, FrameGetChild(m_tray, c.squares));
        const RectF first = Square(0);
        EXPECT_FLOAT_NEAR(c.width, first.x1 - first.x0);
        EXPECT_FLOAT_NEAR(c.height, first.y1 - first.y0);
        EXPECT_EQ(c.art, DyeSlotArtFor(first.x1 - first.x0, first.y1 - first.y0).file);
    }
    // Three channels: the two lower squares share the lower band.
    const RectF left = Square(1);
    const RectF right = Square(2);
    EXPECT_FLOAT_NEAR(1.0f, left.x0);
    EXPECT_FLOAT_NEAR(56.0f, right.x1);
    EXPECT_FLOAT_NEAR(27.0f, right.x1 - right.x0);
}

TEST_F(DyeSlotTrayTest, APieceWithoutACompositeKeyOrItemGetsNoSquare) {
    m_armor.m_CompositeToken = 0;
    Show(0b1111);
    EXPECT_EQ(0u, FrameGetChild(m_tray, 0));
    m_world.item = nullptr;
    Show(0b1111);
    EXPECT_EQ(0u, FrameGetChild(m_tray, 0));
}

TEST(DyeSlotArtTest, OnlyTheWideArtTurnsAndOnlyHalfWay) {
    const DyeSlotArt wide = DyeSlotArtFor(55.0f, 27.0f);
    const DyeSlotArt small = DyeSlotArtFor(27.0f, 27.0f);
    EXPECT_EQ(0u, DyeSlotTurns(wide, 0, 5));
    EXPECT_EQ(2u, DyeSlotTurns(wide, 2, 5));
    EXPECT_EQ(0u, DyeSlotTurns(small, 2, 5));
}

TEST_F(DyeSlotTrayTest, SquaresDrawTheirShapesArtInDyeModeAndTheHoverFrameWhileHovered) {
    Show(0b1111);
    // Outside dye mode the squares are empty; the tray's frame art surrounds it.
    EXPECT_EQ(0u, m_cache.Count(111551, UI_SHADER_TEXTURED));
    EXPECT_EQ(1u, m_cache.Count(54228, UI_SHADER_TEXTURED));
    m_manager.dyeing = true;
    m_cache.requests.clear();
    for (int32_t code = 0; code < 4; ++code)
        FrameInvalidateContent(FrameGetChild(m_tray, code));
    ui.Frame();
    EXPECT_EQ(4u, m_cache.Count(111551, UI_SHADER_TEXTURED));
    EXPECT_EQ(0u, m_cache.Count(111533, UI_SHADER_TEXTURED));
    Frame::FrSend(Frame::FrFind(FrameGetChild(m_tray, 2)), FRAME_MSG_MOUSE_OVER, 1, 0);
    ui.Frame();
    EXPECT_EQ(1u, m_cache.Count(111533, UI_SHADER_TEXTURED));
}

}  // namespace
