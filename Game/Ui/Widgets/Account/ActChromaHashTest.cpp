/*
 * Checks the bars against colours worked out independently of the widget. A local copy of the hash
 * and generator rules predicts the palette entries, the fixture hosts one widget in a test frame
 * tree, and the tests look at the spring targets and values, mouse tracking, tooltip and size.
 * Animation is driven by advancing the frame system, as it would be in the game.
 */
#include "Game/Ui/Widgets/Account/ActChromaHash.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/UiServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float EPS = 1e-4f;

// The colours recomputed from the rule itself: the 32-bit text hash seeds
// the Lehmer generator, whose draws pick palette entries.
uint32_t ReferenceHash(const std::u16string& text) {
    static const uint32_t T[16] = {0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D,
                                   0x726F48ED, 0xCE1C088C, 0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27,
                                   0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F};
    uint32_t a = 0xE2C15C9D, b = 0x2170A28A, result = 0x325D1EAE;
    for (char16_t c : text) {
        a = (a << 3) ^ c;
        // The mask keeps the index within the 16 entries.
        b += T[a & 15];
        result ^= b + a;
    }
    return result;
}
std::vector<uint32_t> ReferenceIndices(const std::u16string& text) {
    uint32_t s = ReferenceHash(text);
    // Zero would stay zero in the multiplication below, so it is replaced by a fixed seed.
    if (!s)
        s = 0x75BD924;
    std::vector<uint32_t> out;
    for (int i = 0; i < 3; ++i) {
        // Splitting s by 44488 keeps the products small: the first is at most 48271 * 44487 =
        // 2147431977, which still fits a signed 32-bit value. The difference can be negative.
        int32_t next = static_cast<int32_t>(48271u * (s % 44488u) - 3399u * (s / 44488u));
        // Brings a negative result into the range 0 to 0x7FFFFFFF; -1, for example, becomes
        // 0x7FFFFFFF.
        if (next < 0)
            next += 0x80000000;
        s = next ? static_cast<uint32_t>(next) : 0x75BD924;
        // 9 is the palette size, so this must follow CHROMA_HASH_PALETTE_COLORS.
        out.push_back(s % 9);
    }
    return out;
}

class ChromaHashTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The widget takes its materials from this cache, so it is ready before the frame exists,
        // and TearDown destroys the frame before shutting it down.
        UiGetMaterialCache()->Init();
        m_id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 9, &Ui::CChromaHash::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {64, 20});
        m_hash = Ui::CChromaHash::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_hash);
    }
    void TearDown() override {
        FrameDestroy(m_id);
        UiGetMaterialCache()->Shutdown();
        CFixture::TearDown();
    }
    // Unpacks the palette colour into red, green, blue and alpha from 0 to 1, the order of the
    // spring channels. Alpha is expected to be 1 because all palette entries are opaque.
    void ExpectTargets(const std::vector<uint32_t>& indices) const {
        for (uint32_t bar = 0; bar < 3; ++bar) {
            const uint32_t argb = Ui::CHROMA_HASH_PALETTE[indices[bar]];
            const float want[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                                   1.0f};
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(want[c], m_hash->GetBar(bar).m_target[c], EPS) << "bar " << bar << " channel " << c;
        }
    }
    // Advances the frame system (the per-frame broadcast) until every bar is
    // near its target.
    bool Settle() {
        // At most 400 steps of 0.05 seconds, so 20 simulated seconds against a smoothing time of
        // 0.3; running out means the bars do not converge.
        for (int step = 0; step < 400; ++step) {
            bool near = true;
            for (uint32_t bar = 0; bar < 3; ++bar) {
                for (int c = 0; c < 4; ++c)
                    near = near && std::fabs(m_hash->GetBar(bar).m_value[c] - m_hash->GetBar(bar).m_target[c]) < 0.002f;
            }
            if (near)
                return true;
            ui.Advance(0.05f);
        }
        return false;
    }

    FrameId m_id = 0;
    Ui::CChromaHash* m_hash = nullptr;
};

TEST_F(ChromaHashTest, TextsGiveTheirOwnColoursEveryTime) {
    // Fixed values pin down the reference itself; otherwise a mistake in it could go unnoticed.
    EXPECT_EQ(0xB03DF979u, ReferenceHash(u"password"));
    EXPECT_EQ(0x9ED77284u, ReferenceHash(u"hunter2"));
    // The first two cases have their indices written out, the others take them from the reference.
    const struct {
        const char16_t* text;
        std::vector<uint32_t> indices;
    } cases[] = {
        {u"password", {7, 8, 2}},
        {u"hunter2", {7, 5, 1}},
        {u"passwords", ReferenceIndices(u"passwords")},
        {u"correct horse battery staple", ReferenceIndices(u"correct horse battery staple")},
    };
    for (const auto& c : cases) {
        // Narrowing the characters is harmless here, as the sample texts are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(ReferenceIndices(c.text), c.indices);
        m_hash->SetText(c.text);
        ExpectTargets(c.indices);
        EXPECT_EQ(0x10u, FrameMouseGetEnable(m_id));
        // The same text again: the same colours.
        m_hash->SetText(c.text);
        ExpectTargets(c.indices);
    }
}

TEST_F(ChromaHashTest, BarsGlideToTheirColoursAndFadeOutInThem) {
    // At rest every bar is transparent black.
    for (uint32_t bar = 0; bar < 3; ++bar)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(0.0f, m_hash->GetBar(bar).m_value[c], EPS);
    m_hash->SetText(u"password");
    ASSERT_TRUE(Settle());
    // Taken from the values and not the targets, because SetText copies the present values when
    // the text is emptied.
    float last[3][3];
    for (uint32_t bar = 0; bar < 3; ++bar)
        for (int c = 0; c < 3; ++c)
            last[bar][c] = m_hash->GetBar(bar).m_value[c];

    // Emptied, the bars keep their colour and lose their alpha.
    m_hash->SetText(u"");
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id));
    for (uint32_t bar = 0; bar < 3; ++bar) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(last[bar][c], m_hash->GetBar(bar).m_target[c], EPS);
        EXPECT_NEAR(0.0f, m_hash->GetBar(bar).m_target[3], EPS);
    }
    // The fade itself needs time: SetText moves only the target, and the alpha follows over the
    // next steps.
    ASSERT_TRUE(Settle());
    for (uint32_t bar = 0; bar < 3; ++bar)
        EXPECT_NEAR(0.0f, m_hash->GetBar(bar).m_value[3], 0.01f);
    // Null has to behave like the empty text.
    m_hash->SetText(nullptr);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id));
}

TEST_F(ChromaHashTest, PointerOpensTheTooltip) {
    m_hash->SetText(u"password");
    Send(m_id, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(m_id, Ui::CHROMA_HASH_CHILD_TOOLTIP));
}

// Setting a text must not change the size. It is invalidated first so that the second measurement
// is made anew.
TEST_F(ChromaHashTest, NativeSizeIsFixed) {
    const Vec2 size = FrameGetNativeSize(m_id);
    EXPECT_NEAR(20.0f, size.x, EPS);
    EXPECT_NEAR(20.0f, size.y, EPS);
    m_hash->SetText(u"a long password to show");
    FrameInvalidateNativeSize(m_id);
    EXPECT_NEAR(20.0f, FrameMeasureNativeSize(m_id, {300, 300}).x, EPS);
}

}  // namespace
