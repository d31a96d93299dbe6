#include "Engine/Install/InStr.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

namespace {

const char* s_installStrings[INSTALL_STRING_COUNT];
wchar s_localizedGameName[INSTALL_GAME_NAME_CHARS];

}  // namespace

void IInStrInit(const char* const* texts) {
    ASSERTMSG(texts, "texts");
    for (uint32_t i = 0; i < INSTALL_STRING_COUNT; ++i)
        s_installStrings[i] = texts[i];
    StrCopyFromAscii(s_localizedGameName, s_installStrings[0] ? s_installStrings[0] : "",
                     arrsize(s_localizedGameName));
    StrAppend(s_localizedGameName, u" VlmDemo", arrsize(s_localizedGameName));
}

const char* IInStrGet(uint32_t index) {
    ASSERTMSG(index < arrsize(s_installStrings), "index < arrsize(s_installStrings)");
    return s_installStrings[index];
}

const wchar* IInStrGetLocalizedGameName() {
    return s_localizedGameName;
}

void IInStrSetDlgTexts(IInStrDlgTexts* dialog, uint32_t count, const uint32_t* ids, const uint32_t* indexes) {
    ASSERTMSG(dialog, "dialog");
    for (uint32_t i = 0; i < count; ++i) {
        const char* text = IInStrGet(indexes[i]);
        dialog->SetControlText(ids[i], text ? text : "");
    }
}
