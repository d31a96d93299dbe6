#pragma once
// The preference store: the player's settings in memory, read by id from
// anywhere in the client. Each preference has a persistent key and a
// location (account, character or local) that decides which preference file
// keeps it. Setters store the value, schedule a save of the location, and
// tell the frames and the registered observers.
//
// Client thread only (start-up initialises it before that thread starts).

#include "Core/Basics/Types.h"

namespace NPackFile {
class CPackFile;
}

constexpr uint32_t PREF_FLAGS = 45;
constexpr uint32_t PREF_VALUES = 51;
constexpr uint32_t PREF_ENUMS = 7;
constexpr uint32_t PREF_STRINGS = 3;
constexpr uint32_t PREF_WINDOWS = 4;
constexpr uint32_t PREF_KEYS = 117;
constexpr uint32_t PREF_LOCATIONS = 3;

enum EPrefLocation : uint32_t {
    PREF_LOCATION_ACCOUNT = 0,
    PREF_LOCATION_CHARACTER = 1,
    PREF_LOCATION_LOCAL = 2,
};

// Characters of a text preference's slot, terminator included.
constexpr uint32_t PREF_STRING_CHARS = 256;

enum EPrefFlag : uint32_t {
    PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_HIDDEN_IF_UNIMPORTANT = 0,
    PREF_FLAG_AGENT_MONITOR_FLOATERS_ARE_SHOWN_VER2 = 1,
    PREF_FLAG_AGENT_MONITOR_FLOATERS_DEFAULT_TO_OPEN = 2,
    PREF_FLAG_AUTO_LOOT_CONTAINERS = 3,
    PREF_FLAG_AUTO_TARGET_ON_SKILL_USE = 4,
    PREF_FLAG_CAMERA_DUELING = 5,
    PREF_FLAG_CAMERA_FIRST_PERSON = 6,
    PREF_FLAG_CAMERA_SHAKE = 7,
    PREF_FLAG_CANCEL_AUTO_ATTACK_ON_TARGET_CHANGE = 8,
    PREF_FLAG_CHAR_SELECT_SHOW_MEDALS = 9,
    PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN = 10,
    PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN = 11,
    PREF_FLAG_COMPASS_ROTATION = 12,
    PREF_FLAG_COMPOSITE_HIGH_RES = 13,
    PREF_FLAG_DOUBLE_CLICK_TO_INTERACT = 14,
    PREF_FLAG_DOUBLE_TAP_TO_EVADE = 15,
    PREF_FLAG_GADGET_REGION_OVERLAY_IS_SHOWN = 16,
    PREF_FLAG_GAMEPAD_RUMBLE = 18,
    PREF_FLAG_GAMEPAD_UI_SHOWN = 19,
    PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT = 20,
    PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN = 21,
    PREF_FLAG_EMAIL_ADDRESS = 25,
    PREF_FLAG_PASSWORD = 26,
    PREF_FLAG_WINDOWED = 27,
    PREF_FLAG_SHOW_FPS = 28,
    PREF_FLAG_SHOW_RECHARGE = 29,
    PREF_FLAG_SHOW_SELECTION_EFFECTS = 30,
    PREF_FLAG_SIMPLE_PARTY_UI = 31,
    PREF_FLAG_SMART_CAST = 32,
    PREF_FLAG_SOUND_EAX = 33,
    PREF_FLAG_SOUND_GLOBAL_FOCUS = 34,
    PREF_FLAG_SOUND_HARDWARE_3D = 35,
    PREF_FLAG_VENDOR_DIALOG_ALPHA_SORT = 40,
    PREF_FLAG_VERTICAL_SYNC = 41,
    PREF_FLAG_VISUALIZE_EFFECT_BONES = 42,
    PREF_FLAG_WINDOWED_FULLSCREEN = 44,
};

enum EPrefValue : uint32_t {
    PREF_VALUE_ACCOUNT_DIALOG_LAST_TAB = 0,
    PREF_VALUE_ACCOUNT_DIALOG_STORAGE_TAB = 1,
    PREF_VALUE_ANTI_ALIAS = 2,
    PREF_VALUE_ARROW_TIME_FADE_MILLISECONDS = 3,
    PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE = 4,
    PREF_VALUE_BAG_STATE = 5,
    PREF_VALUE_CAMERA_DISTANCE = 6,
    PREF_VALUE_CRAFTING_DIALOG_TAB = 7,
    PREF_VALUE_COMPASS_ZOOM = 8,
    PREF_VALUE_DEPTH_EFFECT = 9,
    PREF_VALUE_FLOATER_SCALE = 14,
    PREF_VALUE_FULLSCREEN_GAMMA = 15,
    PREF_VALUE_GAMEPAD_CONFIG = 16,
    PREF_VALUE_GRAPHICS_PRESET = 17,
    PREF_VALUE_GUILD_DIALOG_LAST_TAB = 18,
    PREF_VALUE_GUILD_ROSTER_FILTER = 19,
    PREF_VALUE_GUILD_ROSTER_SORT_COLUMN = 20,
    PREF_VALUE_HERO_DIALOG_CRAFTING_TYPE = 21,
    PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB = 22,
    PREF_VALUE_HERO_DIALOG_LAST_TAB = 23,
    PREF_VALUE_LANGUAGE = 24,
    PREF_VALUE_LANGUAGE_AUDIO = 25,
    PREF_VALUE_LAST_DEVICE = 26,
    PREF_VALUE_PARTY_DIALOG_LAST_TAB = 27,
    PREF_VALUE_PROP_QUALITY = 28,
    PREF_VALUE_QUALITY_ASSURANCE_BROWSERS = 29,
    PREF_VALUE_QUALITY_MODE = 30,
    PREF_VALUE_RAYCAST_OVERLAY_FAR_DISTANCE = 31,
    PREF_VALUE_RAYCAST_OVERLAY_FAR_RAY_COUNT_X = 32,
    PREF_VALUE_REFRESH = 33,
    PREF_VALUE_SCREEN_SIZE_X = 34,
    PREF_VALUE_SCREEN_SIZE_Y = 35,
    PREF_VALUE_SOUND_QUALITY = 36,
    PREF_VALUE_SOUND_VOIP_DUCK = 37,
    PREF_VALUE_TERRITORY = 38,
    PREF_VALUE_TEXTURE_LOD = 39,
    PREF_VALUE_VENDOR_BAG_STATE = 40,
    PREF_VALUE_VOL_ENVIRONMENT = 41,
    PREF_VALUE_VOL_DIALOG = 42,
    PREF_VALUE_VOL_EFFECT = 43,
    PREF_VALUE_VOL_MASTER = 44,
    PREF_VALUE_VOL_MUSIC = 45,
    PREF_VALUE_VOL_UI = 46,
    PREF_VALUE_WINDOW_POS_X = 47,
    PREF_VALUE_WINDOW_POS_Y = 48,
    PREF_VALUE_WINDOW_SIZE_X = 49,
    PREF_VALUE_WINDOW_SIZE_Y = 50,
};

enum EPrefEnum : uint32_t {
    PREF_ENUM_MULTI_SAMPLE = 0,
    PREF_ENUM_REFLECTIONS = 1,
    PREF_ENUM_SHADER_QUALITY = 2,
    PREF_ENUM_SHADOW_QUALITY = 3,
    PREF_ENUM_TERRAIN_QUALITY = 4,
    PREF_ENUM_UI_SCALE = 5,
    PREF_ENUM_DECAL_QUALITY = 6,
};

enum EPrefString : uint32_t {
    PREF_STRING_EMAIL = 0,
    // The remembered portal session; kept sealed in the local file.
    PREF_STRING_LONG_TERM_LOGIN_SESSION = 1,
    PREF_STRING_QUALITY_ASSURANCE_MACROS = 2,
};

// Placement flags: the edges a window is anchored at.
constexpr uint32_t PREF_WINDOW_FLAG_INITIAL = 0x01;
constexpr uint32_t PREF_WINDOW_FLAG_LEFT = 0x02;
constexpr uint32_t PREF_WINDOW_FLAG_TOP = 0x04;
constexpr uint32_t PREF_WINDOW_FLAG_RIGHT = 0x08;
constexpr uint32_t PREF_WINDOW_FLAG_BOTTOM = 0x10;

struct PrefWindow {
    uint32_t flags;
    float left;
    float top;
    float right;
    float bottom;
};
static_assert(sizeof(PrefWindow) == 20, "PrefWindow");

// Frame messages of preference changes and their parameter records.
constexpr uint32_t PREF_MSG_FLAG_CHANGED = 0x1000002D;
constexpr uint32_t PREF_MSG_VALUE_CHANGED = 0x1000002E;
constexpr uint32_t PREF_MSG_WINDOW_CHANGED = 0x1000002F;

struct PrefMsgValue {
    uint32_t pref;
    uint32_t value;
};
struct PrefMsgWindow {
    uint32_t pref;
    const PrefWindow* window;
};

// Save delays of a change.
constexpr uint32_t PREF_SAVE_DELAY_MS = 3000;
constexpr uint32_t PREF_WINDOW_SAVE_DELAY_MS = 120000;

// Observer of preferences. The store calls the first three; the preference
// context calls the last three. All default to doing nothing.
class IPrefNotify {
public:
    virtual void PrefFlagChanged(uint32_t pref, uint32_t value);
    virtual void PrefValueChanged(uint32_t pref, uint32_t value);
    virtual void PrefWindowChanged(uint32_t pref, const PrefWindow& window);
    virtual void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile);
    virtual void PrefSave(uint32_t location, NPackFile::CPackFile* packFile);
    virtual void PrefSaved(const void* bytes, uint32_t byteCount);

protected:
    ~IPrefNotify() = default;
};

// Graphics settings, in this order.
struct PrefGraphicsSettings {
    uint32_t antiAlias;      // 0/1
    uint32_t compositeHighRes;  // 0/1
    uint32_t presetSwitch3;  // set by the presets only
    uint32_t presetSwitch4;  // set by the presets only
    uint32_t depthEffect;    // 0-2
    uint32_t reflections;    // 0-2
    uint32_t shaderQuality;  // 1-3
    uint32_t shadowQuality;  // 0-4
    uint32_t terrainQuality; // 0-2
    uint32_t textureLod;     // 0-2
};
static_assert(sizeof(PrefGraphicsSettings) == 40, "PrefGraphicsSettings");

// Getters. Every getter but PrefGetEnumIndex asserts that the store is
// initialised; ids are asserted in range.
uint32_t PrefGetFlag(uint32_t pref);
uint32_t PrefGetValue(uint32_t pref);
// The option's current table value.
uint32_t PrefGetEnum(uint32_t pref);
// The option's stored table index.
uint32_t PrefGetEnumIndex(uint32_t pref);
// The PREF_STRING_CHARS-character slot.
const wchar* PrefGetString(uint32_t pref);
void PrefGetWindow(uint32_t pref, PrefWindow* window);
// The PREF_KEYS key codes.
const uint32_t* PrefGetKeys();

// Setters; each schedules a save of the preference's location when it
// changes something.
// A flag whose truth does not change is left alone; a change is broadcast
// (PREF_MSG_FLAG_CHANGED) and told to the observers.
void PrefSetFlag(uint32_t pref, uint32_t value);
// Values marked as client values must be in range. Every call is broadcast
// (PREF_MSG_VALUE_CHANGED) and told to the observers, changed or not.
void PrefSetValue(uint32_t pref, uint32_t value);
// A value not in the option's table selects index 0. Not broadcast.
void PrefSetEnum(uint32_t pref, uint32_t value);
// Stores at most 255 characters. Not broadcast.
void PrefSetString(uint32_t pref, const wchar* text);
// A placement equal to the stored one (same flags, same rounded
// coordinates) is left alone; a change is broadcast and told.
void PrefSetWindow(uint32_t pref, const PrefWindow& window);
// count is PREF_KEYS; a change goes to the frame system's key map.
void PrefSetKeys(uint32_t count, const uint32_t* keys);

void PrefRegisterNotify(IPrefNotify* notify);
void PrefUnregisterNotify(IPrefNotify* notify);

// Applies the defaults once per process (the local defaults unless the
// launch flag demo is set).
void PrefInit();
// Applies every default again.
void PrefReinit();
// Applies the account defaults again (account login).
void PrefResetAccount();

// The settings recommended for the hardware: at start-up (0) from the
// adapter's video memory, else (1) from the current device's metrics.
// presetSwitch3 and presetSwitch4 are left as the caller filled them.
void PrefRecommendGraphics(int fromCurrentDevice, PrefGraphicsSettings* settings);
// The settings of the current GraphicsPreset.
void PrefGetPresetSettings(PrefGraphicsSettings* settings);
