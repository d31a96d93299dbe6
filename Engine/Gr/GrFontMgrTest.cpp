#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

FontMgr::TableRecord Record(uint8_t language, uint8_t step, uint32_t keyA, uint8_t height, uint32_t value,
                            const wchar* file0) {
    FontMgr::TableRecord r{};
    r.language = language;
    r.step = step;
    r.keyA = keyA;
    r.keyB = keyA + 100;
    r.value = value;
    r.extentX = 10;
    r.extentY = height;
    r.files[0] = file0;
    return r;
}

struct Manager {
    FontMgr::IContext* ctx = FontMgrCreate();
    ~Manager() {
        ctx->Shutdown();
        delete ctx;
    }
};

struct Got {
    CIGrFont* font = nullptr;
    float height = 0;
    uint32_t value = 0;
    ~Got() {
        if (font)
            font->Release();
    }
};

void Get(FontMgr::IContext* ctx, uint32_t keyA, Got* out) {
    if (out->font)
        out->font->Release();
    ctx->GetFont(keyA, keyA + 100, &out->font, &out->height, &out->value);
}

const wchar FILE_A[] = u"a.fnt";
const wchar FILE_B[] = u"b.fnt";

}  // namespace

TEST(FontMgr, WithoutATableEveryKeyGetsTheBuiltInFontAtHeightFourteen) {
    Manager m;
    Got a, b;
    Get(m.ctx, 1, &a);
    Get(m.ctx, 2, &b);
    EXPECT_FLOAT_NEAR(a.height, 14.0f);
    EXPECT_EQ(a.font, b.font);
    uint32_t cx = 0, cy = 0;
    GrFontGetExtents(a.font, &cx, &cy);
    EXPECT_EQ(cy, FONT_BUILTIN_CY);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.0f);
    m.ctx->SetScaleStep(2);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.0f);
    m.ctx->SetScaleStep(-3);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 0.7f);
    EXPECT_EQ(m.ctx->GetFontCount(), 2u);
    EXPECT_EQ(m.ctx->GetFontKey(1), uint64_t(2) | (uint64_t(102) << 32));
    // Step -9 is the lowest; one below it is held there with an error line.
    CGrLogCapture log;
    m.ctx->SetScaleStep(-9);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 0.1f);
    EXPECT_TRUE(log.Errors().empty());
    m.ctx->SetScaleStep(-10);
    EXPECT_EQ(m.ctx->GetScaleStep(), -9);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("-10"), std::string::npos);
    // Without a table a shutdown keeps the key ids.
    m.ctx->Shutdown();
    EXPECT_EQ(m.ctx->GetFontCount(), 2u);
}

TEST(FontMgr, TableSelectsByLanguageAndStepAndFallsBackDownTheList) {
    const FontMgr::TableRecord records[] = {
        Record(0, 0, 1, 12, 0x10, FILE_A),  Record(0, 0, 2, 16, 0x20, nullptr),
        Record(0, 1, 1, 18, 0x10, FILE_B),  Record(1, 0, 1, 13, 0x40, FILE_B),
        Record(0, 0, 3, 0, 0, FILE_A),  // height 0: skipped with a log line
        Record(0, 0, 1, 11, 0, FILE_B),  // a second record for the same entry: skipped
        Record(1, 0, 5, 0, 0, FILE_A),   // skipped, leaving its entry to the next record
        Record(1, 0, 5, 15, 0, FILE_A),
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(records, 8, &bytes));
    Manager m;
    CGrLogCapture log;
    ASSERT_TRUE(FontMgr::LoadTableBytes(m.ctx, bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(log.Errors().size(), 3u);
    Got g;
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 12.0f);
    EXPECT_EQ(g.value, 0x10u);
    EXPECT_EQ(g.font->m_style, FONT_STYLE_DEFAULT);
    ASSERT_EQ(g.font->m_ranges.size(), 1u);
    EXPECT_EQ(g.font->m_ranges[0].fileName, u"a.fnt");
    EXPECT_EQ(g.font->m_ranges[0].first, 0x21);
    // A record without file names gives a font of no ranges at its height.
    Got two;
    Get(m.ctx, 2, &two);
    EXPECT_FLOAT_NEAR(two.height, 16.0f);
    EXPECT_TRUE(two.font->m_ranges.empty());
    // An unknown key pair falls back to the last entry with a height.
    Got other, again;
    Get(m.ctx, 77, &other);
    Get(m.ctx, 78, &again);
    EXPECT_FLOAT_NEAR(other.height, 16.0f);
    EXPECT_EQ(other.font, again.font);
    EXPECT_EQ(other.value, 0u);
    // Step 1 over a base of 12 and a first height of 18.
    m.ctx->SetScaleStep(1);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.5f);
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 18.0f);
    // A step past the last uses the last; a language past the table uses 0.
    m.ctx->SetScaleStep(5);
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 18.0f);
    m.ctx->SetScaleStep(0);
    m.ctx->SetLanguage(1);
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 13.0f);
    Get(m.ctx, 5, &g);
    EXPECT_FLOAT_NEAR(g.height, 15.0f);
    m.ctx->SetScaleStep(3);  // language 1 has step 0 only
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 13.0f);
    m.ctx->SetScaleStep(0);
    m.ctx->SetLanguage(9);
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 12.0f);
}

TEST(FontMgr, FilesThatAreNotFontTablesLeaveTheManagerAsItWas) {
    Manager m;
    EXPECT_FALSE(m.ctx->LoadFontFile(u"/nonexistent/fonts.afnt"));
    const uint8_t junk[] = {'P', 'F', 0, 0, 12, 0, 0, 0, 'A', 'F', 'N', 'T'};
    EXPECT_FALSE(FontMgr::LoadTableBytes(m.ctx, junk, sizeof(junk)));
    Got g;
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 14.0f);
}

// The scale of a negative step is a tenth per step below 1; otherwise the
// current list's first height over the base list's (language 0, step 0),
// and 1 when either list is missing or the base has no first height.
TEST(FontMgr, TheScaleComesFromTheStepOrTheFirstHeightsOfTheLists) {
    const FontMgr::TableRecord records[] = {
        Record(0, 0, 1, 12, 0, FILE_A), Record(0, 2, 1, 18, 0, FILE_A),
        Record(1, 0, 1, 15, 0, FILE_A), Record(2, 1, 1, 20, 0, FILE_A),
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(records, 4, &bytes));
    Manager m;
    ASSERT_TRUE(FontMgr::LoadTableBytes(m.ctx, bytes.data(), uint32_t(bytes.size())));
    struct Case {
        uint32_t language;
        int32_t step;
        float scale;
    };
    const Case cases[] = {
        {0, -3, 0.7f}, {0, -9, 0.1f}, {1, -1, 0.9f},
        {0, 0, 1.0f},        // the base itself
        {1, 0, 1.25f},       // 15 over 12 at step 0
        {0, 2, 1.5f},        // 18 over 12
        {0, 1, 1.0f},        // no list at step 1
        {2, 0, 1.0f},        // language 2 has no step 0 list
        {3, 0, 1.0f},        // a language past the table is language 0
    };
    for (const Case& c : cases) {
        m.ctx->SetLanguage(c.language);
        m.ctx->SetScaleStep(c.step);
        EXPECT_FLOAT_NEAR(m.ctx->GetScale(), c.scale) << c.language << " " << c.step;
    }
}

// Without a list at language 0, step 0 there is no base to scale from.
TEST(FontMgr, WithoutABaseListTheScaleIsOne) {
    const FontMgr::TableRecord records[] = {Record(0, 1, 1, 18, 0, FILE_A)};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(records, 1, &bytes));
    Manager m;
    ASSERT_TRUE(FontMgr::LoadTableBytes(m.ctx, bytes.data(), uint32_t(bytes.size())));
    m.ctx->SetScaleStep(1);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.0f);
    // The table holds language 0 alone: language 1 is language 0.
    m.ctx->SetLanguage(1);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.0f);
    Got g;
    Get(m.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 18.0f);
}

// A base list whose first entry is empty gives no scale either, and a table
// without language 0 leaves language 0 with the built-in font.
TEST(FontMgr, AnEmptyBaseEntryOrAMissingLanguageZeroScalesByOne) {
    const FontMgr::TableRecord records[] = {Record(0, 1, 1, 18, 0, FILE_A), Record(0, 0, 2, 12, 0, FILE_A)};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(records, 2, &bytes));
    Manager m;
    ASSERT_TRUE(FontMgr::LoadTableBytes(m.ctx, bytes.data(), uint32_t(bytes.size())));
    m.ctx->SetScaleStep(1);
    EXPECT_FLOAT_NEAR(m.ctx->GetScale(), 1.0f);

    const FontMgr::TableRecord other[] = {Record(1, 0, 1, 18, 0, FILE_A)};
    ASSERT_TRUE(FontMgr::WriteTable(other, 1, &bytes));
    Manager n;
    ASSERT_TRUE(FontMgr::LoadTableBytes(n.ctx, bytes.data(), uint32_t(bytes.size())));
    Got g;
    Get(n.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 14.0f);
    EXPECT_FLOAT_NEAR(n.ctx->GetScale(), 1.0f);
    n.ctx->SetLanguage(1);
    Get(n.ctx, 1, &g);
    EXPECT_FLOAT_NEAR(g.height, 18.0f);
}

// A request whose entry is empty moves down the list to the nearest entry
// with a height; with none down to the first, the built-in font answers. A
// record's files each give the range of their position.
TEST(FontMgr, EmptyEntriesMoveDownTheListAndEachFileGivesItsRange) {
    FontMgr::TableRecord records[] = {
        Record(0, 0, 1, 12, 0x10, FILE_A),  // id 0
        Record(0, 1, 2, 18, 0x20, FILE_A),  // id 1, only at step 1
        Record(0, 0, 3, 16, 0x30, FILE_A),  // id 2
    };
    records[0].files[1] = FILE_B;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FontMgr::WriteTable(records, 3, &bytes));
    Manager m;
    ASSERT_TRUE(FontMgr::LoadTableBytes(m.ctx, bytes.data(), uint32_t(bytes.size())));
    Got g;
    Get(m.ctx, 2, &g);
    EXPECT_FLOAT_NEAR(g.height, 12.0f);
    ASSERT_EQ(g.font->m_ranges.size(), 2u);
    EXPECT_EQ(g.font->m_ranges[1].fileName, u"b.fnt");
    EXPECT_EQ(g.font->m_ranges[1].first, 0xA1);
    EXPECT_EQ(g.value, 0u);
    Got third;
    Get(m.ctx, 3, &third);
    EXPECT_FLOAT_NEAR(third.height, 16.0f);
    // At step 1 the first entry is empty and nothing lies below it.
    m.ctx->SetScaleStep(1);
    CGrLogCapture log;
    Got first;
    Get(m.ctx, 1, &first);
    EXPECT_FLOAT_NEAR(first.height, 14.0f);
    EXPECT_EQ(log.Errors().size(), 1u);
}
