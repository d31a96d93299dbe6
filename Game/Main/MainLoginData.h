#pragma once
// The login data that start-up gathers on the main thread and hands to the
// client thread as the creation data of the event context. Header only, so
// that the view can keep its copy without linking the shell.

#include "Core/Basics/Types.h"

constexpr uint32_t MAIN_LOGIN_ACCOUNT_CHARS = 64;
constexpr uint32_t MAIN_LOGIN_PASSWORD_CHARS = 16;
constexpr uint32_t MAIN_LOGIN_OPTIONS = 4;
constexpr uint32_t MAIN_LOGIN_VALUES = 10;

// Bits of MainLoginData::loginFlags.
constexpr uint32_t MAIN_LOGIN_FLAG_PREF33 = 1u << 0;
constexpr uint32_t MAIN_LOGIN_FLAG_PREF35 = 1u << 1;
constexpr uint32_t MAIN_LOGIN_FLAG_PREF34 = 1u << 2;

// The event-4 block starts with {u64 file time, u32 ms, u32 size}; the
// login data follow.
constexpr uint32_t MAIN_LOGIN_DATA_OFFSET = 16;

#pragma pack(push, 1)
struct MainLoginData {
    uint32_t reserved;
    wchar accountName[MAIN_LOGIN_ACCOUNT_CHARS];
    wchar password[MAIN_LOGIN_PASSWORD_CHARS];
    // The settings record (view operation 34) starts here.
    uint32_t loginFlags;
    // Option preferences 1, 3, 4 and 6.
    uint32_t options[MAIN_LOGIN_OPTIONS];
    // Preference values 28, 39, 44, 45, 41, 42, 43, 46, 36 and 37.
    uint32_t values[MAIN_LOGIN_VALUES];
    // 1 when Alt, Ctrl and Shift were all held: the renderer's safe mode.
    uint32_t safeMode;
};
#pragma pack(pop)
static_assert(sizeof(MainLoginData) == 228, "MainLoginData");
static_assert(offsetof(MainLoginData, loginFlags) == 164, "MainLoginData::loginFlags");

// Indices of MainLoginData::values.
enum EMainLoginValue : uint32_t {
    MAIN_LOGIN_VALUE_PREF28 = 0,
    MAIN_LOGIN_VALUE_PREF39 = 1,
    MAIN_LOGIN_VALUE_PREF44 = 2,
    MAIN_LOGIN_VALUE_PREF45 = 3,
    MAIN_LOGIN_VALUE_PREF41 = 4,
    MAIN_LOGIN_VALUE_PREF42 = 5,
    MAIN_LOGIN_VALUE_PREF43 = 6,
    MAIN_LOGIN_VALUE_PREF46 = 7,
    MAIN_LOGIN_VALUE_PREF36 = 8,
    MAIN_LOGIN_VALUE_PREF37 = 9,
};

// The record that the shell hands to the view's Initialize with the login
// data: the log queue that the shell opened.
struct LogQueue;
struct MainLogRecord {
    LogQueue* logQueue;
};
