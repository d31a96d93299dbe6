#pragma once
// The cinematic text's line breaker: lines that fit a width, broken at
// spaces or between wide characters, never before closing punctuation or
// after opening punctuation; line feeds (with a carriage return before
// them) always end a line.

#include "Core/Basics/Types.h"

#include <string>
#include <vector>

namespace Cinema {

// How many characters of a text fit a width at a height (the font layer's
// measurement).
class IFontFit {
public:
    virtual ~IFontFit() = default;
    virtual uint32_t Fit(const wchar* text, uint32_t length, float maxWidth, float height) const = 0;
};

bool CinIsWide(wchar c);
bool CinIsNotAtStart(wchar c);
bool CinIsNotAtEnd(wchar c);

std::vector<std::u16string> CinBreakLines(const std::u16string& text, const IFontFit& font, float maxWidth,
                                          float fontHeight);

}  // namespace Cinema
