#pragma once
// Rule data of the game: which profession may wield which weapon type in
// which hand from which level, the twelve tables indexed by character level
// 0..100, and the arithmetic of the UI's clocks, durations and times of day.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Time.h"

constexpr uint32_t CONST_PROFESSION_NONE = 0;
constexpr uint32_t CONST_PROFESSION_MONSTER = 9;
constexpr uint32_t CONST_WEAPON_TYPES = 23;
constexpr uint32_t CONST_WEAPON_BUNDLE_SMALL = 17;
constexpr uint32_t CONST_WEAPON_BUNDLE_LARGE = 18;
constexpr uint32_t CONST_LEVELS = 101;

// The lowest level at which the profession (1..8) may wield the weapon
// type in that hand (offHand 0: main hand), 0 for never.
uint32_t ConstProficiencyGet(uint32_t profession, uint32_t weaponType, uint32_t offHand);

// The level tables (level 0..100).
float ConstTableGetCriticalDefense(uint32_t level);
uint32_t ConstTableGetExperienceForLevel(uint32_t level);
uint32_t ConstTableGetItemUpgradeAttributeBase(uint32_t level);
uint32_t ConstTableGetMonsterAttribute(uint32_t level);
uint32_t ConstTableGetMonsterDefense(uint32_t level);
uint32_t ConstTableGetMonsterHealth(uint32_t level);
uint32_t ConstTableGetMonsterPower(uint32_t level);
uint32_t ConstTableGetPlayerAttributeBase(uint32_t level);
uint32_t ConstTableGetPlayerAttributeMax(uint32_t level);
uint32_t ConstTableGetPlayerHealth(uint32_t level);
uint32_t ConstTableGetPlayerItemDefense(uint32_t level);
uint32_t ConstTableGetPlayerItemPower(uint32_t level);

// Duration units, largest first.
enum EConstTimeUnit : uint32_t {
    CONST_TIME_YEARS = 0,
    CONST_TIME_MONTHS = 1,
    CONST_TIME_WEEKS = 2,
    CONST_TIME_DAYS = 3,
    CONST_TIME_HOURS = 4,
    CONST_TIME_MINUTES = 5,
    CONST_TIME_SECONDS = 6,
    CONST_TIME_UNITS = 7,
};
// The seconds of each unit: 31536000, 2592000, 604800, 86400, 3600, 60, 1.
uint32_t ConstTimeUnitSeconds(uint32_t unit);
// A duration in its largest unit: the unit, and the count by integer
// division.
uint32_t ConstTimeDurationUnit(uint32_t seconds, uint32_t* count);
// The coded text of a duration as the count of its largest whole unit
// (text 49177); the two differ only in their unit texts.
const wchar* ConstTimeFormatDuration(uint32_t seconds);
const wchar* ConstTimeFormatDurationAlt(uint32_t seconds);
// A clock: minutes and seconds (text 46818) below one hour, else hours,
// minutes and seconds (text 48612), each "%02u".
const wchar* ConstTimeFormatClock(uint32_t seconds);
// The coded name of a month (1..12): the full name for form 0, else the
// short one. Asserts the month.
const wchar* ConstTimeGetMonthName(uint32_t month, uint32_t form);

// A clock of seconds as "%02u" texts; hours is empty below one hour.
struct ConstClockText {
    char hours[12];
    char minutes[4];
    char seconds[4];
};
void ConstTimeClockParts(uint32_t seconds, ConstClockText* out);

// Time-of-day flags.
constexpr uint32_t CONST_TIME_USE24 = 0x1;
constexpr uint32_t CONST_TIME_SHOW_AM_PM = 0x2;
constexpr uint32_t CONST_TIME_PAD_HOURS = 0x4;
// The hour and minute texts of an hour of the day; pm tells whether the
// PM text applies (hour 12 and later).
void ConstTimeOfDayParts(uint32_t hour, uint32_t minute, uint32_t flags, char hourText[4], char minuteText[4],
                         bool* pm);

// The text packs' numbers of the date (day, month and year as numbers 1 to
// 3), the time of day (hour and minute as texts 1 and 2; with the AM or PM
// text as text 3) and the AM and PM texts.
constexpr uint32_t CONST_TEXT_DATE = 50101;
constexpr uint32_t CONST_TEXT_TIME_OF_DAY = 50102;
constexpr uint32_t CONST_TEXT_TIME_OF_DAY_AM_PM = 50103;
constexpr uint32_t CONST_TEXT_AM = 50104;
constexpr uint32_t CONST_TEXT_PM = 50105;
// The local date of a file time.
const wchar* ConstTimeFormatDate(uint64_t fileTime);
// The time of day of a split time, by the time-of-day flags (showing AM and
// PM asserts that the hours are not of 24); the local time of a file time.
const wchar* ConstTimeFormatTimeOfDay(const TimeDesc& time, uint32_t flags);
const wchar* ConstTimeFormatFileTimeOfDay(uint64_t fileTime, uint32_t flags);
