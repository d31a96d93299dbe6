/*
 * Serves the start-up texts embedded in the program, choosing a language column per row, and holds
 * the two web addresses, which are set at run time. ConstSetWebAddresses fills their buffers
 * through SetAddress, and ConstGetTextEmbFor returns pointers straight into them, so a pointer
 * obtained earlier shows the text of a later set.
 */
#include "Game/Content/Const.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ConstLang.h"
#include "Game/Content/ConstTextRows.h"
#include "Services/CrashDialog/CrashDialogTexts.h"

namespace {

static_assert(TEXTEMB_CRASH_DIALOG_COUNT == ERROR_CRASH_DIALOG_TEXTS);
static_assert(sizeof(ConstText::ROWS) / sizeof(ConstText::ROWS[0]) == TEXTEMBS);

char s_webAddresses[2][CONST_WEB_ADDRESS_BYTES];

// A refused address leaves dst as it was, while null empties it; 255 characters are the most that
// fit beside the terminator.
bool SetAddress(char* dst, const char* address, const char* what) {
    if (!address) {
        dst[0] = 0;
        return true;
    }
    if (StrLen(address) >= CONST_WEB_ADDRESS_BYTES) {
        LogPrintf(LOG_ERROR, "Const: the %s address is too long", what);
        return false;
    }
    StrCopy(dst, address, CONST_WEB_ADDRESS_BYTES);
    return true;
}

}  // namespace

const char* ConstGetTextEmbFor(uint32_t textEmb, uint32_t codePageClass, uint32_t language) {
    ASSERT(textEmb < TEXTEMBS);
    // Ids 38 and 39 map to buffers 0 and 1, so the two ids must stay adjacent.
    if (textEmb == TEXTEMB_WEB_SITE || textEmb == TEXTEMB_SUPPORT_SITE)
        return s_webAddresses[textEmb - TEXTEMB_WEB_SITE];
    const ConstText::Row& row = ConstText::ROWS[textEmb];
    if (codePageClass == CONST_CODE_PAGE_WESTERN && language == CONST_LANGUAGE_FRENCH)
        return row.french;
    if (codePageClass == CONST_CODE_PAGE_WESTERN && language == CONST_LANGUAGE_GERMAN)
        return row.german;
    return row.english;
}

const char* ConstGetTextEmb(uint32_t textEmb) {
    return ConstGetTextEmbFor(textEmb, ConstGetCodePageClass(), ConstGetDefaultLanguage());
}

void ConstSetWebAddresses(const char* site, const char* support) {
    SetAddress(s_webAddresses[0], site, "web site");
    SetAddress(s_webAddresses[1], support, "support page");
}
