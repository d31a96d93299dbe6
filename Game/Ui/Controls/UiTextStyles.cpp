/*
 * Maps packed style names to style numbers through a hash that startup fills and the exit function
 * destroys. Lookups by name are packed first and then go through the token lookup, while lookups
 * by index read the array directly. With no slots in the hash, they answer 0 or false.
 */
#include "Game/Ui/Controls/UiTextStyles.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Startup.h"

namespace {

class CUiTextStyle : public THashKeyVal<uint64_t> {
public:
    CUiTextStyle() = default;
    uint32_t m_style = 0;
    THashNode<CUiTextStyle> m_hashNode;
};

THash<CUiTextStyle> s_styleHash;
// The hash links these static objects through m_hashNode, so they are never freed one by one.
CUiTextStyle s_styles[UI_TEXT_STYLES];

void UiTextStylesExit() {
    s_styleHash.Destroy();
}

StartupExitFn UiTextStylesStartup() {
    s_styleHash.Init(ListLinkOffset(&CUiTextStyle::m_hashNode), nullptr, 0);
    for (uint32_t i = 0; i < UI_TEXT_STYLES; ++i) {
        CUiTextStyle& style = s_styles[i];
        style.SetValue(TokenFromStringA(UI_TEXT_STYLE_NAMES[i]));
        // Numbers start at 1 because 0 means not found: BANNER_SUB at index 0 becomes style 1.
        style.m_style = i + 1;
        s_styleHash.Add(&style, CUiTextStyle::KeyHash(style.GetValue()));
    }
    return UiTextStylesExit;
}
STARTUP_INIT(STARTUP_GAME_UI, "Game.UiTextStyles", UiTextStylesStartup);

}  // namespace

uint32_t UiTextStyleFromToken(uint64_t token) {
    if (!s_styleHash.SlotCount())
        return 0;
    const CUiTextStyle* style = s_styleHash.Find(token);
    return style ? style->m_style : 0;
}

uint32_t UiTextStyleFromName(const char* name) {
    return name ? UiTextStyleFromToken(TokenFromStringA(name)) : 0;
}

bool UiFontGetToken(uint32_t index, uint64_t* token) {
    if (index >= UI_TEXT_STYLES || !s_styleHash.SlotCount())
        return false;
    *token = s_styles[index].GetValue();
    return true;
}
