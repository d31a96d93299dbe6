#include "Game/Ui/Services/Language/Language.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextPacks.h"
#include "Game/Content/ConstLang.h"
#include "Game/Lang/Lang.h"
#include "Game/Lang/LangTable.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Services/File3/FileArchive.h"
#include "Services/Url/Url.h"

#include <cstring>

namespace {

uint32_t s_language[LANGUAGE_USES] = {LANGUAGE_NONE, LANGUAGE_NONE};
uint32_t s_alternate[LANGUAGE_USES] = {LANGUAGE_NONE, LANGUAGE_NONE};
uint32_t s_voiceMask = 0xF;

// The frame system's options: bit 0 keeps the text caches, bit 1 goes with
// the text-reload broadcast.
constexpr uint32_t FRAME_TEXT_REBUILD = 0;
constexpr uint32_t FRAME_TEXT_ALTERNATE = 2;
constexpr uint32_t FRAME_TEXT_ALTERNATE_FIRST = 3;

// The text packs of the local archive: manifest, voices and variants. The
// game's own file ids are not known; these are the ids this client's data
// keeps them under.
constexpr FileId LANGUAGE_TEXT_PACK_FILES[3] = {16, 17, 18};
constexpr uint32_t LANGUAGE_TEXT_MASK = 0x1F;

bool Validate(uint32_t language, const char* text) {
    if (language < LANGUAGE_TEXT_LANGUAGES)
        return true;
    ASSERTMSG(false, text);
    LogPrintf(LOG_ERROR, "Language: %s (%u)", text, language);
    return false;
}

bool ValidateUse(uint32_t use) {
    if (use < LANGUAGE_USES)
        return true;
    ASSERTMSG(false, "(unsigned)use < LANGUAGE_USES");
    LogPrintf(LOG_ERROR, "Language: (unsigned)use < LANGUAGE_USES (%u)", use);
    return false;
}

bool AudioAvailable(uint32_t language) {
    return LangIsValidLanguage(language) && ((s_voiceMask >> language) & 1);
}

void SpreadText(uint32_t language) {
    // The preference takes languages 0 to 3 only (another is an error
    // there); a fifth text language is used for the session only.
    if (LangIsValidLanguage(language))
        PrefSetValue(PREF_VALUE_LANGUAGE, language);
    TextSetLanguage(language);
    GcApiSetLanguage(language);
    UrlSetLanguage(static_cast<int32_t>(language));
    MissionSendRequest76(language);  // the mission server's text language
    FrameSetLanguage(static_cast<int32_t>(language), FRAME_TEXT_REBUILD);
}

void SpreadAudio(uint32_t language) {
    MissionSendRequest77(language);  // and its audio language
    PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, language);
    Audio::AudioEngineSetVoiceLanguage(static_cast<int>(language));
    if (Cinema::IContext* cinema = CinemaContext())
        cinema->SetLanguage(language);
}

// The locale's language when available for text, else 0.
uint32_t LocaleTextLanguage() {
    const uint32_t locale = ConstGetDefaultLanguage();
    return LanguageIsAvailable(locale, LANGUAGE_USE_TEXT, nullptr) ? locale : 0;
}

int DefaultOpen(const char* address) {
    return UrlOpenText(address);
}
UiOpenUrlFn s_open = DefaultOpen;

bool IsWebAddress(const char* address) {
    if (!address || !(!std::strncmp(address, "http://", 7) || !std::strncmp(address, "https://", 8)))
        return false;
    for (const char* p = address; *p; ++p) {
        if (static_cast<unsigned char>(*p) <= 0x20 || *p == 0x7F)
            return false;
    }
    return true;
}

void MinimiseGame() {
    if (GrDeviceIsAvailable())
        GrMinimizeWindow();
}

}  // namespace

uint32_t LanguageGet(uint32_t use) {
    if (!ValidateUse(use))
        return LANGUAGE_NONE;
    return s_language[use];
}

int LanguageIsAvailable(uint32_t language, uint32_t use, uint32_t* error) {
    bool available = false;
    if (use == LANGUAGE_USE_TEXT)
        available = language < LANGUAGE_TEXT_LANGUAGES;
    else if (use == LANGUAGE_USE_VOICE)
        available = AudioAvailable(language);
    if (error)
        *error = available ? 0 : LANGUAGE_ERROR_INVALID;
    return available ? 1 : 0;
}

int LanguageTrySet(uint32_t language, uint32_t use, uint32_t* error) {
    if (!LanguageIsAvailable(language, use, error))
        return 0;
    LanguageSet(language, use);
    return 1;
}

void LanguageSet(uint32_t language, uint32_t use) {
    if (!Validate(language, "ValidateLanguage(language)") || !ValidateUse(use))
        return;
    if (language == s_language[use])
        return;
    s_language[use] = language;
    s_alternate[use] = LANGUAGE_NONE;
    if (use == LANGUAGE_USE_TEXT)
        SpreadText(language);
    else
        SpreadAudio(language);
}

void LanguageToggleAlternate() {
    const uint32_t locale = LocaleTextLanguage();
    if (!Validate(locale, "ValidateLanguage(alternateLanguage)"))
        return;
    const uint32_t shown = s_alternate[0] != LANGUAGE_NONE ? s_alternate[0] : s_language[0];
    const uint32_t target = shown != 0 ? 0 : locale;
    if (target == shown || !LanguageIsAvailable(target, LANGUAGE_USE_TEXT, nullptr))
        return;
    s_alternate[0] = target;
    TextSetLanguage(target);
    FrameSetLanguage(static_cast<int32_t>(target), target != 0 ? FRAME_TEXT_ALTERNATE : FRAME_TEXT_ALTERNATE_FIRST);
}

void LanguageSelectDefaults() {
    const uint32_t text = LocaleTextLanguage();
    if (!Validate(text, "ValidateLanguage(language)"))
        return;
    if (text != s_language[0]) {
        s_language[0] = text;
        s_alternate[0] = LANGUAGE_NONE;
        SpreadText(text);
    }
    // The audio language: the text language when valid, else the locale's.
    const uint32_t audio = LangValidateLanguage(s_language[0]);
    if (audio != s_language[1]) {
        s_language[1] = audio;
        s_alternate[1] = LANGUAGE_NONE;
        SpreadAudio(audio);
    }
}

void LanguageInit() {
    // The packs are files of the local archive (the text layer asks for no
    // downloads); without one, texts stay empty.
    static bool s_packsLoaded;
    if (s_packsLoaded || !FileGetDefaultArchive())
        return;
    wchar paths[3][FILE_ID_PATH_CHARS];
    for (uint32_t i = 0; i < 3; ++i) {
        if (!FileMakeIdPath(LANGUAGE_TEXT_PACK_FILES[i], paths[i]))
            return;
    }
    // A missing or damaged pack is logged by the text layer: texts stay empty.
    s_packsLoaded = TextLoadPacks(paths[0], paths[1], paths[2], LANGUAGE_TEXT_MASK);
}

uint32_t UiDemoLanguageFromWord(const wchar* word) {
    if (!word || !*word)
        return 0;
    if (!StrCmpI(word, u"german"))
        return 3;
    if (!StrCmpI(word, u"french"))
        return 2;
    if (!StrCmpI(word, u"korean"))
        return 1;
    return 0;
}

uint32_t UiGetDemoLanguage() {
    static const uint32_t s_demo = UiDemoLanguageFromWord(ParamGetString(PARAM_STRING_DEMO_LANG));
    return s_demo;
}

void LanguageSetVoiceMask(uint32_t mask) {
    s_voiceMask = mask;
}

void LanguageResetForTest() {
    for (uint32_t use = 0; use < LANGUAGE_USES; ++use)
        s_language[use] = s_alternate[use] = LANGUAGE_NONE;
    s_voiceMask = 0xF;
}

int UiOpenWebLink(uint32_t linkId) {
    MinimiseGame();
    return UrlOpen(linkId);
}

int UiOpenUrl(const char* address) {
    // Only web addresses go to the browser: no files, no other schemes, no
    // spaces or control characters.
    if (!IsWebAddress(address)) {
        LogPrintf(LOG_ERROR, "Ui: refused to open an address that is not a plain http or https address");
        return 0;
    }
    MinimiseGame();
    return s_open(address);
}

void UiSetOpenUrlHandler(UiOpenUrlFn handler) {
    s_open = handler ? handler : DefaultOpen;
}
