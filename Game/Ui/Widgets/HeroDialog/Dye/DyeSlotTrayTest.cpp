/*
 * Drives real tray and square frames against a recording dye manager, layout, favourites and
 * material cache, then checks child frames, rectangles, requested art files, cursor files and the
 * calls that clicks cause. The fixture wires one armour piece into a fake world, and Show builds a
 * tray over it for a given mask of dyeable channels. Paint and favourite calls land in one shared
 * list of strings, so a test sees both kinds and their order at once. Two free functions, the
 * choice of art and its turns, are also tested without any frame.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeTestSupport.h"
#include "Engine/Frame/FrInternal.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::DyeUi;

constexpr Content::TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
constexpr uint32_t EQUIP_SLOT = 5;
constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;

// The edited layout and the favourites as calls written down.
class CLayoutCalls final : public Ui::IDyeLayout {
public:
    bool IsSlotChanged(uint32_t) const override { return false; }
    bool IsChanged() const override { return false; }
    // Packs the place into the pointer value, so a dye tells where it came from: slot 5, channel 2
    // gives 0x1000 + 5 * 16 + 2. The offset keeps the value from being null, and the pointer must
    // never be dereferenced.
    Ui::Dye GetDye(uint32_t equipSlot, uint32_t colorSlot) const override {
        return reinterpret_cast<Ui::Dye>(uintptr_t{0x1000} + equipSlot * 16 + colorSlot);
    }
    void Apply() override {}
    void RevertAll() override {}
    void RevertSlot(uint32_t) override {}
    void RevertDye(uint32_t, uint32_t) override {}
    void SetDye(uint32_t equipSlot, uint32_t colorSlot) override {
        calls.push_back("paint " + std::to_string(equipSlot) + "/" + std::to_string(colorSlot));
    }
    void AddNotify(Ui::IDyeLayoutNotify* notify) override { listeners.push_back(notify); }
    // Counts every call, also one for a listener that is no longer in the list, so a square that
    // leaves twice shows up in the number.
    void RemoveNotify(Ui::IDyeLayoutNotify* notify) override {
        std::erase(listeners, notify);
        ++removals;
    }

    std::vector<std::string> calls;
    uint32_t removals = 0;
    std::vector<Ui::IDyeLayoutNotify*> listeners;
};

// Writes toggles into the list it is given, with the 0x1000 of GetDye taken off again: the dye of
// slot 5, channel 3 reads "favourite 83".
class CFavoriteCalls final : public Ui::IDyeFavorites {
public:
    explicit CFavoriteCalls(std::vector<std::string>* calls) : m_calls(calls) {}
    void Add(Ui::Dye) override {}
    void Remove(Ui::Dye) override {}
    bool Toggle(Ui::Dye dye) override {
        m_calls->push_back("favourite " + std::to_string(reinterpret_cast<uintptr_t>(dye) - 0x1000));
        return true;
    }
    uint32_t GetDyes(Ui::Dye*, uint32_t) const override { return 0; }
    bool IsFavorite(Ui::Dye) const override { return false; }
    bool IsEmpty() const override { return true; }
    void AddNotify(Ui::IDyeFavoritesNotify*) override {}
    void RemoveNotify(Ui::IDyeFavoritesNotify*) override {}

private:
    std::vector<std::string>* m_calls;
};

// A dye manager whose parts are public, so that tests can read the calls and listeners. The
// favourites share the layout's list, which is why layout is declared before favorites.
class CDyeing final : public Ui::CManager {
public:
    const Ui::IDyeLayout* GetLayout() const override { return &layout; }
    Ui::IDyeLayout* GetLayout() override { return &layout; }
    const Ui::IDyeFavorites* GetFavorites() const override { return &favorites; }
    Ui::IDyeFavorites* GetFavorites() override { return &favorites; }
    CLayoutCalls layout;
    CFavoriteCalls favorites{&layout.calls};

    // The address of a plain int serves as the character. The tray code tests it for null and
    // hands it to the world but never looks inside.
    CharClient::ICharacter* GetCharacter() const override {
        return reinterpret_cast<CharClient::ICharacter*>(const_cast<int*>(&m_someone));
    }
    // Dye mode's composite: only its presence counts here.
    Composite::IComposite* GetComposite() const override {
        return dyeing ? reinterpret_cast<Composite::IComposite*>(const_cast<int*>(&m_someone)) : nullptr;
    }
    // Switches dye mode. It starts off, so squares draw nothing until a test sets it.
    bool dyeing = false;

private:
    int m_someone = 0;
};

// The item points at m_def, which points at m_armor. All are members declared in that order of
// need, so the item is destroyed before the definition it refers to.
class DyeSlotTrayTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        UiSetDyeManager(&m_manager);
        // Record, token, content type and type part together make the item count as armour with a
        // composite key. Tests take single links out to get an empty tray.
        m_armor.m_record = &ARMOR_RECORD;
        m_armor.m_CompositeToken = 1234;
        m_def.m_header.m_contentType = Content::CItemDef::TYPE;
        m_def.m_TypePart = &m_armor;
        m_item = std::make_unique<CharTest::CFakeItem>(9, &m_def);
        m_world.item = m_item.get();
    }
    void TearDown() override {
        // The tray goes while the manager is still set, because the squares' destructors look the
        // manager up to take themselves off its lists.
        if (m_tray && FrameIsValid(m_tray))
            FrameDestroy(m_tray);
        UiSetDyeManager(nullptr);
        CFixture::TearDown();
    }
    // Bit n of channels makes channel n dyeable. The mask has to be set before the slot message,
    // since the tray reads it only while it builds its squares; the closing frame then runs layout
    // and drawing.
    void Show(uint32_t channels) {
        if (m_tray)
            FrameDestroy(m_tray);
        m_world.channels = channels;
        m_tray = FrameCreate(parent, 0x10, 40, DyeSlotTrayProc, nullptr);
        DyeSlotTraySetEquipSlot(m_tray, EQUIP_SLOT);
        FrameSetPlacement(m_tray, {100.0f, 100.0f}, {DYE_TRAY_SIZE, DYE_TRAY_SIZE});
        ui.Frame();
    }
    // Gives a square's rectangle relative to the tray's corner, which makes the expected numbers
    // independent of the placement at (100, 100).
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

// Child codes are gap-free while the colour slots keep the channel numbers, so child 1 stands for
// channel 2. In a tray of 57 the bands are 55 by 27, one from 1 to 28 and one from 29 to 56, with
// y pointing up.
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
    // Channel 4 is none of the piece's four.
    for (const Case& c : {Case{0b11111, 4, 27.0f, 27.0f, 111551}, Case{0b0010, 1, 55.0f, 55.0f, 111550},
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
    // With a token of 0 the key is 0, and the tray stops before it creates a square although all
    // four channels are dyeable.
    m_armor.m_CompositeToken = 0;
    Show(0b1111);
    EXPECT_EQ(0u, FrameGetChild(m_tray, 0));
    // An item that is no armour piece has no key either.
    m_armor.m_CompositeToken = 1234;
    m_def.m_TypePart = nullptr;
    Show(0b1111);
    EXPECT_EQ(0u, FrameGetChild(m_tray, 0));
    // The collector has to exist before Show, because the error is logged while the slot is being
    // set.
    TestSupport::CLogLines log;
    m_world.item = nullptr;
    Show(0b1111);
    EXPECT_EQ(0u, FrameGetChild(m_tray, 0));
    EXPECT_TRUE(log.Has("without an item", LOG_ERROR));
}

// For slot 5, channel 0 gives 5 >> 1 = 2, an even number and so no turn; channel 2 gives 7 >> 1 =
// 3, an odd one and so two quarter turns. The small art has a single orientation and stays at 0.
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
    // Earlier requests are dropped and the squares invalidated by hand, as changing the flag
    // notifies nobody. The counts below then cover the next frame alone.
    m_cache.requests.clear();
    for (int32_t code = 0; code < 4; ++code)
        FrameInvalidateContent(FrameGetChild(m_tray, code));
    ui.Frame();
    EXPECT_EQ(4u, m_cache.Count(111551, UI_SHADER_TEXTURED));
    EXPECT_EQ(0u, m_cache.Count(111533, UI_SHADER_TEXTURED));
    // The hover message goes straight to one square, so exactly one hover picture is expected
    // among the four.
    Frame::FrSend(Frame::FrFind(FrameGetChild(m_tray, 2)), FRAME_MSG_MOUSE_OVER, 1, 0);
    ui.Frame();
    EXPECT_EQ(1u, m_cache.Count(111533, UI_SHADER_TEXTURED));
}

// The four squares of a full tray at (100, 100): pointer positions
// normalised to the 1024 x 768 client area.
struct Point {
    float x, y;
};
// Tray coordinates run from 100 to 157. The left squares span 101 to 128 and the right ones 129 to
// 156, so 115 and 142 fall near their middles; the same holds for y, where 142 is the upper row.
constexpr Point SQUARE_POINTS[4] = {{115 / 1024.0f, 142 / 768.0f},
                                    {142 / 1024.0f, 142 / 768.0f},
                                    {115 / 1024.0f, 115 / 768.0f},
                                    {142 / 1024.0f, 115 / 768.0f}};
constexpr Point OUTSIDE = {400 / 1024.0f, 400 / 768.0f};

// The call must come from press and release over the same square. A middle button, or a release
// outside after a press inside, has to leave the list empty.
TEST_F(DyeSlotTrayTest, AReleasedButtonPaintsOrTogglesTheFavouriteOfThatChannelOnly) {
    Show(0b1101);  // squares 0, 1, 2 show channels 0, 2, 3
    struct Case {
        int32_t square;
        int32_t button;
        bool releasedOutside;
        const char* call;
    };
    // The favourite numbers are slot * 16 + channel: 5 * 16 + 3 = 83 for square 2 and 5 * 16 + 2 =
    // 82 for square 1.
    for (const Case& c : {Case{0, 0, false, "paint 5/0"}, Case{1, 0, false, "paint 5/2"},
                          Case{2, 2, false, "favourite 83"}, Case{1, 2, false, "favourite 82"},
                          Case{2, 1, false, nullptr}, Case{0, 0, true, nullptr}, Case{1, 2, true, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.square << " " << c.button << " " << c.releasedOutside);
        m_manager.layout.calls.clear();
        // Three squares: 0 the upper band, 1 and 2 the lower corners.
        const Point at = c.square == 0 ? SQUARE_POINTS[0] : SQUARE_POINTS[c.square + 1];
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, at.x, at.y);
        ui.PostMouse(EVENT_MOUSE_DOWN, c.button, at.x, at.y, 1u << c.button);
        const Point up = c.releasedOutside ? OUTSIDE : at;
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, up.x, up.y, 1u << c.button);
        ui.PostMouse(EVENT_MOUSE_UP, c.button, up.x, up.y, 0);
        EXPECT_EQ(c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}, m_manager.layout.calls);
    }
}

TEST_F(DyeSlotTrayTest, TheCursorFollowsTheDefaultDyeToggle) {
    Show(0b0001);
    wchar paint[FILE_ID_PATH_CHARS] = {};
    wchar erase[FILE_ID_PATH_CHARS] = {};
    ASSERT_TRUE(FileMakeIdPath(110958, paint));
    ASSERT_TRUE(FileMakeIdPath(110959, erase));
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, SQUARE_POINTS[0].x, SQUARE_POINTS[0].y);
    int32_t hx = -1;
    int32_t hy = -1;
    EXPECT_EQ(std::u16string(paint), FrameGetActiveCursorFile(&hx, &hy));
    EXPECT_EQ(0, hx);
    EXPECT_EQ(32, hy);
    // The pointer stays where it is: the toggle alone has to change the cursor that is active.
    m_manager.ActivateEraser();
    EXPECT_EQ(std::u16string(erase), FrameGetActiveCursorFile(&hx, &hy));
    m_manager.DeactivateEraser();
    EXPECT_EQ(std::u16string(paint), FrameGetActiveCursorFile(&hx, &hy));
    // A square made while the toggle is set starts with the other cursor.
    m_manager.ActivateEraser();
    Show(0b0001);
    // Moving out and back makes the pointer enter the newly created square, whose cursor was
    // chosen when it was created.
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, OUTSIDE.x, OUTSIDE.y);
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, SQUARE_POINTS[0].x, SQUARE_POINTS[0].y);
    EXPECT_EQ(std::u16string(erase), FrameGetActiveCursorFile(&hx, &hy));
}

// Two channels give two bands, so a full redraw asks for the wide art twice. The squares react to
// a revert and a change but not to OnLayoutApplied, which therefore draws nothing.
TEST_F(DyeSlotTrayTest, SquaresRedrawOnLayoutChangesUntilTheLayoutGoesAway) {
    Show(0b0011);
    ASSERT_EQ(2u, m_manager.layout.listeners.size());
    m_manager.dyeing = true;
    struct Case {
        void (Ui::IDyeLayoutNotify::*event)();
        uint32_t drawn;
    };
    for (const Case& c : {Case{&Ui::IDyeLayoutNotify::OnLayoutReverted, 2},
                          Case{&Ui::IDyeLayoutNotify::OnLayoutChanged, 2},
                          Case{&Ui::IDyeLayoutNotify::OnLayoutApplied, 0}}) {
        // This frame uses up pending redraws before the requests are cleared, so only the event's
        // own effect is counted.
        ui.Frame();
        m_cache.requests.clear();
        for (Ui::IDyeLayoutNotify* listener : std::vector(m_manager.layout.listeners))
            (listener->*c.event)();
        ui.Frame();
        EXPECT_EQ(c.drawn, m_cache.Count(111552, UI_SHADER_TEXTURED));
    }
    // Each square leaves the going layout once, however often it is told,
    // and not again when it is destroyed.
    const std::vector<Ui::IDyeLayoutNotify*> squares = m_manager.layout.listeners;
    for (int round = 0; round < 2; ++round)
        for (Ui::IDyeLayoutNotify* listener : squares)
            listener->OnLayoutShutdown();
    EXPECT_TRUE(m_manager.layout.listeners.empty());
    EXPECT_EQ(2u, m_manager.layout.removals);
    FrameDestroy(m_tray);
    m_tray = 0;
    // The count stays at 2 because the shutdown notice cleared the registration bit that the
    // destructor checks.
    EXPECT_EQ(2u, m_manager.layout.removals);
}

// A tray over a slot that the edited layout has no row for takes clicks
// but paints and toggles nothing.
TEST_F(DyeSlotTrayTest, ASquareOverASlotWithoutALayoutRowPaintsNothing) {
    constexpr uint32_t UNDYED_SLOT = 0;
    DyeTest::CWorld world{UNDYED_SLOT};
    world.item = m_item.get();
    world.channels = 0b0001;
    m_tray = FrameCreate(parent, 0x10, 40, DyeSlotTrayProc, nullptr);
    DyeSlotTraySetEquipSlot(m_tray, UNDYED_SLOT);
    FrameSetPlacement(m_tray, {100.0f, 100.0f}, {DYE_TRAY_SIZE, DYE_TRAY_SIZE});
    ui.Frame();
    // The square does exist, so the empty call list below comes from the slot check in Click and
    // not from a missing target.
    ASSERT_NE(0u, FrameGetChild(m_tray, 0));
    for (const int32_t button : {0, 2}) {
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, SQUARE_POINTS[0].x, SQUARE_POINTS[0].y);
        ui.PostMouse(EVENT_MOUSE_DOWN, button, SQUARE_POINTS[0].x, SQUARE_POINTS[0].y, 1u << button);
        ui.PostMouse(EVENT_MOUSE_UP, button, SQUARE_POINTS[0].x, SQUARE_POINTS[0].y, 0);
    }
    EXPECT_TRUE(m_manager.layout.calls.empty());
    // The tray is destroyed while the local world still exists, and the zeroed id keeps TearDown
    // from touching it again.
    FrameDestroy(m_tray);
    m_tray = 0;
}

}  // namespace
