#pragma once
// The text control's markup keywords.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Tag attributes; the last, "=", is the unnamed one.
inline constexpr TokenPair CTL_TEXT_ATTR_ROWS[] = {
    {u"halign=", 0}, {u"valign=", 1}, {u"artSize=", 2}, {u"color=", 3}, {u"size=", 4}, {u"hoverColor=", 5},
    {u"viewPos=", 6}, {u"viewSize=", 7}, {u"=", 8},
};

// Alignments.
inline constexpr TokenPair CTL_TEXT_ALIGN_ROWS[] = {
    {u"bottom", 0}, {u"center", 1}, {u"left", 2}, {u"right", 3}, {u"top", 4},
};

// Text classes with their ARGB colours.
inline constexpr TokenPair CTL_TEXT_CLASS_ROWS[] = {
    {u"AbilityType", 0xFFF8C56E}, {u"Flavor", 0xFF9BE8E4}, {u"Reminder", 0xFFB0B0B0}, {u"Quest", 0xFF00FF00},
    {u"Task", 0xFFFFC957}, {u"Warning", 0xFFED0002},
};

// Inserted symbols.
inline constexpr TokenPair CTL_TEXT_SYMBOL_ROWS[] = {
    {u"ellipsis", 0}, {u"emdash", 1}, {u"music", 2},
};

// Tags: bit 30 marks a scoped tag, bit 31 its closing form. A keyword
// that begins another ("<br", "<p") stands after it.
inline constexpr TokenPair CTL_TEXT_TAG_ROWS[] = {
    {u"<brx", 1}, {u"<br", 0}, {u"<img", 2}, {u"<ins", 7}, {u"<onoma", 3}, {u"</onoma", 4}, {u"<pg", 5},
    {u"<p", 6}, {u"<quote", 8}, {u"<a", 0x40000009}, {u"</a", 0xC0000009}, {u"<c", 0x4000000A},
    {u"</c", 0xC000000A},
};
