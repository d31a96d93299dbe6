// The colour swatch: a press sounds and tells the owner (also when it is
// selected), the highlights wipe in and out and reverse, equal colours draw
// the same tile and turn.

#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentMaterialTestSupport.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t EVENT_MOUSE_MOVE = 26;

using Ui::CCtlColorSwatch;

// Stands in for the audio context and keeps the cue numbers in the order they were played, so a
// test can compare the whole list.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Keeps a pointer for each notification, repeats included.
class CPicks final : public Ui::ICtlColorSwatchNotify {
public:
    void OnColorSelected(Ui::ICtlColorSwatch* swatch) override { picked.push_back(swatch); }
    std::vector<Ui::ICtlColorSwatch*> picked;
};

// The dye palette of one base colour and one colour that leaves it as it is.
class CDyes final : public Content::IContext {
public:
    // The record, the pointer to it and the one-element list in neutral.m_Material all refer into
    // this object, so it must stay where it was built. The constructor makes it the global content
    // context and the destructor sets that back to null.
    CDyes() {
        palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
        neutral.m_header.m_contentType = Content::CColorDef::TYPE;
        neutral.m_DataId = 5;
        record = ContentTest::StoredMaterial(0, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
        pointer = &record;
        neutral.m_Material = {&pointer, 1};
        ContentContextSet(this);
    }
    ~CDyes() override { ContentContextSet(nullptr); }
    CDyes(const CDyes&) = delete;
    CDyes& operator=(const CDyes&) = delete;

    const Content::IContentDef* FindByDataId(uint32_t, uint32_t) override { return nullptr; }
    const Content::IContentDef* FindByName(uint32_t, const Content::NameKey& name) override {
        return FindByNameAnyType(name);
    }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        // The null test comes first, since a string cannot be built from a null pointer; the name
        // is then compared by its text. Every other name finds nothing.
        return name.str && std::u16string(name.str) == u"Vlm.Common.Color.Dye" ? &palette.m_header : nullptr;
    }

    Content::CColorPaletteDef palette{};
    Content::CColorDef neutral{};

private:
    Content::MaterialRecord record;
    const Content::MaterialRecord* pointer;
};

class ColorSwatchTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The base fixture is set up first and torn down last, so the audio context is replaced
        // only while the fixture is live.
        AuContextSet(&au);
    }
    void TearDown() override {
        AuContextSet(nullptr);
        CFixture::TearDown();
    }
    CCtlColorSwatch* Make(int32_t code) {
        // The frame parameter loses its type, and the swatch casts it back to
        // ICtlColorSwatchNotify, so exactly that pointer type must go in.
        const FrameId id = FrameCreate(parent, 0xB0, code, &CCtlColorSwatch::Proc,
                                       static_cast<Ui::ICtlColorSwatchNotify*>(&picks));
        FrameSetPlacement(id, {0, 0}, {32, 32});
        return CCtlColorSwatch::FromFrameId(id);
    }

    CRecordingAu au;
    CPicks picks;
    McTest::CRecordingMaterialCache materials;
};

TEST_F(ColorSwatchTest, APressSoundsAndTellsTheOwnerEvenWhenSelected) {
    CCtlColorSwatch* swatch = Make(2);
    EXPECT_EQ(0x17u, FrameMouseGetEnable(swatch->ThisFrame()));
    // Read before the first press, so that the check at the end shows that no press moved it.
    const uint32_t hover = swatch->GetHoverWipe().GetState();
    Frame();
    Mouse(swatch->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    // The second press meets a swatch that is selected and must be reported like the first.
    swatch->SetSelected(true);
    Frame();
    Mouse(swatch->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    Frame();
    // Only presses sound; a press leaves the hover highlight alone.
    EXPECT_EQ((std::vector<uint32_t>{12, 12}), au.cues);
    EXPECT_EQ(hover, swatch->GetHoverWipe().GetState());
    EXPECT_EQ((std::vector<Ui::ICtlColorSwatch*>{swatch, swatch}), picks.picked);
}

TEST_F(ColorSwatchTest, TheSelectionWipesInAndReversesFromWhereItIs) {
    CCtlColorSwatch* swatch = Make(2);
    EXPECT_FALSE(swatch->IsSelected());
    swatch->SetSelected(true);
    EXPECT_TRUE(swatch->IsSelected());
    // 0.1 of the 0.3 seconds of the wipe is one third.
    ui.Frame(0.1f);
    const float in = swatch->GetSelectionWipe().GetWipeInTween();
    EXPECT_FLOAT_NEAR(1.0f / 3.0f, in);
    swatch->SetSelected(false);
    EXPECT_FALSE(swatch->IsSelected());
    EXPECT_EQ(WIPE_STATE_OUT, swatch->GetSelectionWipe().GetState());
    // The hover highlight follows the mouse the same way, and its wipe moves
    // only with the frames.
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, 16.0f / 1024.0f, 16.0f / 768.0f);
    // Guards the checks below: the point must have landed on the swatch, which Make places at (0,
    // 0) with a size of 32 by 32.
    ASSERT_TRUE(FrameIsMouseOver(swatch->ThisFrame()));
    EXPECT_EQ(WIPE_STATE_IN, swatch->GetHoverWipe().GetState());
    // The state changes with the event, but the tween stays at 0 until a frame passes.
    EXPECT_FLOAT_NEAR(0.0f, swatch->GetHoverWipe().GetWipeInTween());
    ui.Frame(0.1f);
    EXPECT_FLOAT_NEAR(1.0f / 3.0f, swatch->GetHoverWipe().GetWipeInTween());
    Send(swatch->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(WIPE_STATE_OUT, swatch->GetHoverWipe().GetState());
}

TEST_F(ColorSwatchTest, EqualColoursDrawTheSameTileAndTurn) {
    CCtlColorSwatch* a = Make(2);
    CCtlColorSwatch* b = Make(3);
    // The seed is random until a colour is set, so both swatches need the call before they can
    // agree. Null gives black, whose sum is 0.
    a->SetColor(nullptr, 0);
    b->SetColor(nullptr, 0);
    EXPECT_EQ(a->GetTileArt(), b->GetTileArt());
    EXPECT_EQ(a->GetTileTurns(), b->GetTileTurns());
    EXPECT_EQ(255, a->GetColor()[3]);
    Frame();
    EXPECT_LT(0u, materials.Count(a->GetTileArt(), UI_SHADER_TEXTURED));
    EXPECT_LT(0u, materials.Count(Ui::CTL_COLOR_SWATCH_ART_SELECTED, UI_SHADER_WIPE));
    EXPECT_LT(0u, materials.Count(Ui::CTL_COLOR_SWATCH_ART_HOVER, UI_SHADER_WIPE));
}

TEST_F(ColorSwatchTest, AColourTintsTheTileAndItsSumPicksTheTileAndTurn) {
    CDyes dyes;
    // Red, green and blue add up to the seed. 350 is even and its next two bits hold 3; 351
    // differs in the lowest bit only, so it changes the image and keeps the turns; 2 gives one
    // turn, 4 gives two, and 1 gives the odd image without a turn.
    const struct {
        uint8_t r, g, b;
        uint32_t art, turns;
    } CASES[] = {
        {200, 100, 50, Ui::CTL_COLOR_SWATCH_ART_TILE_EVEN, 3},
        {201, 100, 50, Ui::CTL_COLOR_SWATCH_ART_TILE_ODD, 3},
        {1, 1, 0, Ui::CTL_COLOR_SWATCH_ART_TILE_EVEN, 1},
        {3, 1, 0, Ui::CTL_COLOR_SWATCH_ART_TILE_EVEN, 2},
        {0, 0, 1, Ui::CTL_COLOR_SWATCH_ART_TILE_ODD, 0},
    };
    CCtlColorSwatch* swatch = Make(2);
    // No colour definition: opaque black.
    swatch->SetColor(nullptr, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 255}),
              (std::vector<int>{swatch->GetColor()[0], swatch->GetColor()[1], swatch->GetColor()[2],
                                swatch->GetColor()[3]}));
    EXPECT_EQ(Ui::CTL_COLOR_SWATCH_ART_TILE_EVEN, swatch->GetTileArt());
    EXPECT_EQ(0u, swatch->GetTileTurns());
    for (const auto& c : CASES) {
        // The neutral colour leaves the palette's base colour as it is, so the swatch should show
        // exactly these bytes.
        dyes.palette.m_BaseRGB[0] = c.r;
        dyes.palette.m_BaseRGB[1] = c.g;
        dyes.palette.m_BaseRGB[2] = c.b;
        swatch->SetColor(&dyes.neutral, 1);
        EXPECT_EQ(&dyes.neutral, swatch->GetColorDef());
        const uint8_t* colour = swatch->GetColor();
        EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, 255}), (std::vector<int>{colour[0], colour[1], colour[2], colour[3]}));
        EXPECT_EQ(c.art, swatch->GetTileArt()) << int(c.r);
        EXPECT_EQ(c.turns, swatch->GetTileTurns()) << int(c.r);
    }
}

TEST_F(ColorSwatchTest, TheHighlightsDrawFromTheirOwnWipesAboveTheTile) {
    CCtlColorSwatch* swatch = Make(2);
    swatch->SetSelected(true);
    Frame();
    // The first frame has already asked for materials; clearing leaves the counts below to a
    // single build.
    materials.wipes.clear();
    materials.requests.clear();
    ui.Frame(0.1f);
    // Only the selection has wiped in; the content is built again each frame.
    ASSERT_EQ(2u, materials.wipes.size());
    // Draw asks for the selection's wipe values before the hover's, so index 0 is the selection.
    EXPECT_FLOAT_NEAR(swatch->GetSelectionWipe().GetWipeInTween(), materials.wipes[0].first);
    EXPECT_FLOAT_NEAR(swatch->GetSelectionWipe().GetWipeOutTween(), materials.wipes[0].second);
    EXPECT_LT(0.0f, materials.wipes[0].first);
    EXPECT_FLOAT_NEAR(0.0f, materials.wipes[1].first);
    // One request each for the tile, the selection and the hover, in layer order.
    ASSERT_EQ(3u, materials.requests.size());
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::CTL_COLOR_SWATCH_ART_SELECTED), materials.requests[1].files[0]);
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::CTL_COLOR_SWATCH_ART_SELECTED_MASK),
              materials.requests[1].files[1]);
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::CTL_COLOR_SWATCH_ART_HOVER), materials.requests[2].files[0]);
    EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(Ui::CTL_COLOR_SWATCH_ART_HOVER_MASK),
              materials.requests[2].files[1]);
    const Vec2 size = FrameMeasureNativeSize(swatch->ThisFrame(), {100.0f, 100.0f});
    EXPECT_FLOAT_NEAR(32.0f, size.x);
    EXPECT_FLOAT_NEAR(32.0f, size.y);
}

}  // namespace
