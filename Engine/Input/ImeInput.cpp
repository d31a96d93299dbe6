#include "Engine/Input/ImeInput.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/Input.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr uint32_t CONVERSION_NATIVE = 1;

struct ImeIdName {
    const char* prefix;  // the first five characters of the file name
    uint32_t imeId;
};
constexpr ImeIdName IME_ID_NAMES[] = {
    {"winabc.ime", 16}, {"chenhu4.ime", 32}, {"pyjj4.ime", 33}, {"unispim.ime", 34}, {"unispim5.ime", 34},
};

struct Keystroke {
    bool ctrl;
    bool shift;
    uint32_t key;
};
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_APPS = 0x5D;
constexpr uint32_t VK_F1 = 0x70;
constexpr Keystroke SWALLOWED[] = {
    {true, false, VK_BACK},     {true, false, '8'},          {true, false, 'Y'},          {true, false, VK_SPACE},
    {true, false, VK_DELETE},   {false, false, VK_APPS},     {false, false, VK_F1 + 1},   {false, false, VK_F1 + 2},
    {false, false, VK_F1 + 3},  {false, false, VK_F1 + 4},   {false, true, VK_F1 + 5},    {true, false, VK_F1 + 6},
    {false, true, VK_F1 + 6},   {false, true, VK_F1 + 7},    {true, false, VK_F1 + 8},    {true, false, VK_F1 + 9},
    {true, true, VK_F1 + 9},    {true, false, VK_F1 + 10},   {true, false, VK_F1 + 11},
};

uint32_t Length(const wchar* s, uint32_t examined) {
    uint32_t n = 0;
    while (n < examined && s[n])
        ++n;
    return n;
}

// The characters of a candidate string that are kept (code above 32).
uint32_t KeptChars(const wchar* s) {
    uint32_t kept = 0;
    const uint32_t n = s ? Length(s, IME_CANDIDATE_CHARS_EXAMINED) : 0;
    for (uint32_t i = 0; i < n; ++i)
        kept += s[i] > 32;
    return kept;
}

// The page of a list whose pages are made of consecutive candidates whose
// total length stays below 10 characters.
void ShortPages(const ImeCandidateList& list, uint32_t* pageStart, uint32_t* pageSize) {
    uint32_t start = 0;
    while (start < list.count) {
        uint32_t end = start;
        uint32_t chars = 0;
        while (end < list.count && end - start < IME_CANDIDATE_PAGE_MAX) {
            const uint32_t len = KeptChars(list.strings[end]);
            if (end > start && chars + len >= 10)
                break;
            chars += len;
            ++end;
        }
        if (list.selection < end || end >= list.count) {
            *pageStart = start;
            *pageSize = end - start;
            return;
        }
        start = end;
    }
    *pageStart = 0;
    *pageSize = 0;
}

class CSdlImeBackend final : public IImeBackend {
public:
    // SDL's text input carries every typed character, not only compositions:
    // a field without the input method still needs it, so turning the input
    // method off only drops a composition under way and leaves typing on.
    void Enable(bool enable) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        if (!enable && SDL_IsTextInputActive())
            SDL_StopTextInput();
        SDL_StartTextInput();
    }
    void CloseCandidates() override {}
    void SelectCandidate(uint32_t, bool) override {}
    // SDL cannot cancel a composition; restarting the text input drops it.
    void CancelComposition() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_IsTextInputActive())
            return;
        SDL_StopTextInput();
        SDL_StartTextInput();
    }
    void CompleteComposition() override {}
    void SetCandidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        SDL_Rect rect = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
        SDL_SetTextInputRect(&rect);
    }
};

CSdlImeBackend s_sdlBackend;
IImeBackend* s_backend = &s_sdlBackend;
CImeComposition s_composition;

}  // namespace

// The language id's low ten bits are the primary language, the rest the
// sub-language.
uint32_t ImeLanguageFromLayout(uint32_t layout) {
    const uint32_t primary = layout & 0x3FF;
    const uint32_t sub = (layout & 0xFFFF) >> 10;
    switch (primary) {
        case 0x04:
            return sub == 1 ? IME_LANGUAGE_TRADITIONAL_CHINESE
                            : sub == 2 ? IME_LANGUAGE_SIMPLIFIED_CHINESE : IME_LANGUAGE_NONE;
        case 0x11: return IME_LANGUAGE_JAPANESE;
        case 0x12: return IME_LANGUAGE_KOREAN;
        default: return IME_LANGUAGE_NONE;
    }
}

uint32_t ImeLanguageFromText(const wchar* text, uint32_t units) {
    for (uint32_t i = 0; text && i < units; ++i) {
        const uint32_t c = text[i];
        if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
            (c >= 0xAC00 && c <= 0xD7FF))
            return IME_LANGUAGE_KOREAN;
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
            return IME_LANGUAGE_JAPANESE;
    }
    return IME_LANGUAGE_NONE;
}

uint32_t ImeLanguageFromLocale(const char* language, const char* country) {
    if (!language)
        return IME_LANGUAGE_NONE;
    if (!StrCmpI(language, "ko"))
        return IME_LANGUAGE_KOREAN;
    if (!StrCmpI(language, "ja"))
        return IME_LANGUAGE_JAPANESE;
    if (StrCmpI(language, "zh"))
        return IME_LANGUAGE_NONE;
    if (country && (!StrCmpI(country, "TW") || !StrCmpI(country, "HK") || !StrCmpI(country, "MO")))
        return IME_LANGUAGE_TRADITIONAL_CHINESE;
    return IME_LANGUAGE_SIMPLIFIED_CHINESE;
}

uint32_t ImeReplaceImeId(uint32_t imeId, const char* fileName) {
    if (imeId <= 5 || !fileName)
        return imeId;
    for (const ImeIdName& entry : IME_ID_NAMES)
        if (StrCmpI(fileName, entry.prefix, 5) == 0)
            return entry.imeId;
    return imeId;
}

uint32_t ImeOpenStateWord(uint32_t language, bool open, uint32_t conversionMode, uint32_t rawImeId, uint32_t imeId) {
    if (!open)
        return 0;
    const bool chinese = language == IME_LANGUAGE_TRADITIONAL_CHINESE || language == IME_LANGUAGE_SIMPLIFIED_CHINESE;
    if ((language == IME_LANGUAGE_KOREAN || chinese) && !(conversionMode & CONVERSION_NATIVE))
        return 0;
    uint32_t indicator = 0;
    if (language == IME_LANGUAGE_TRADITIONAL_CHINESE) {
        if (rawImeId >= 1 && rawImeId <= 9)
            indicator = rawImeId;
        else if (rawImeId == 31)
            indicator = 10;
        else if (rawImeId == 32)
            indicator = 11;
    } else if (language == IME_LANGUAGE_SIMPLIFIED_CHINESE) {
        if (imeId >= 1 && imeId <= 5)
            indicator = imeId;
        else if (imeId == 14)
            indicator = 6;
        else if (imeId == 16)
            indicator = 4;
        else if (imeId == 33)
            indicator = 7;
        else if (imeId == 34)
            indicator = 8;
    }
    return (indicator << 16) + 1;
}

bool ImeSwallowKeystroke(bool ctrl, bool shift, uint32_t virtualKey) {
    for (const Keystroke& k : SWALLOWED)
        if (k.ctrl == ctrl && k.shift == shift && k.key == virtualKey)
            return true;
    return false;
}

uint32_t* ImeBuildCandidateBlock(const ImeCandidateList& list, const ImeLayoutInfo& layout) {
    const uint32_t language = layout.language;
    const bool chinese = language == IME_LANGUAGE_TRADITIONAL_CHINESE || language == IME_LANGUAGE_SIMPLIFIED_CHINESE;
    const bool supportedSimplified = language == IME_LANGUAGE_SIMPLIFIED_CHINESE && layout.supported;
    uint32_t pageSize = std::min(list.pageSize, IME_CANDIDATE_PAGE_MAX);
    // A list that names no page size shows as much as a page holds.
    if (!pageSize)
        pageSize = std::min(list.count, IME_CANDIDATE_PAGE_MAX);
    uint32_t pageStart = list.pageStart;
    if (language == IME_LANGUAGE_JAPANESE && pageSize && list.selection != pageStart)
        pageStart = list.selection - list.selection % pageSize;
    if (supportedSimplified || (language == IME_LANGUAGE_SIMPLIFIED_CHINESE && layout.imeId == 4))
        ShortPages(list, &pageStart, &pageSize);
    const uint32_t count = list.strings && pageStart < list.count ? std::min(pageSize, list.count - pageStart) : 0;

    // The strings of the page that fit, each without its characters of
    // code 32 and below.
    TFArray<wchar> data;
    uint32_t strings = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const wchar* s = list.strings[pageStart + i];
        const uint32_t n = s ? Length(s, IME_CANDIDATE_CHARS_EXAMINED) : 0;
        const uint32_t before = data.Count();
        for (uint32_t c = 0; c < n; ++c)
            if (s[c] > 32)
                data.Add(s[c]);
        data.Add(0);
        if (data.Count() * sizeof(wchar) > IME_CANDIDATE_BYTES_MAX) {
            data.SetCount(before);
            break;
        }
        ++strings;
    }
    const uint32_t bytes = data.Count() * static_cast<uint32_t>(sizeof(wchar));
    uint32_t* block = InputBlockAlloc(INPUT_CANDIDATE_HEAD_WORDS, bytes);
    const bool horizontal = language == IME_LANGUAGE_KOREAN || supportedSimplified;
    block[0] = horizontal ? 0 : 1;
    block[1] = list.count;
    block[2] = language == IME_LANGUAGE_TRADITIONAL_CHINESE && layout.rawImeId == 6 ? 0 : 1;
    block[3] = language == IME_LANGUAGE_KOREAN || (chinese && !layout.supported) ? static_cast<uint32_t>(-1)
                                                                                 : list.selection;
    block[4] = pageStart;
    block[5] = pageSize;
    block[6] = strings;
    block[7] = bytes;
    if (bytes)
        MemCopy(block + INPUT_CANDIDATE_HEAD_WORDS, data.Ptr(), bytes);
    return block;
}

uint32_t* ImeBuildReadingBlock(const wchar* reading, uint32_t count, int32_t highlightStart, bool horizontal) {
    if (!reading)
        count = 0;
    uint32_t* block = InputBlockAlloc(INPUT_READING_HEAD_WORDS, count * 4);
    block[0] = horizontal ? 1 : 0;
    block[1] = count;
    block[2] = static_cast<uint32_t>(highlightStart);
    block[3] = count * 4;
    for (uint32_t i = 0; i < count; ++i)
        block[INPUT_READING_HEAD_WORDS + i] = reading[i];
    return block;
}

void CImeComposition::SetEditText(const wchar* text, uint32_t length) {
    m_text.SetCount(0);
    if (text && length)
        m_text.AddArray(text, length);
    m_text.Add(0);
    const uint32_t len = Length();
    m_start = std::min(m_start, len);
    m_end = std::min(std::max(m_end, m_start), len);
    m_cursor = std::min(m_cursor, len);
}

void CImeComposition::SetEditSelection(uint32_t cursor, uint32_t start, uint32_t end) {
    const uint32_t len = Length();
    m_start = std::min(std::min(start, end), len);
    m_end = std::min(std::max(start, end), len);
    m_cursor = std::min(cursor, len);
}

void CImeComposition::Replace(const wchar* text, uint32_t length) {
    length = text ? std::min(length, IME_COMPOSITION_MAX) : 0;
    if (!m_text.Count())
        m_text.Add(0);
    TFArray<wchar> next;
    next.AddArray(m_text.Ptr(), m_start);
    if (length)
        next.AddArray(text, length);
    next.AddArray(m_text.Ptr() + m_end, m_text.Count() - m_end);
    m_text.Swap(next);
    m_end = m_start + length;
}

void CImeComposition::Result(const wchar* text, uint32_t length) {
    Replace(text, length);
    m_start = m_end;
    m_cursor = m_end;
    m_composing = false;
    m_korean = false;
    m_clauses.SetCount(0);
}

void CImeComposition::Composition(const wchar* text, uint32_t length, uint32_t cursor, bool korean,
                                  const ImeClause* clauses, uint32_t clauseCount) {
    Replace(text, length);
    m_cursor = std::min(m_start + cursor, m_end);
    m_composing = true;
    m_korean = korean;
    m_clauses.SetCount(0);
    for (uint32_t i = 0; clauses && i < clauseCount && i < IME_CLAUSES_MAX; ++i)
        m_clauses.Add({m_start + clauses[i].start, m_start + clauses[i].end, clauses[i].type});
}

void CImeComposition::End() {
    m_start = m_end;
    m_cursor = 0;
    m_composing = false;
    m_korean = false;
    m_clauses.SetCount(0);
}

uint32_t* CImeComposition::BuildBlock() const {
    const uint32_t units = Length() + 1;
    const uint32_t textBytes = units * static_cast<uint32_t>(sizeof(wchar));
    const uint32_t clauseBytes = m_clauses.Count() * static_cast<uint32_t>(sizeof(ImeClause));
    uint32_t* block = InputBlockAlloc(INPUT_COMPOSITION_HEAD_WORDS, textBytes + clauseBytes);
    block[INPUT_COMPOSITION_START] = m_start;
    block[INPUT_COMPOSITION_END] = m_end;
    block[INPUT_COMPOSITION_CURSOR] = m_cursor;
    block[INPUT_COMPOSITION_COMPOSING] = m_composing ? 1 : 0;
    block[INPUT_COMPOSITION_KOREAN] = m_korean ? 1 : 0;
    block[INPUT_COMPOSITION_CLAUSES] = m_clauses.Count();
    block[INPUT_COMPOSITION_TEXT_BYTES] = textBytes;
    block[INPUT_COMPOSITION_CLAUSE_BYTES] = clauseBytes;
    uint8_t* data = reinterpret_cast<uint8_t*>(block + INPUT_COMPOSITION_HEAD_WORDS);
    MemCopy(data, Text(), textBytes);
    if (clauseBytes)
        MemCopy(data + textBytes, m_clauses.Ptr(), clauseBytes);
    return block;
}

IImeBackend* ImeBackend() {
    return s_backend;
}

void ImeSetBackend(IImeBackend* backend) {
    s_backend = backend ? backend : &s_sdlBackend;
}

void ImeCommand(uint32_t command, uint32_t a, uint32_t) {
    IImeBackend* backend = ImeBackend();
    switch (command) {
        case IME_COMMAND_DISABLE: backend->Enable(false); break;
        case IME_COMMAND_ENABLE: backend->Enable(true); break;
        case IME_COMMAND_CLOSE_CANDIDATES: backend->CloseCandidates(); break;
        case IME_COMMAND_SELECT_CANDIDATE: backend->SelectCandidate(a, false); break;
        case IME_COMMAND_SELECT_CANDIDATE_PAGE: backend->SelectCandidate(a, true); break;
        case IME_COMMAND_CANCEL_COMPOSITION: backend->CancelComposition(); break;
        case IME_COMMAND_COMPLETE_COMPOSITION: backend->CompleteComposition(); break;
        default: DEFAULT_FATAL(command); break;
    }
}

void ImeSetEditText(const wchar* text, uint32_t length) {
    s_composition.SetEditText(text, length);
}

void ImeSetEditSelection(uint32_t cursor, uint32_t start, uint32_t end) {
    s_composition.SetEditSelection(cursor, start, end);
}

void ImeSetCandidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ImeBackend()->SetCandidateArea(left, top, right, bottom);
}

CImeComposition& ImeCompositionBuffer() {
    return s_composition;
}
