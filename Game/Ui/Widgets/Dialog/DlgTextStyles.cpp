/*
 * Builds a scrolling page that shows a sample and a description of each text style, followed by a
 * sample of each listed color tag. The frame procedure builds the list on creation and answers
 * size queries by measuring the view. The describing functions append to a string the caller owns,
 * so they can also be used without the page.
 */
#include "Game/Ui/Widgets/Dialog/DlgTextStyles.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"

namespace {

constexpr uint32_t TEXT_SAMPLE = 49129;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t DESCRIPTION_COLOR = 0xFFC7F0FEu;  // red 199, green 240, blue 254
constexpr uint32_t DESCRIPTION_GROW_STEP = 128;
constexpr uint32_t NAME_CHARS = 64;

constexpr const char* COLOR_TAGS[] = {
    "@CinName",   "@ItemCommon", "@ItemEnhance", "@ItemUncommon", "@ItemRare", "@ItemUnique", "@ItemDull", "@ItemBasic",
    "@ItemBonus", "@ItemAssign", "@ItemCustom",  "@ItemRestrict", "@Label",    "@Quest",      "@Warning",
};

// Widens a narrow name for the wide format strings used here, with "?" in place of null. The text
// lives inside the object, so the object must outlast the call that prints it.
struct Name {
    wchar text[NAME_CHARS];
    explicit Name(const char* name) { StrPrintf(text, NAME_CHARS, u"%S", name ? name : "?"); }
};

// The text controls take coded text, so plain text is wrapped as the literal argument of a text
// id.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

FrameId AddText(FrameId list, int32_t code, const wchar* coded, int32_t style) {
    const FrameId item = CtlFrameListAddItem(list, 0, code, CtlTextProc, coded);
    CtlTextSetStyle(item, style);
    return item;
}

// Item codes run on through both loops: style 0 gets codes 0 and 1, style 1 gets 2 and 3, and the
// color tags follow after the last style.
void Build(FrameId self) {
    const FrameId view = FrameCreate(self, FRAME_STYLE_PARENT_LAYOUT, TEXT_STYLES_CHILD_VIEW, CtlViewSkinProc, nullptr);
    const FrameId list = CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    int32_t code = 0;
    for (uint32_t style = 0; style < CONST_TEXT_STYLES; ++style) {
        AddText(list, code++, TextEncodeId(TEXT_SAMPLE), static_cast<int32_t>(style));
        TStrArray16 description;
        DlgTextStylesDescribe(style, &description);
        const FrameId item = CtlFrameListAddItem(list, 0, code++, CtlTextProc, Literal(description.Ptr()));
        // The message takes the color by address, so it needs a variable that lives through the
        // call.
        const uint32_t color = DESCRIPTION_COLOR;
        FrameSendMsg(item, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, 0);
    }
    for (const char* tag : COLOR_TAGS) {
        // Holds the tag twice plus eight characters of markup. The longest, @ItemUncommon, needs 2
        // * 13 + 8 = 34 characters and the terminator, well within 128.
        wchar sample[NAME_CHARS * 2];
        StrPrintf(sample, static_cast<uint32_t>(arrsize(sample)), u"<c=%S>%S</c>", tag, tag);
        AddText(list, code++, Literal(sample), 0);
    }
}

}  // namespace

void DlgTextStylesDescribe(uint32_t style, TStrArray16* out) {
    out->SetGrowStep(DESCRIPTION_GROW_STEP);
    const ConstTextStyle& def = ConstTextStyleGet(style);
    // A style number past the table is printed with "?" as its name.
    const Name styleName(style < CONST_TEXT_STYLES ? ConstTextStyleGetName(style) : nullptr);
    const Name fontName(ConstFontGetName(def.fontId));
    StrPrintfAppend(out, u"    * Style: %s (%d)\n    * Font: %s (%d)\n", styleName.text, static_cast<int32_t>(style),
                    fontName.text, static_cast<int32_t>(def.fontId));
    DlgTextStylesAppendEffects(def.effects, out);
    StrPrintfAppend(out, u"    * Color (RGB): 0x%X%X%X (%u, %u, %u)\n", def.red, def.green, def.blue, def.red,
                    def.green, def.blue);
    StrPrintfAppend(out, u"    * Height: %.1f\n\n",
                    static_cast<double>(FrameTextStyleLineHeight(static_cast<int32_t>(style))));
}

// Named flags are listed from the lowest bit up, and flags without a name end the list as a single
// "?". If 0x5 has names A and B, the result is "0x5 (A, B)"; if bit 2 has no name, it is "0x5 (A,
// ?)".
void DlgTextStylesAppendEffects(uint32_t effects, TStrArray16* out) {
    StrPrintfAppend(out, u"    * Effects: %#x", effects);
    if (effects) {
        StrPrintfAppend(out, u" (");
        for (uint32_t bit = 0; bit < 32 && effects; ++bit) {
            const uint32_t flag = 1u << bit;
            const char* name = ConstTextEffectGetName(flag);
            if (!name || !(effects & flag))
                continue;
            // Cleared before printing, so what remains in effects tells whether a comma or the
            // closing bracket follows. It also ends the loop after the last flag.
            effects &= ~flag;
            const Name effect(name);
            StrPrintfAppend(out, effects ? u"%s, " : u"%s)", effect.text);
        }
        if (effects)
            StrPrintfAppend(out, u"?)");
    }
    StrPrintfAppend(out, u"\n");
}

int32_t DlgTextStylesProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Build(hdr.frameId);
            // Creation still goes on to the default procedure below.
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
                *query->nativeSize = FrameMeasureNativeSize(FrameGetChild(hdr.frameId, TEXT_STYLES_CHILD_VIEW),
                                                            {query->availableWidth, query->availableHeight});
                // The size is answered here, so the default procedure is skipped. A query without
                // a place for the result falls through to it.
                return 1;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
