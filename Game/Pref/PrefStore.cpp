/*
 * Keeps the current preferences in one static store, beside constant tables that say where each
 * one is saved, how it is limited and what its default is. The public setters pass through the
 * Internal setters with markDirty set, which drop unchanged input, write the store and ask
 * PrefContext for a delayed save of that location. Loading from a file and nearly all defaults
 * pass false instead, so they cause no save. Changes to flags, values and windows also go out as
 * frame messages and to registered observers. PrefInit must run before the getters return stored
 * data.
 */
#include "Game/Pref/Pref.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/Gr.h"
#include "Game/Content/ConstLang.h"
#include "Game/Lang/Lang.h"
#include "Game/Param/Param.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefInternal.h"
#include "Services/TagList/TagList.h"

#include <cmath>
#include <cstring>

// PrefSetKeysInternal copies the default bindings and hands its table to the frame code, both with
// PREF_KEYS entries, so the three sizes must agree.
static_assert(PREF_KEYS == FRAME_KEY_BINDINGS && PREF_KEYS == CONST_KEY_BINDINGS, "key table sizes");

// Empty bodies, so an event that an observer does not handle has no effect.
void IPrefNotify::PrefFlagChanged(uint32_t, uint32_t) {}
void IPrefNotify::PrefValueChanged(uint32_t, uint32_t) {}
void IPrefNotify::PrefWindowChanged(uint32_t, const PrefWindow&) {}
void IPrefNotify::PrefLoad(uint32_t, NPackFile::CPackFile*) {}
void IPrefNotify::PrefSave(uint32_t, NPackFile::CPackFile*) {}
void IPrefNotify::PrefSaved(const void*, uint32_t) {}

namespace {

constexpr uint32_t A = PREF_LOCATION_ACCOUNT;
constexpr uint32_t C = PREF_LOCATION_CHARACTER;
constexpr uint32_t L = PREF_LOCATION_LOCAL;
// As a maximum this switches the upper check off, since no uint32_t is greater.
constexpr uint32_t NO_MAX = 0xFFFFFFFFu;
constexpr uint32_t MINUS_ONE = 0xFFFFFFFFu;

// The row position is the pref number used by callers and by the default lists below, so rows must
// not be moved. The number inside a row is a separate one: CharSelectShowMedals is pref 9 but
// carries 10. The last column is the default value.
const PrefFlagInfo s_flagInfo[PREF_FLAGS] = {
    {u"AgentMonitorFloatersAreHiddenIfUnimportant", 0, L, 1},
    {u"AgentMonitorFloatersAreShownVer2", 1, L, 0},
    {u"AgentMonitorFloatersDefaultToOpen", 2, L, 1},
    {u"AutoLootContainers", 3, A, 0},
    {u"AutoTargetOnSkillUse", 4, A, 1},
    {u"CameraDueling", 5, L, 0},
    {u"CameraFirstPerson", 6, L, 0},
    {u"CameraShake", 7, L, 1},
    {u"CancelAutoAttackOnTargetChange", 8, A, 1},
    {u"CharSelectShowMedals", 10, A, 0},
    {u"CharacterCollidersOverlayIsShown", 9, L, 0},
    {u"CollisionGeometryOverlayIsShown", 11, L, 0},
    {u"CompassRotation", 12, A, 1},
    {u"CompositeHighRes", 14, L, 0},
    {u"DoubleClickToInteract", 16, A, 1},
    {u"DoubleTapToEvade", 17, A, 1},
    {u"GadgetRegionOverlayIsShown", 18, L, 0},
    {u"", 19, A, 0},
    {u"GamepadRumble", 20, L, 1},
    {u"GamepadUiShown", 21, L, 0},
    {u"LanguageAudioMatchText", 22, L, 1},
    {u"MapSectorOutlinesAreShown", 23, L, 0},
    {u"", 24, A, 0},
    {u"", 25, A, 0},
    {u"", 26, A, 1},
    {u"EmailAddress", 27, L, 0},
    {u"Password", 28, L, 0},
    {u"Windowed", 29, L, 0},
    {u"ShowFps", 31, L, 0},
    {u"ShowRecharge", 32, L, 0},
    {u"ShowSelectionEffects", 33, L, 1},
    {u"SimplePartyUi", 34, A, 0},
    {u"SmartCast", 35, A, 0},
    {u"SoundEax", 36, L, 0},
    {u"SoundGlobalFocus", 37, L, 0},
    {u"SoundHardware3d", 38, L, 0},
    {u"", 39, A, 0},
    {u"", 41, A, 1},
    {u"", 40, A, 0},
    {u"", 42, A, 0},
    {u"VendorDialogAlphaSort", 43, L, 0},
    {u"VerticalSync", 44, L, 0},
    {u"VisualizeEffectBones", 45, L, 0},
    {u"", 47, A, 0},
    {u"WindowedFullscreen", 46, L, 0},
};

constexpr uint32_t CL = PREF_VALUE_INFO_CLIENT;
constexpr uint32_t RANGE = PREF_CLAMP_RANGE;
constexpr uint32_t NONE = PREF_CLAMP_NONE;
constexpr uint32_t LANG = PREF_CLAMP_LANGUAGE;

// The row position is again the pref number and can differ from the key in the third column:
// CraftingDialogTab is pref 7 with key 8. The two numbers after the clamp kind are the minimum and
// maximum, which only RANGE rows use. The last column says whether the value is translated for the
// file.
const PrefValueInfo s_valueInfo[PREF_VALUES] = {
    {u"AccountDialogLastTab", 0, 0, L, NONE, 0, 0, 0},
    {u"AccountDialogStorageTab", 0, 1, L, NONE, 0, 0, 0},
    {u"AntiAlias", 0, 2, L, NONE, 0, 0, 0},
    {u"ArrowTimeFadeMilliseconds", 0, 3, L, RANGE, 1, NO_MAX, 0},
    {u"ArrowTimeTimescalePerMille", 0, 4, L, RANGE, 1, 100000, 0},
    {u"BagState", 0, 5, C, NONE, 0, 0, 0},
    {u"CameraDistance", 0, 6, L, NONE, 0, 0, 0},
    {u"CraftingDialogTab", 0, 8, L, NONE, 0, 0, 0},
    {u"CompassZoom", 0, 7, L, NONE, 0, 0, 0},
    {u"DepthEffect", 0, 9, L, NONE, 0, 0, 0},
    {u"", 0, 10, C, NONE, 0, 0, 0},
    {u"", 0, 11, C, NONE, 0, 0, 0},
    {u"", 0, 12, C, NONE, 0, 0, 0},
    {u"", 0, 13, C, NONE, 0, 0, 0},
    {u"FloaterScale", CL, 14, L, RANGE, 0, 100, 0},
    {u"FullscreenGamma", 0, 15, L, RANGE, 0, 0x38000, 0},
    {u"GamepadConfig", 0, 16, A, NONE, 0, 0, 1},
    {u"GraphicsPreset", 0, 17, L, NONE, 0, 0, 0},
    {u"GuildDialogLastTab", 0, 18, L, NONE, 0, 0, 0},
    {u"GuildRosterFilter", 0, 19, L, NONE, 0, 0, 0},
    {u"GuildRosterSortColumn", 0, 20, L, NONE, 0, 0, 0},
    {u"HeroDialogCraftingType", 0, 21, L, NONE, 0, 0, 0},
    {u"HeroDialogLastSkillsTab", 0, 22, L, NONE, 0, 0, 0},
    {u"HeroDialogLastTab", 0, 23, L, NONE, 0, 0, 0},
    {u"Language", CL, 24, L, LANG, 0, 3, 0},
    {u"LanguageAudio", CL, 25, L, LANG, 0, 3, 0},
    {u"LastDevice", CL, 26, L, RANGE, 0, 65535, 0},
    {u"PartyDialogLastTab", 0, 27, L, NONE, 0, 0, 0},
    {u"PropQuality", 0, 28, L, NONE, 0, 0, 0},
    {u"QualityAssuranceBrowsers", 0, 29, L, NONE, 0, 0, 0},
    {u"QualityMode", 0, 30, L, NONE, 0, 0, 0},
    {u"RaycastOverlayFarDistance", 0, 31, L, NONE, 0, 0, 0},
    {u"RaycastOverlayFarRayCountX", 0, 32, L, RANGE, 1, NO_MAX, 0},
    {u"Refresh", 0, 33, L, NONE, 0, 0, 0},
    {u"ScreenSizeX", 0, 34, L, RANGE, 640, NO_MAX, 0},
    {u"ScreenSizeY", 0, 35, L, RANGE, 480, NO_MAX, 0},
    {u"SoundQuality", CL, 36, L, RANGE, 0, 4, 0},
    {u"SoundVoipDuck", CL, 37, L, RANGE, 0, 100, 0},
    {u"Territory", 0, 38, L, RANGE, 1, 7, 0},
    {u"TextureLod", 0, 39, L, RANGE, 0, 2, 0},
    {u"VendorBagState", 0, 40, C, NONE, 0, 0, 0},
    {u"VolEnvironment", CL, 43, L, RANGE, 0, 100, 0},
    {u"VolDialog", CL, 41, L, RANGE, 0, 100, 0},
    {u"VolEffect", CL, 42, L, RANGE, 0, 100, 0},
    {u"VolMaster", CL, 44, L, NONE, 0, 0, 0},
    {u"VolMusic", CL, 45, L, RANGE, 0, 100, 0},
    {u"VolUi", CL, 46, L, RANGE, 0, 100, 0},
    {u"WindowPosX", 0, 47, L, RANGE, 0, 2147483647u, 0},
    {u"WindowPosY", 0, 48, L, RANGE, 0, 2147483647u, 0},
    {u"WindowSizeX", 0, 49, L, RANGE, 20, NO_MAX, 0},
    {u"WindowSizeY", 0, 50, L, RANGE, 20, NO_MAX, 0},
};

// Option tables turn a stored index into the option's value. They matter where the two differ: in
// s_enumUiScale the value 0 has index 1, because index 0 stands for MINUS_ONE.
const uint32_t s_enum4[] = {0, 1, 2, 3};
const uint32_t s_enum3[] = {0, 1, 2};
const uint32_t s_enum5[] = {0, 1, 2, 3, 4};
const uint32_t s_enumUiScale[] = {MINUS_ONE, 0, 1, 2};
const uint32_t s_enum2[] = {0, 1};

// The count in each row must equal the length of the table named beside it, since the lookups
// trust it as their bound.
const PrefEnumInfo s_enumInfo[PREF_ENUMS] = {
    {u"MultiSample", 4, s_enum4, 1, L},
    {u"Reflections", 3, s_enum3, 2, L},
    {u"ShaderQuality", 4, s_enum4, 3, L},
    {u"ShadowQuality", 5, s_enum5, 4, L},
    {u"TerrainQuality", 3, s_enum3, 5, L},
    {u"UiScale", 4, s_enumUiScale, 6, L},
    {u"DecalQuality", 2, s_enum2, 0, L},
};

const PrefStringInfo s_stringInfo[PREF_STRINGS] = {
    {u"Email", 0, 0, L},
    {u"LongTermLoginSession", 0, 1, L},
    {u"QualityAssuranceMacros", 0, 2, L},
};

const PrefWindowInfo s_windowInfo[PREF_WINDOWS] = {
    {0, A, 0},
    {1, A, 0},
    {2, L, 0},
    {3, A, 0},
};

constexpr PrefWindow DEFAULT_WINDOW_0 = {0x13, 0.0f, 190.0f, 400.0f, 0.0f};
constexpr PrefWindow DEFAULT_WINDOW_3 = {0x12, 25.0f, 600.0f, 375.0f, 200.0f};

// GamepadConfig's mapping table: {stored value, mapped value}.
struct Mapping {
    uint32_t stored;
    uint32_t mapped;
};
const Mapping s_gamepadMapping[] = {{0, 0}};

// Plain data throughout, so PrefResetForTest can clear it with one MemSet. enums holds indexes
// into the option tables, not option values; values holds what PrefClampValue let through.
struct Store {
    uint32_t initialized;
    uint32_t flags[PREF_FLAGS];
    uint32_t values[PREF_VALUES];
    uint32_t enums[PREF_ENUMS];
    wchar strings[PREF_STRINGS][PREF_STRING_CHARS];
    PrefWindow windows[PREF_WINDOWS];
    uint32_t keys[PREF_KEYS];
};

Store s_store;
// Observers and mapped values; made on first use, never destroyed.
TTagList<IPrefNotify>* s_notify;
TDictionary<uint32_t, uint32_t>* s_mapped;

// Does not depend on s_store.initialized, so observers can be registered before PrefInit.
TTagList<IPrefNotify>& Notify() {
    if (!s_notify)
        s_notify = new TTagList<IPrefNotify>;
    return *s_notify;
}

TDictionary<uint32_t, uint32_t>& Mapped() {
    if (!s_mapped)
        s_mapped = new TDictionary<uint32_t, uint32_t>;
    return *s_mapped;
}

void MarkDirty(uint32_t location, uint32_t delayMs) {
    PrefContext()->SetDirty(location, delayMs);
}

// A stored value without a row asserts and is passed through unmapped.
uint32_t MapValue(uint32_t stored) {
    const Mapping* mapping = s_gamepadMapping;
    const Mapping* term = s_gamepadMapping + arrsize(s_gamepadMapping);
    while (mapping != term && mapping->stored != stored)
        ++mapping;
    ASSERTMSG(mapping != term, "mappingPtr != mappingTerm");
    return mapping != term ? mapping->mapped : stored;
}

// The first matching row wins. An unknown number can come from a file, so it does not assert but
// falls back to the first row's stored value.
uint32_t ReverseMapValue(uint32_t mapped) {
    for (const Mapping& mapping : s_gamepadMapping) {
        if (mapping.mapped == mapped)
            return mapping.stored;
    }
    return s_gamepadMapping[0].stored;
}

// The message data lives on this stack frame, so a receiver must copy what it wants to keep.
void BroadcastValue(uint32_t msgId, uint32_t pref, uint32_t value) {
    const PrefMsgValue param = {pref, value};
    FrameBroadcastMsg(msgId, &param, nullptr);
}

// Writes the store directly, so no message, observer call or save results. PrefInit and
// PrefResetAccount call it before ApplyAccountDefaults, which then fills windows 0 and 3. Run the
// other way round, it would erase those defaults.
void ResetWindows() {
    for (uint32_t i = 0; i < PREF_WINDOWS; ++i) {
        s_store.windows[i] = {};
        s_store.windows[i].flags = (s_windowInfo[i].infoFlags & 1) ? 1u : 0u;
    }
}

void ApplyAccountDefaults() {
    // The numbers are row positions in s_flagInfo: 3 is AutoLootContainers and 12 is
    // CompassRotation. A flag that already has its default is skipped by the setter and sends no
    // message.
    for (uint32_t pref : {3u, 4u, 8u, 17u, 22u, 23u, 14u, 15u, 24u, 32u, 43u, 12u})
        PrefSetFlagInternal(pref, s_flagInfo[pref].defaultValue, false);
    // ResetWindows has left the flags at 0 or 1, so these defaults always count as a change and
    // are broadcast.
    PrefSetWindowInternal(3, DEFAULT_WINDOW_3, false);
    PrefSetWindowInternal(0, DEFAULT_WINDOW_0, false);
    // Rows of s_valueInfo this time: four character values and GamepadConfig.
    for (uint32_t pref : {10u, 11u, 12u, 13u, 16u})
        PrefSetValueInternal(pref, 0, false);
    for (uint32_t pref : {31u, 37u, 38u, 36u, 39u})
        PrefSetFlagInternal(pref, s_flagInfo[pref].defaultValue, false);
    PrefSetKeysInternal(PREF_KEYS, ConstKeyGetDefaultBindings(), false);
}

void ApplyLocalDefaults() {
    const uint32_t language = ConstGetDefaultLanguage();
    // Value defaults go through the Internal setter, which sends no change message. Code that
    // caches a value must read it again after PrefInit.
    PrefSetValueInternal(PREF_VALUE_LANGUAGE, language, false);
    PrefSetValueInternal(PREF_VALUE_LANGUAGE_AUDIO, language, false);
    PrefSetFlagInternal(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1, false);

    PrefGraphicsSettings settings = {};
    // The 0 asks for a recommendation from the adapter query instead of the current device's
    // metrics.
    PrefRecommendGraphics(0, &settings);
    PrefSetEnumInternal(PREF_ENUM_REFLECTIONS, settings.reflections, false);
    PrefSetEnumInternal(PREF_ENUM_TERRAIN_QUALITY, settings.terrainQuality, false);
    PrefSetEnumInternal(PREF_ENUM_SHADER_QUALITY, settings.shaderQuality, false);
    PrefSetEnumInternal(PREF_ENUM_SHADOW_QUALITY, settings.shadowQuality, false);
    PrefSetFlagInternal(PREF_FLAG_COMPOSITE_HIGH_RES, settings.compositeHighRes, false);
    PrefSetValueInternal(PREF_VALUE_ANTI_ALIAS, settings.antiAlias ? 1 : 0, false);
    PrefSetValueInternal(PREF_VALUE_TEXTURE_LOD, settings.textureLod, false);
    PrefSetValueInternal(PREF_VALUE_DEPTH_EFFECT, settings.depthEffect, false);

    PrefSetValueInternal(PREF_VALUE_FULLSCREEN_GAMMA, 0, false);
    PrefSetEnumInternal(PREF_ENUM_MULTI_SAMPLE, 0, false);
    // This comes after the recommended settings and the later write wins, so shader quality ends
    // at 3 whatever was recommended.
    PrefSetEnumInternal(PREF_ENUM_SHADER_QUALITY, 3, false);
    // The argument is an option value, not an index: 0 is found at index 1 of s_enumUiScale, so 1
    // is what gets stored.
    PrefSetEnumInternal(PREF_ENUM_UI_SCALE, 0, false);
    PrefSetEnumInternal(PREF_ENUM_DECAL_QUALITY, 0, false);
    // Goes through the public setter, unlike its neighbours. It therefore broadcasts even when
    // nothing changes, marks the location dirty when something does, and needs s_store.initialized
    // to be set already.
    PrefSetValue(PREF_VALUE_PROP_QUALITY, 0);
    for (uint32_t pref : {0u, 1u, 2u, 10u, 11u, 13u, 16u, 21u, 28u, 30u, 42u})
        PrefSetFlagInternal(pref, s_flagInfo[pref].defaultValue, false);
    struct ValueDefault {
        uint32_t pref;
        uint32_t value;
    };
    // Pairs of row position in s_valueInfo and default: {3, 500} sets ArrowTimeFadeMilliseconds to
    // 500. The values still pass through PrefClampValue, so a default outside its row's range
    // would be replaced by the minimum.
    const ValueDefault values1[] = {{3, 500}, {4, 100}, {31, 3000}, {32, 40}};
    for (const ValueDefault& entry : values1)
        PrefSetValueInternal(entry.pref, entry.value, false);
    PrefSetFlagInternal(PREF_FLAG_WINDOWED, 0, false);
    PrefSetFlagInternal(PREF_FLAG_WINDOWED_FULLSCREEN, 0, false);
    // Screen and window both start at 1024 by 768 with the window at 0, 0. The volumes start at
    // 100, FloaterScale at 50 and SoundQuality at 2.
    const ValueDefault values2[] = {{33, 0},   {34, 1024}, {35, 768}, {47, 0},   {48, 0},   {49, 1024},
                                    {50, 768}, {44, 100},  {41, 100}, {43, 100}, {45, 100}, {42, 100},
                                    {46, 100}, {14, 50},   {36, 2},   {37, 100}};
    for (const ValueDefault& entry : values2)
        PrefSetValueInternal(entry.pref, entry.value, false);
    for (uint32_t pref : {33u, 34u, 35u, 19u, 18u, 5u, 6u, 7u, 29u})
        PrefSetFlagInternal(pref, s_flagInfo[pref].defaultValue, false);
    // GuildRosterFilter, row 19, is the exception here and starts with all bits set.
    const ValueDefault values3[] = {{6, 0},  {27, 0}, {22, 0}, {23, 0},         {0, 0},
                                    {1, 0},  {18, 0}, {21, 0}, {19, MINUS_ONE}, {20, 0}};
    for (const ValueDefault& entry : values3)
        PrefSetValueInternal(entry.pref, entry.value, false);
    PrefSetFlagInternal(PREF_FLAG_VENDOR_DIALOG_ALPHA_SORT, 0, false);
    PrefSetValueInternal(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS, 0, false);
}

void SetBagStates() {
    // Bag states belong to the character location and start with all bits set, where the other
    // character values start at 0.
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, MINUS_ONE, false);
    PrefSetValueInternal(PREF_VALUE_VENDOR_BAG_STATE, MINUS_ONE, false);
}

// Gives the nearest bound, unlike PrefClampValue, which gives the minimum on both sides. It is
// signed because PrefRecommendGraphics can take a level below zero.
int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

}  // namespace

//============================================================================
// Info tables
//============================================================================

const PrefFlagInfo& PrefGetFlagInfo(uint32_t pref) {
    // A reference must be returned in every case, so a bad number asserts and then yields row 0.
    // The other info getters do the same.
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    return s_flagInfo[pref < PREF_FLAGS ? pref : 0];
}

const PrefValueInfo& PrefGetValueInfo(uint32_t pref) {
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    return s_valueInfo[pref < PREF_VALUES ? pref : 0];
}

const PrefEnumInfo& PrefGetEnumInfo(uint32_t pref) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    return s_enumInfo[pref < PREF_ENUMS ? pref : 0];
}

const PrefStringInfo& PrefGetStringInfo(uint32_t pref) {
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    return s_stringInfo[pref < PREF_STRINGS ? pref : 0];
}

const PrefWindowInfo& PrefGetWindowInfo(uint32_t pref) {
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    return s_windowInfo[pref < PREF_WINDOWS ? pref : 0];
}

//============================================================================
// Getters
//============================================================================

uint32_t PrefGetFlag(uint32_t pref) {
    // Before PrefInit, or for a bad number, the getters that check this return 0 or null and never
    // touch the store.
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    if (!s_store.initialized || pref >= PREF_FLAGS)
        return 0;
    return s_store.flags[pref];
}

uint32_t PrefGetValue(uint32_t pref) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    if (!s_store.initialized || pref >= PREF_VALUES)
        return 0;
    return s_store.values[pref];
}

uint32_t PrefGetEnum(uint32_t pref) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    if (!s_store.initialized || pref >= PREF_ENUMS)
        return 0;
    const PrefEnumInfo& info = s_enumInfo[pref];
    // The store holds an index, so it is translated here. An index beyond the table gives the
    // first option.
    const uint32_t index = s_store.enums[pref];
    return index < info.tableCount ? info.table[index] : info.table[0];
}

uint32_t PrefGetEnumIndex(uint32_t pref) {
    // Gives the raw index without asking for PrefInit. For UiScale an index of 1 means the option
    // value 0.
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    return pref < PREF_ENUMS ? s_store.enums[pref] : 0;
}

const wchar* PrefGetString(uint32_t pref) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    if (!s_store.initialized || pref >= PREF_STRINGS)
        return nullptr;
    // This points into the store itself, so a later PrefSetString changes the text under the
    // caller. Copy it if it must last.
    return s_store.strings[pref];
}

void PrefGetWindow(uint32_t pref, PrefWindow* window) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    ASSERTMSG(window, "window");
    // On failure the caller's window is left as it was, so it should hold something sensible
    // beforehand.
    if (!s_store.initialized || pref >= PREF_WINDOWS || !window)
        return;
    *window = s_store.windows[pref];
}

const uint32_t* PrefGetKeys() {
    ASSERTMSG(s_store.initialized, "s_initialized");
    if (!s_store.initialized)
        return nullptr;
    // The live table of PREF_KEYS entries, not a copy; it changes with the next PrefSetKeys.
    return s_store.keys;
}

//============================================================================
// Internal setters
//============================================================================

void PrefSetFlagInternal(uint32_t pref, uint32_t value, bool markDirty) {
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    if (pref >= PREF_FLAGS)
        return;
    // Only zero against nonzero counts. Setting 2 over a stored 1 is no change and leaves the 1,
    // while 2 over 0 is stored as 2.
    if ((s_store.flags[pref] != 0) == (value != 0))
        return;
    // The store is written before anyone is told, so a receiver that calls PrefGetFlag sees the
    // new value.
    s_store.flags[pref] = value;
    if (markDirty)
        MarkDirty(s_flagInfo[pref].location, PREF_SAVE_DELAY_MS);
    BroadcastValue(PREF_MSG_FLAG_CHANGED, pref, value);
    Notify().Notify2(&IPrefNotify::PrefFlagChanged, pref, value);
}

uint32_t PrefClampValue(uint32_t pref, uint32_t value) {
    // With a range of 0 to 100, 150 becomes 0 and not 100. For WindowPosX a negative position
    // arrives as a huge unsigned number, is above 2147483647 and becomes 0.
    const PrefValueInfo& info = PrefGetValueInfo(pref);
    switch (info.clamp) {
        case PREF_CLAMP_RANGE:
            // Above the maximum also gives the minimum.
            return value < info.minValue || value > info.maxValue ? info.minValue : value;
        case PREF_CLAMP_LANGUAGE:
            // The audio language is checked by the language code, the text language against the
            // fixed limit 3 here. Neither reads the table's minimum and maximum, so editing those
            // columns has no effect.
            if (pref == PREF_VALUE_LANGUAGE_AUDIO)
                return LangIsValidLanguage(value) ? value : ConstGetDefaultLanguage();
            return value <= 3 ? value : ConstGetDefaultLanguage();
        default:
            return value;
    }
}

void PrefSetValueInternal(uint32_t pref, uint32_t value, bool markDirty) {
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    if (pref >= PREF_VALUES)
        return;
    const PrefValueInfo& info = s_valueInfo[pref];
    // Clamping comes before the comparison, so a bad value that clamps to the stored one is no
    // change. This setter sends no message; PrefSetValue does that for its callers.
    value = PrefClampValue(pref, value);
    if (value == s_store.values[pref])
        return;
    s_store.values[pref] = value;
    // Mapped() holds an entry only while the mapped form differs from the stored one. The removal
    // matters, since an entry left from an earlier value would otherwise be written to the file by
    // PrefGetValueForFile.
    if (info.hasMapping) {
        const uint32_t mapped = MapValue(value);
        if (mapped != value)
            Mapped().Set(info.key, mapped);
        else
            Mapped().Remove(info.key);
    }
    if (markDirty)
        MarkDirty(info.location, PREF_SAVE_DELAY_MS);
}

void PrefSetEnumIndexInternal(uint32_t pref, uint32_t index, bool markDirty) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    if (pref >= PREF_ENUMS)
        return;
    const PrefEnumInfo& info = s_enumInfo[pref];
    // A bad index is refused and the old option stays, whereas an unknown option value in
    // PrefSetEnumInternal selects index 0.
    if (index >= info.tableCount) {
        LogPrintf(LOG_ERROR, "Pref: option index out of range (pref: %u, index: %u)", pref, index);
        return;
    }
    if (index == s_store.enums[pref])
        return;
    s_store.enums[pref] = index;
    if (markDirty)
        MarkDirty(info.location, PREF_SAVE_DELAY_MS);
}

void PrefSetEnumInternal(uint32_t pref, uint32_t value, bool markDirty) {
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    if (pref >= PREF_ENUMS)
        return;
    const PrefEnumInfo& info = s_enumInfo[pref];
    ASSERTMSG(info.tableCount, "tableCount");
    // Stays 0 when no option matches: 7 for ShadowQuality selects its first option, 0, and 5 for
    // UiScale selects MINUS_ONE.
    uint32_t index = 0;
    for (uint32_t i = 0; i < info.tableCount; ++i) {
        if (info.table[i] == value) {
            index = i;
            break;
        }
    }
    PrefSetEnumIndexInternal(pref, index, markDirty);
}

void PrefSetStringInternal(uint32_t pref, const wchar* text, bool markDirty) {
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    ASSERTMSG(text, "string");
    // A null text is ignored; to clear a preference, pass an empty string.
    if (pref >= PREF_STRINGS || !text)
        return;
    const PrefStringInfo& info = s_stringInfo[pref];
    wchar* slot = s_store.strings[pref];
    // Compared as stored: at most the first 255 characters count.
    const uint32_t limit = PREF_STRING_CHARS - 1;
    const bool same = (info.infoFlags & 1) ? StrCmp(slot, text, limit) == 0 : StrCmpI(slot, text, limit) == 0;
    if (same)
        return;
    StrCopy(slot, text, PREF_STRING_CHARS);
    if (markDirty)
        MarkDirty(info.location, PREF_SAVE_DELAY_MS);
}

int32_t PrefRoundCoord(float coord) {
    // NaN is the one value that differs from itself. It has to be caught first, because it would
    // pass both range checks below and has no integer form.
    if (!(coord == coord))
        return 0;
    // 2147483520 is the largest float below 2^31. Stopping here and at its negative keeps the cast
    // within int32_t.
    if (coord >= 2147483520.0f)
        return INT32_MAX;
    if (coord <= -2147483520.0f)
        return INT32_MIN;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(lroundf(coord));
}

bool PrefWindowEqual(const PrefWindow& a, const PrefWindow& b) {
    // Edges are compared in whole units, so 400.2 and 400.4 are equal while 400.4 and 400.6 are
    // not. Flags must match exactly.
    return a.flags == b.flags && PrefRoundCoord(a.left) == PrefRoundCoord(b.left) &&
           PrefRoundCoord(a.top) == PrefRoundCoord(b.top) && PrefRoundCoord(a.right) == PrefRoundCoord(b.right) &&
           PrefRoundCoord(a.bottom) == PrefRoundCoord(b.bottom);
}

void PrefSetWindowInternal(uint32_t pref, const PrefWindow& window, bool markDirty) {
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    if (pref >= PREF_WINDOWS)
        return;
    // A move that changes no rounded edge is dropped entirely, and the old fractions stay in the
    // store.
    if (PrefWindowEqual(window, s_store.windows[pref]))
        return;
    s_store.windows[pref] = window;
    if (markDirty)
        MarkDirty(s_windowInfo[pref].location, PREF_WINDOW_SAVE_DELAY_MS);
    // The message and the observer call both refer to the window in the store, not to the caller's
    // argument. A receiver that sets the same window again changes what it is looking at.
    const PrefMsgWindow param = {pref, &s_store.windows[pref]};
    FrameBroadcastMsg(PREF_MSG_WINDOW_CHANGED, &param, nullptr);
    const PrefWindow& stored = s_store.windows[pref];
    Notify().Notify2(&IPrefNotify::PrefWindowChanged, pref, stored);
}

void PrefSetKeysInternal(uint32_t count, const uint32_t* keys, bool markDirty) {
    ASSERTMSG(count == PREF_KEYS, "count == KEYS");
    ASSERTMSG(keys, "keys");
    if (count != PREF_KEYS || !keys)
        return;
    // The table is compared and replaced as a whole; there is no way to set a single key here.
    if (memcmp(s_store.keys, keys, sizeof(s_store.keys)) == 0)
        return;
    MemCopy(s_store.keys, keys, sizeof(s_store.keys));
    // Keys have no info table, so their location is fixed to the account.
    if (markDirty)
        MarkDirty(PREF_LOCATION_ACCOUNT, PREF_SAVE_DELAY_MS);
    // Hands the stored copy to the frame code so that new bindings take effect along with the
    // change, for defaults as well as for user edits.
    FrameKeySetRemapTable(PREF_KEYS, s_store.keys);
}

uint32_t PrefGetValueForFile(uint32_t pref) {
    const PrefValueInfo& info = PrefGetValueInfo(pref);
    // Without an entry in Mapped() the stored value is its own file form, so the plain store value
    // below is right for it.
    if (info.hasMapping) {
        if (const uint32_t* mapped = Mapped().Find(info.key))
            return *mapped;
    }
    return s_store.values[pref < PREF_VALUES ? pref : 0];
}

void PrefSetValueFromFile(uint32_t pref, uint32_t fileValue) {
    const PrefValueInfo& info = PrefGetValueInfo(pref);
    // The number is translated back before it is clamped and stored. markDirty is false because
    // the file already holds this value.
    PrefSetValueInternal(pref, info.hasMapping ? ReverseMapValue(fileValue) : fileValue, false);
}

//============================================================================
// Public setters
//============================================================================

void PrefSetFlag(uint32_t pref, uint32_t value) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_FLAGS, "pref < PREF_FLAGS");
    PrefSetFlagInternal(pref, value, true);
}

void PrefSetValue(uint32_t pref, uint32_t value) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_VALUES, "pref < PREF_VALUES");
    if (pref >= PREF_VALUES)
        return;
    const PrefValueInfo& info = s_valueInfo[pref];
    // A client value without a clamp procedure (VolMaster) has no range to
    // check.
    if ((info.infoFlags & PREF_VALUE_INFO_CLIENT) && info.clamp != PREF_CLAMP_NONE) {
        // The check only reports. FloaterScale 150 is logged with the clamped value 0, and the
        // Internal setter then clamps it again for the store. Values without the client flag are
        // clamped without a log line: ArrowTimeFadeMilliseconds 0 becomes 1.
        const uint32_t clientValue = value;
        const uint32_t clampedValue = PrefClampValue(pref, value);
        if (clampedValue != clientValue) {
            LogPrintf(LOG_ERROR, "Pref: Client value out of range (pref: %u, value: %u, clamped: %u)", pref,
                      clientValue, clampedValue);
            ASSERTMSG(clampedValue == clientValue, "clampedValue == clientValue");
        }
    }
    PrefSetValueInternal(pref, value, true);
    // Read back because clamping may have changed the value, so receivers get what was stored.
    // This is sent even when the value was already the same, unlike the flag and window messages.
    const uint32_t stored = s_store.values[pref];
    BroadcastValue(PREF_MSG_VALUE_CHANGED, pref, stored);
    Notify().Notify2(&IPrefNotify::PrefValueChanged, pref, stored);
}

void PrefSetEnum(uint32_t pref, uint32_t value) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_ENUMS, "pref < PREF_ENUMS");
    // Options have no change message, so a caller that needs one must arrange it itself.
    PrefSetEnumInternal(pref, value, true);
}

void PrefSetString(uint32_t pref, const wchar* text) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_STRINGS, "pref < PREF_STRINGS");
    PrefSetStringInternal(pref, text, true);
}

void PrefSetWindow(uint32_t pref, const PrefWindow& window) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    ASSERTMSG(pref < PREF_WINDOWS, "pref < PREF_WINDOWS");
    PrefSetWindowInternal(pref, window, true);
}

void PrefSetKeys(uint32_t count, const uint32_t* keys) {
    ASSERTMSG(s_store.initialized, "s_initialized");
    PrefSetKeysInternal(count, keys, true);
}

void PrefRegisterNotify(IPrefNotify* notify) {
    ASSERTMSG(notify, "notify");
    // The search keeps an observer from being entered twice, which would give it two calls for
    // each event.
    if (notify && !Notify().Find(notify).IsValid())
        Notify().InsertAfter(notify, nullptr);
}

void PrefUnregisterNotify(IPrefNotify* notify) {
    Notify().Remove(notify);
}

//============================================================================
// Defaults
//============================================================================

void PrefInit() {
    if (s_store.initialized)
        return;
    // Set before the defaults are applied, because ApplyLocalDefaults calls PrefSetValue, which
    // asserts it.
    s_store.initialized = 1;
    ResetWindows();
    ApplyAccountDefaults();
    SetBagStates();
    // With the demo flag the local defaults are skipped, and those preferences keep what the store
    // already holds, which is zero on a first run.
    if (!ParamGetFlag(PARAM_FLAG_DEMO))
        ApplyLocalDefaults();
    PrefSetFlagInternal(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 0, false);
}

void PrefReinit() {
    // Only the mark is cleared, not the store. The defaults are compared with the old values, so
    // flags are broadcast only where they change.
    s_store.initialized = 0;
    PrefInit();
}

void PrefResetAccount() {
    ASSERTMSG(s_store.initialized, "s_initialized");
    // The same steps as in PrefInit without the local defaults, so language, graphics and volume
    // settings survive an account reset.
    ResetWindows();
    ApplyAccountDefaults();
    SetBagStates();
}

void PrefRecommendGraphics(int fromCurrentDevice, PrefGraphicsSettings* settings) {
    ASSERTMSG(settings, "settings");
    if (!settings)
        return;
    // These levels stay at 1 when no current device is asked, and then only the memory size varies
    // the result. For 300 MB that gives reflections 0, shadows 1, terrain 1, shader 2 and texture
    // 1, with antialiasing and composites off.
    uint32_t levelA = 1;
    uint32_t levelB = 1;
    uint64_t memoryBytes = 0;
    if (fromCurrentDevice) {
        levelA = GrGetMetric(23);
        levelB = GrGetMetric(24);
        memoryBytes = GrGetMetric(27);
    } else {
        uint32_t value = 0;
        GrQueryAdapter(0, 0, 0, nullptr, &value, &memoryBytes);
    }
    // Adding half a MiB before the shift rounds to the nearest one, so 255.5 MiB counts as 256 and
    // avoids the lowest memory step.
    const uint64_t memoryMb = (memoryBytes + 0x80000) >> 20;

    int32_t shader = 3, depth = 2, texture = 0, antiAlias = 0, composites = 0;
    int32_t reflections, shadow, terrain;
    // levelB sets the starting point for reflections, shadows and terrain; levelA and memory then
    // adjust it. The steps may leave the valid range, which is corrected only at the end.
    if (levelB == 0) {
        reflections = 0, shadow = 0, terrain = 0;
    } else if (levelB == 1) {
        reflections = 1, shadow = 2, terrain = 1;
    } else {
        reflections = 2, shadow = 4, terrain = 2;
    }
    if (levelA == 0) {
        reflections -= 2;
        shadow -= 2;
        shader = 1;
        texture = 1;
        depth = 0;
    } else if (levelA == 1) {
        reflections -= 1;
        shadow -= 1;
        shader = 2;
    } else {
        antiAlias = 1;
        composites = 1;
    }
    // With little memory shadows always end at 0, since 4 is the highest start. A larger texture
    // value is the cheaper setting here, so it goes up while the others go down.
    if (memoryMb < 256) {
        terrain -= 1;
        shadow -= 4;
        texture += 2;
    } else if (memoryMb < 512) {
        texture += 1;
    }
    // Composites need both the top levelA and at least 1024 MB.
    if (memoryMb < 1024 || levelA < 2)
        composites = 0;

    settings->antiAlias = static_cast<uint32_t>(antiAlias);
    settings->compositeHighRes = static_cast<uint32_t>(composites);
    // Brings the sums back into range: shadows can reach 0 - 2 - 4 = -6 and become 0, texture can
    // reach 1 + 2 = 3 and becomes 2.
    settings->depthEffect = static_cast<uint32_t>(ClampInt(depth, 0, 2));
    settings->reflections = static_cast<uint32_t>(ClampInt(reflections, 0, 2));
    settings->shaderQuality = static_cast<uint32_t>(ClampInt(shader, 1, 3));
    settings->shadowQuality = static_cast<uint32_t>(ClampInt(shadow, 0, 4));
    settings->terrainQuality = static_cast<uint32_t>(ClampInt(terrain, 0, 2));
    settings->textureLod = static_cast<uint32_t>(ClampInt(texture, 0, 2));
}

void PrefGetPresetSettings(PrefGraphicsSettings* settings) {
    ASSERTMSG(settings, "settings");
    if (!settings)
        return;
    // The row is the GraphicsPreset value, 0 to 4. The numbers fill PrefGraphicsSettings by
    // position, so reordering its members would silently change the presets.
    static const PrefGraphicsSettings s_presets[] = {
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 2, 1, 2, 2, 1, 1},
        {1, 0, 1, 1, 2, 1, 3, 3, 2, 0}, {1, 1, 1, 1, 2, 2, 3, 4, 2, 0},
    };
    uint32_t graphicsPreset = PrefGetValue(PREF_VALUE_GRAPHICS_PRESET);
    // GraphicsPreset has no clamp in s_valueInfo, so this check is what keeps the index inside the
    // table.
    if (graphicsPreset >= arrsize(s_presets)) {
        // The preset comes from the preference file; an unknown one gets the
        // lowest settings.
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'graphicsPreset' (%u)", graphicsPreset);
        graphicsPreset = 0;
    }
    *settings = s_presets[graphicsPreset];
}

void PrefResetForTest() {
    // Clears the initialized mark too, so the next PrefInit applies the defaults again.
    MemSet(&s_store, 0, sizeof(s_store));
    if (s_notify) {
        // The list and dictionary objects are emptied but kept, and Notify() and Mapped() go on
        // using them.
        while (s_notify->Head().IsValid())
            s_notify->Erase(s_notify->Head());
    }
    if (s_mapped)
        s_mapped->Clear();
}
