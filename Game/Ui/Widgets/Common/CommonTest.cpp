/*
 * Checks the helpers that make a wrapper follow its first child, and the simple image's texture
 * mapping and measuring. The layout tests use scripted frame procs: one calls the helpers, the
 * other plays a child whose width depends on the room offered. The image tests set properties on a
 * real image frame and read back its native size or the transform it would draw with. Where a test
 * changes something that affects the size, it invalidates the native size before measuring again.
 */
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/UiServices.h"

#include <gtest/gtest.h>

namespace {

constexpr float EPS = 1e-5f;

void ExpectSize(Vec2 want, Vec2 got) {
    EXPECT_NEAR(want.x, got.x, EPS);
    EXPECT_NEAR(want.y, got.y, EPS);
}

//============================================================================
// Layout helpers
//============================================================================

// A wrapper (proc 1) around a child 0 (proc 2) that answers its native size
// as a text would: as wide as it may be, 200 at most, 30 high.
class WidgetLayoutTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_procs.On(1, FRAME_MSG_LAYOUT, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
            WidgetFitFirstChild(hdr.frameId, p1.As<const FrameLayoutRec>());
            return FrameDefProc(hdr, p1, p2);
        });
        // The handler captures the fixture and reads m_measure when the message arrives, so a test
        // can switch helpers after the frames exist.
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
            FrameDefProc(hdr, p1, p2);
            if (m_measure)
                WidgetMeasureFirstChildAt0(hdr.frameId, p1.As<const FrameNativeSizeRec>());
            else
                WidgetNativeSizeOfFirstChild(hdr.frameId, p1.As<const FrameNativeSizeRec>());
            return 0;
        });
        m_procs.On(2, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            // A width of 0 or less means no limit and gives 200; 80 gives 80, and 500 gives 200.
            const float width = query->availableWidth > 0 && query->availableWidth < 200 ? query->availableWidth : 200;
            *query->nativeSize = {width, 30};
            return 0;
        });
        m_wrapper = FrameCreate(parent, 0, 5, FrTest::CProcs::Proc(1), 0);
        m_child = FrameCreate(m_wrapper, 0, 0, FrTest::CProcs::Proc(2), 0);
    }

    bool m_measure = false;
    FrameId m_wrapper = 0;
    FrameId m_child = 0;
};

TEST_F(WidgetLayoutTest, NativeSizeIsTheChildsMeasuredOrUnconstrained) {
    m_measure = true;
    // The measuring helper passes the limit of 80 on to the child, which answers 80 wide. The
    // other helper leaves the limit out, so the same query below gives the child's full 200.
    ExpectSize({80, 30}, FrameMeasureNativeSize(m_wrapper, {80, 0}));
    m_measure = false;
    FrameInvalidateNativeSize(m_wrapper);
    ExpectSize({200, 30}, FrameMeasureNativeSize(m_wrapper, {80, 0}));
}

// Whatever the child's own size, it covers the wrapper.
TEST_F(WidgetLayoutTest, ChildCoversTheWholeRectangle) {
    // Neither size matches the child's own 200 x 30, and 35.5 would show up any rounding. The
    // wrapper stands at 10, 10 while the child is expected at 0, 0, since its position is relative
    // to the wrapper.
    for (Vec2 size : {Vec2{120, 40}, Vec2{35.5f, 12}}) {
        FrameSetPlacement(m_wrapper, {10, 10}, size);
        ui.Frame();
        ExpectSize(size, FrameGetSize(m_child));
        ExpectSize({0, 0}, FrameGetPosition(m_child));
    }
}

//============================================================================
// Simple image
//============================================================================

class SimpleImageTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 6, &Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
        m_image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_image);
    }
    // The texture's horizontal range drawn into a frame of that size.
    std::pair<float, float> RangeX(Vec2 frameSize) const {
        // The transform is read as rows of four floats: m[0] scales u and m[3] shifts it, so the
        // frame's edges 0 and 1 map to m[3] and m[0] + m[3].
        float m[12];
        m_image->GetDrawTransform(frameSize, m);
        return {m[3], m[0] + m[3]};
    }

    FrameId m_id = 0;
    Ui::SimpleImage::CSimpleImageFrame* m_image = nullptr;
};

TEST_F(SimpleImageTest, DimensionsAloneCoverTheFrameWithTheWholeArt) {
    m_image->SetArtworkDims({64, 32});
    const RectF whole = m_image->GetContentRect();
    EXPECT_NEAR(64.0f, whole.x1, EPS);
    EXPECT_NEAR(32.0f, whole.y1, EPS);
    // A content rectangle set first stays.
    m_image->SetContentRect({4, 4, 28, 28});
    m_image->SetArtworkDims({128, 128});
    EXPECT_NEAR(28.0f, m_image->GetContentRect().x1, EPS);
    // The size comes from the content rectangle, 28 - 4 = 24 each way, and not from the new art
    // size of 128.
    ExpectSize({24, 24}, FrameMeasureNativeSize(m_id, {0, 0}));
}

TEST_F(SimpleImageTest, TrimsCutTheTextureInsteadOfSqueezingIt) {
    m_image->SetImage(u"art.png", {64, 64});
    // The frame is half as wide as the art and just as high. A left trim drops the left half and
    // keeps 0.5 to 1, a right trim keeps 0 to 0.5. The height fits already, so a vertical trim
    // finds nothing to cut.
    const struct {
        uint32_t flags;
        float from, to;
    } cases[] = {
        {0, 0.0f, 1.0f},
        {SIMPLE_IMAGE_FLAG_TRIM_LEFT, 0.5f, 1.0f},
        {SIMPLE_IMAGE_FLAG_TRIM_RIGHT, 0.0f, 0.5f},
        // A vertical trim alone leaves the width squeezed.
        {SIMPLE_IMAGE_FLAG_TRIM_BOTTOM, 0.0f, 1.0f},
        {SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_TOP, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        m_image->SetTrimFlags(c.flags);
        const auto range = RangeX({32, 64});
        EXPECT_NEAR(c.from, range.first, EPS) << c.flags;
        EXPECT_NEAR(c.to, range.second, EPS) << c.flags;
    }
    // The trim comes first, then the texture rectangle.
    m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_LEFT);
    m_image->SetTextureRect({0.5f, 0.0f, 1.0f, 1.0f});
    const auto range = RangeX({32, 64});
    // The trim gives 0.5 to 1 and the rectangle maps u to 0.5 u + 0.5, so the left edge lands on
    // 0.5 * 0.5 + 0.5 = 0.75 and the right edge stays at 1.
    EXPECT_NEAR(0.75f, range.first, EPS);
    EXPECT_NEAR(1.0f, range.second, EPS);
    float m[12];
    m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_TOP);
    m_image->SetTextureRect({0.0f, 0.25f, 1.0f, 0.75f});
    m_image->GetDrawTransform({64, 32}, m);
    // v: trim 0.5 v + 0.5, then 0.5 v + 0.25.
    EXPECT_NEAR(0.25f, m[5], EPS);
    // This offset proves the order: trim first gives 0.5 * 0.5 + 0.25 = 0.5, while the rectangle
    // first would give 0.5 * 0.25 + 0.5 = 0.625.
    EXPECT_NEAR(0.5f, m[7], EPS);
    // Without trims the rectangle alone: v runs from the top, offset 1 - y1.
    m_image->SetTrimFlags(0);
    // The rectangle is deliberately uneven. With 0.25 to 0.75 above, y0 and 1 - y1 are both 0.25;
    // here they are 0.1 and 0.4, so a mix-up would fail.
    m_image->SetTextureRect({0.0f, 0.1f, 1.0f, 0.6f});
    m_image->GetDrawTransform({64, 32}, m);
    EXPECT_NEAR(0.5f, m[5], EPS);
    EXPECT_NEAR(0.4f, m[7], EPS);
}

TEST_F(SimpleImageTest, NativeSizeFollowsTheTextureRectangleAndTheTrims) {
    m_image->SetImage(u"art.png", {64, 32});
    ExpectSize({64, 32}, FrameMeasureNativeSize(m_id, {0, 0}));
    // Half the texture's width halves the native width, 64 to 32, and leaves the height alone.
    m_image->SetTextureRect({0.0f, 0.0f, 0.5f, 1.0f});
    FrameInvalidateNativeSize(m_id);
    ExpectSize({32, 32}, FrameMeasureNativeSize(m_id, {0, 0}));
    // Without trims each side is cut on its own; with them the whole shrinks.
    m_image->SetTextureRect({0.0f, 0.0f, 1.0f, 1.0f});
    FrameInvalidateNativeSize(m_id);
    // Only the width exceeds its limit, so it is cut from 64 to 32 and the height stays 32. With a
    // trim set, the factor 32 / 64 applies to both sides and the height becomes 16.
    ExpectSize({32, 32}, FrameMeasureNativeSize(m_id, {32, 100}));
    m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_RIGHT);
    FrameInvalidateNativeSize(m_id);
    ExpectSize({32, 16}, FrameMeasureNativeSize(m_id, {32, 100}));
    // Never enlarged.
    FrameInvalidateNativeSize(m_id);
    ExpectSize({64, 32}, FrameMeasureNativeSize(m_id, {500, 500}));
}

TEST_F(SimpleImageTest, CopyTakesEveryProperty) {
    // The values set here are distinctive ones, so that a property left out of the copy shows up
    // in the checks below.
    m_image->SetImage(u"art.png", {64, 32}, {2, 2, 30, 30});
    m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_RIGHT);
    m_image->SetColor(0x80FF0000);
    m_image->SetRotation(0.5f);
    m_image->SetShader(39);
    const float vector[4] = {1, 2, 3, 4};
    m_image->SetParamVector(vector);
    m_image->SetTextureRect({0.1f, 0.2f, 0.9f, 0.8f});
    const FrameId other = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 7, &Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
    Ui::SimpleImage::CSimpleImageFrame* copy = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(other);
    copy->CopyFrom(*m_image);
    EXPECT_EQ(std::u16string(u"art.png"), std::u16string(copy->GetFileName()));
    EXPECT_NEAR(30.0f, copy->GetContentRect().x1, EPS);
    EXPECT_EQ(uint32_t(SIMPLE_IMAGE_FLAG_TRIM_RIGHT), copy->GetTrimFlags());
    EXPECT_EQ(0x80FF0000u, copy->GetColor());
    EXPECT_NEAR(0.5f, copy->GetRotation(), EPS);
    EXPECT_EQ(39u, copy->GetShader());
    EXPECT_NEAR(4.0f, copy->GetParamVector()[3], EPS);
    EXPECT_NEAR(0.8f, copy->GetTextureRect().y1, EPS);
    // A null name clears the file name, and the getter then answers null rather than an empty
    // string.
    copy->SetFileName(nullptr);
    EXPECT_EQ(nullptr, copy->GetFileName());
}

TEST_F(SimpleImageTest, MisuseStops) {
    // MATERIAL_SHADERS is the first number out of range. Each death check runs its statement in a
    // child process, so the image in this process stays as it was for the next one.
    EXPECT_DEATH(m_image->SetShader(MATERIAL_SHADERS), "shader < MATERIAL_SHADERS");
    // Opposite trims on one axis exclude each other; trims on different axes may be combined, as
    // left and top are in the trim test.
    EXPECT_DEATH(m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_RIGHT), "TRIM_LEFT");
    EXPECT_DEATH(m_image->SetTrimFlags(SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | SIMPLE_IMAGE_FLAG_TRIM_TOP), "TRIM_BOTTOM");
}

}  // namespace
