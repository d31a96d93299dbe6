/*
 * Checks the text style page from its smallest part up. The effects line is tested alone against
 * fixed strings, one style's description against values read from the style's definition, and last
 * the built page, whose list is reached through the dialog and searched by item index.
 */
#include "Game/Ui/Widgets/Dialog/DlgTextStyles.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text is read up to its terminator, so the appending function has to leave one. An array with
// no characters gives an empty string instead of reading Ptr().
std::u16string Effects(uint32_t effects) {
    TStrArray16 out;
    DlgTextStylesAppendEffects(effects, &out);
    return out.Count() ? std::u16string(out.Ptr()) : std::u16string();
}

// The number splits into bits: 0x301 is 0x200 + 0x100 + 0x1, which gives "?" for the nameless
// 0x200 after Underline and Bold. Zero has neither the 0x prefix nor a bracketed list.
TEST(DlgTextStyles, EffectsNameEachSetBitAndMarkTheUnnamedOnes) {
    const struct {
        uint32_t effects;
        const char16_t* line;
    } cases[] = {
        {0x0, u"    * Effects: 0\n"},
        {0x11, u"    * Effects: 0x11 (Bold, Shadow)\n"},
        {0x200, u"    * Effects: 0x200 (?)\n"},
        {0x301, u"    * Effects: 0x301 (Bold, Underline, ?)\n"},
        {0x40, u"    * Effects: 0x40 (Shadow Soft)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Effects(c.effects), c.line) << c.effects;
}

class DlgTextStylesPageTest : public DlgTest::CPageFixture {};

TEST_F(DlgTextStylesPageTest, DescribesAStyleFromItsDefinition) {
    // CONTROL: hotkey and soft shadow; the fixture's font is 20 high.
    const ConstTextStyle& def = ConstTextStyleGet(15);
    TStrArray16 out;
    DlgTextStylesDescribe(15, &out);
    char16_t color[96];
    StrPrintf(color, 96, u"    * Color (RGB): 0x%X%X%X (%u, %u, %u)\n", def.red, def.green, def.blue, def.red,
              def.green, def.blue);
    char16_t head[96];
    StrPrintf(head, 96, u"    * Style: CONTROL (15)\n    * Font: %S (%u)\n", ConstFontGetName(def.fontId), def.fontId);
    EXPECT_EQ(std::u16string(out.Ptr()), std::u16string(head) + u"    * Effects: 0x42 (Hotkey, Shadow Soft)\n" + color +
                                             u"    * Height: 20.0\n\n");
}

TEST_F(DlgTextStylesPageTest, ListsASampleAndADescriptionPerStyleThenTheColourTags) {
    const FrameId dialog = CtlDialogCreate(parent, 0xD04, 0, 0, DlgTextStylesProc, nullptr);
    const FrameId page = CtlDialogGetPageFrame(dialog);
    const FrameId list = CtlViewGetPageFrameId(FrameGetChild(page, TEXT_STYLES_CHILD_VIEW));
    ASSERT_NE(0u, list);
    // Style n has its sample at item 2n and its description at 2n + 1, and 15 more items follow
    // the styles. The two checks below pin the exact end of the list.
    const int32_t items = static_cast<int32_t>(CONST_TEXT_STYLES * 2 + 15);
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(list, items - 1));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(list, items));
    auto* sample = CtlText::CCtlText::FromFrameId(CtlFrameListGetItemFrameId(list, 2 * 7));
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ(7, sample->TextStyle());
    // An item that is missing or is no text control gives an empty string, so the find() checks
    // below fail instead of crashing.
    auto coded = [&](int32_t code) {
        TFArray<wchar> text;
        if (auto* item = CtlText::CCtlText::FromFrameId(CtlFrameListGetItemFrameId(list, code)))
            item->GetCodedText(&text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    EXPECT_NE(std::u16string::npos, coded(2 * 25 + 1).find(u"* Style: CHAR_CREATE_BODY (25)"));
    EXPECT_NE(std::u16string::npos, coded(items - 1).find(u"<c=@Warning>@Warning</c>"));
    FrameDestroy(dialog);
}

}  // namespace
