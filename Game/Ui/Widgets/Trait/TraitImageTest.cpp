/*
 * Checks the trait image at two levels. The table test calls TraitImagePieces directly and
 * compares every field of each piece, without a frame. The fixture tests create a real image
 * frame, draw frames through the test UI and count which files were asked of the recording
 * material cache. They cover the blank fade, the number child, the marks and the sizes.
 */
#include "Game/Ui/Widgets/Trait/TraitImage.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CTraitImage;

// Each test starts with one image frame that holds no trait; m_trait is ready to be passed to
// SetTrait.
class TraitImageTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 4, &CTraitImage::Proc, nullptr);
        // The size equals the image's native size, so the art is drawn at scale 1 and expected
        // numbers can be read straight from the art's own units.
        FrameSetPlacement(m_id, {0, 0}, {88, 100});
        m_image = CTraitImage::FromFrameId(m_id);
        m_trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        m_trait.m_FileIcon = {u"trait.png", 0};
    }
    // Counts the requests whose first file is the path of this art. Masks are not counted, since a
    // mask is passed as the second file.
    size_t Drawn(uint32_t fileId) const {
        size_t n = 0;
        for (const auto& r : materials.requests)
            n += !r.files.empty() && r.files[0] == McTest::CRecordingMaterialCache::IdPath(fileId);
        return n;
    }
    // The trait's icon is asked for by its own file name and not by a file id, so it needs a
    // separate count.
    size_t DrawnIcon() const {
        size_t n = 0;
        for (const auto& r : materials.requests)
            n += !r.files.empty() && r.files[0] == u"trait.png";
        return n;
    }
    void Draw(float seconds = FrTest::FRAME_SECONDS) {
        // Cleared before the frame runs, so the counts cover this one draw and not the earlier
        // ones.
        materials.requests.clear();
        ui.Frame(seconds);
    }

    McTest::CRecordingMaterialCache materials;
    Content::CTraitDef m_trait = {};
    FrameId m_id = 0;
    CTraitImage* m_image = nullptr;
};

// The pictures in their layers, arts, shaders, rects and colours: the
// locked look draws the picture 12 % in and its overlay on the whole art,
// the icon fades against the blank picture, the badge sits on the bottom.
TEST(TraitImagePieces, EachStateDrawsItsPicturesInPlace) {
    using Ui::TraitImagePiece;
    // Content {0, 0, 88, 100} at scale 1, widened by the art's margins: 20 on the left and right,
    // 14 at the top and bottom.
    const RectF ART = {-20, -14, 108, 114};
    // 12 % of the 128 unit art is 15.36, taken off each side.
    const RectF PICTURE = {-20 + 15.36f, -14 + 15.36f, 108 - 15.36f, 114 - 15.36f};
    // Centre (44, 1) with half a side of 16: 44 - 16 = 28, 44 + 16 = 60, 1 - 16 = -15 and 1 + 16 =
    // 17.
    const RectF BADGE = {28, -15, 60, 17};
    constexpr uint32_t WHITE = 0xFFFFFFFF;
    const TraitImagePiece icon = {1, 0, Ui::TRAIT_IMAGE_ART_MASK, 26, ART, WHITE};
    const TraitImagePiece frame = {1, Ui::TRAIT_IMAGE_ART_FRAME, 0, 2, ART, WHITE};
    // The cases are a plain trait, a fully blank image, all six pieces at once, and a mostly blank
    // one. Order matters, as pieces are compared index by index. The alpha values follow from the
    // fade: half blank gives 0x80, and 0.8 blank leaves 51 of 255, or 0x33.
    const struct {
        uint32_t flags;
        float blank;
        uint32_t number;
        bool hasTrait;
        std::vector<TraitImagePiece> pieces;
    } CASES[] = {
        {0, 0.0f, 0, true, {icon, frame}},
        {0, 1.0f, 0, false, {{0, Ui::TRAIT_IMAGE_ART_BLANK, Ui::TRAIT_IMAGE_ART_MASK, 26, ART, WHITE}, frame}},
        {CTraitImage::FLAG_LOCKED | CTraitImage::FLAG_ASSIGNED,
         0.5f,
         3,
         false,
         {{0, Ui::TRAIT_IMAGE_ART_BLANK, Ui::TRAIT_IMAGE_ART_MASK, 26, PICTURE, WHITE},
          {1, Ui::TRAIT_IMAGE_ART_NO_TRAIT, Ui::TRAIT_IMAGE_ART_MASK, 26, PICTURE, 0x80FFFFFF},
          {1, Ui::TRAIT_IMAGE_ART_FRAME, 0, 2, PICTURE, WHITE},
          {2, Ui::TRAIT_IMAGE_ART_LOCKED, 0, 2, ART, WHITE},
          {3, Ui::TRAIT_IMAGE_ART_ASSIGNED, 0, 2, ART, WHITE},
          {4, Ui::TRAIT_IMAGE_ART_BADGE, 0, 2, BADGE, WHITE}}},
        {CTraitImage::FLAG_ASSIGNED, 0.8f, 0, true,
         {{0, Ui::TRAIT_IMAGE_ART_BLANK, Ui::TRAIT_IMAGE_ART_MASK, 26, ART, WHITE},
          {1, 0, Ui::TRAIT_IMAGE_ART_MASK, 26, ART, 0x33FFFFFF},
          frame,
          {3, Ui::TRAIT_IMAGE_ART_ASSIGNED, 0, 2, ART, WHITE}}},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(&c - CASES);
        TraitImagePiece out[Ui::TRAIT_IMAGE_PIECES_MAX];
        const uint32_t n = Ui::TraitImagePieces({0, 0, 88, 100}, c.flags, c.blank, c.number, c.hasTrait, out);
        // Stops the test on a wrong count, since the loop below indexes c.pieces with n.
        ASSERT_EQ(c.pieces.size(), n);
        for (uint32_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            const TraitImagePiece& want = c.pieces[i];
            EXPECT_EQ(want.layer, out[i].layer);
            EXPECT_EQ(want.art, out[i].art);
            EXPECT_EQ(want.mask, out[i].mask);
            EXPECT_EQ(want.shader, out[i].shader);
            EXPECT_EQ(want.color, out[i].color);
            // The rects come from float scaling and insets, so they are compared with a tolerance;
            // the other fields must match exactly.
            EXPECT_NEAR(want.rect.x0, out[i].rect.x0, 1e-3f);
            EXPECT_NEAR(want.rect.y0, out[i].rect.y0, 1e-3f);
            EXPECT_NEAR(want.rect.x1, out[i].rect.x1, 1e-3f);
            EXPECT_NEAR(want.rect.y1, out[i].rect.y1, 1e-3f);
        }
    }
}

TEST_F(TraitImageTest, BlankShowsAtOnceThenFadesTheIconIn) {
    m_image->SetTrait(&m_trait);
    // No frame has run yet, so the blank value jumps to 1 at once.
    m_image->SetBlank(true);
    EXPECT_FLOAT_NEAR(1.0f, m_image->GetBlankValue());
    Draw();
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_BLANK));
    // At full blank the icon piece is left out altogether, not drawn with alpha 0.
    EXPECT_EQ(0u, DrawnIcon());

    // The draw above has advanced the springs once, so this change fades; 0.05 s is well short of
    // the end and both values stay strictly between 0 and 1.
    m_image->SetBlank(false);
    Draw(0.05f);
    EXPECT_GT(m_image->GetBlankValue(), 0.0f);
    EXPECT_LT(m_image->GetBlankValue(), 1.0f);
    EXPECT_EQ(1u, DrawnIcon());
    // The count caps the wait at 20 steps of 0.05 s, one second in all, so a fade that never ends
    // fails the check below and does not hang.
    for (int i = 0; i < 20 && m_image->GetBlankValue() > 0.0f; ++i)
        Draw(0.05f);
    EXPECT_FLOAT_NEAR(0.0f, m_image->GetBlankValue());
    Draw();
    EXPECT_EQ(0u, Drawn(Ui::TRAIT_IMAGE_ART_BLANK));
}

TEST_F(TraitImageTest, NumberBadgeAndMarks) {
    m_image->SetNumber(3);
    // The text child is made inside SetNumber itself, so it is there before any frame is drawn.
    EXPECT_NE(0u, FrameGetChild(m_id, 0));
    m_image->SetLocked(true);
    m_image->SetAssigned(true);
    Draw();
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_BADGE));
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_LOCKED));
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_ASSIGNED));
    // Without a trait the image shows the empty icon.
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_NO_TRAIT));
    m_image->SetNumber(0);
    // Zero destroys the child at once, again without waiting for a draw.
    EXPECT_EQ(0u, FrameGetChild(m_id, 0));
    Draw();
    EXPECT_EQ(0u, Drawn(Ui::TRAIT_IMAGE_ART_BADGE));
    // Neither the number nor the marks change the native width, 108 - 20 = 88.
    EXPECT_FLOAT_NEAR(88.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
    RectF art;
    m_image->GetArtRect(&art, {0, 0, 88, 100});
    EXPECT_FLOAT_NEAR(-20.0f, art.x0);
    // The 128 unit art height is scaled by 100 / 100 and moved down by the 14 unit margin, which
    // gives 114.
    EXPECT_FLOAT_NEAR(128.0f * 100.0f / 100.0f - 14.0f, art.y1);
}

}  // namespace
