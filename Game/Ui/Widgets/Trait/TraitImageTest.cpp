#include "Game/Ui/Widgets/Trait/TraitImage.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using Ui::CTraitImage;

class TraitImageTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 4, &CTraitImage::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {88, 100});
        m_image = CTraitImage::FromFrameId(m_id);
        m_trait.m_header.m_contentType = Content::CTraitDef::TYPE;
        m_trait.m_FileIcon = {u"trait.png", 0};
    }
    size_t Drawn(uint32_t fileId) const {
        size_t n = 0;
        for (const auto& r : materials.requests)
            n += !r.files.empty() && r.files[0] == McTest::CRecordingMaterialCache::IdPath(fileId);
        return n;
    }
    size_t DrawnIcon() const {
        size_t n = 0;
        for (const auto& r : materials.requests)
            n += !r.files.empty() && r.files[0] == u"trait.png";
        return n;
    }
    void Draw(float seconds = FrTest::FRAME_SECONDS) {
        materials.requests.clear();
        ui.Frame(seconds);
    }

    McTest::CRecordingMaterialCache materials;
    Content::CTraitDef m_trait = {};
    FrameId m_id = 0;
    CTraitImage* m_image = nullptr;
};

TEST_F(TraitImageTest, BlankShowsAtOnceThenFadesTheIconIn) {
    m_image->SetTrait(&m_trait);
    m_image->SetBlank(true);
    EXPECT_FLOAT_NEAR(1.0f, m_image->GetBlankValue());
    Draw();
    EXPECT_EQ(1u, Drawn(Ui::TRAIT_IMAGE_ART_BLANK));
    EXPECT_EQ(0u, DrawnIcon());

    m_image->SetBlank(false);
    Draw(0.05f);
    EXPECT_GT(m_image->GetBlankValue(), 0.0f);
    EXPECT_LT(m_image->GetBlankValue(), 1.0f);
    EXPECT_EQ(1u, DrawnIcon());
    for (int i = 0; i < 20 && m_image->GetBlankValue() > 0.0f; ++i)
        Draw(0.05f);
    EXPECT_FLOAT_NEAR(0.0f, m_image->GetBlankValue());
    Draw();
    EXPECT_EQ(0u, Drawn(Ui::TRAIT_IMAGE_ART_BLANK));
}

TEST_F(TraitImageTest, NumberBadgeAndMarks) {
    m_image->SetNumber(3);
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
    EXPECT_EQ(0u, FrameGetChild(m_id, 0));
    Draw();
    EXPECT_EQ(0u, Drawn(Ui::TRAIT_IMAGE_ART_BADGE));
    EXPECT_FLOAT_NEAR(88.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
    RectF art;
    m_image->GetArtRect(&art, {0, 0, 88, 100});
    EXPECT_FLOAT_NEAR(-20.0f, art.x0);
    EXPECT_FLOAT_NEAR(128.0f * 100.0f / 100.0f - 14.0f, art.y1);
}

}  // namespace
