#pragma once
// Input-method input: the language of a keyboard layout, the open-state word,
// the candidate, reading and composition blocks that input-method records
// carry, the composition buffer that mirrors the focused edit control, the
// keystrokes an input method keeps for itself, and the commands the client
// sends to the input method. The input method itself sits behind
// IImeBackend: on Linux SDL's text input (the composition arrives as
// SDL_TEXTEDITING and becomes a composition record in the input layer).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Input-method languages.
enum EImeLanguage : uint32_t {
    IME_LANGUAGE_NONE = 0,
    IME_LANGUAGE_KOREAN = 1,
    IME_LANGUAGE_TRADITIONAL_CHINESE = 2,
    IME_LANGUAGE_SIMPLIFIED_CHINESE = 3,
    IME_LANGUAGE_JAPANESE = 4,
};

// Commands of the device's input-method command.
enum EImeCommand : uint32_t {
    IME_COMMAND_DISABLE = 0,
    IME_COMMAND_ENABLE = 1,
    IME_COMMAND_CLOSE_CANDIDATES = 2,
    IME_COMMAND_SELECT_CANDIDATE = 3,
    IME_COMMAND_SELECT_CANDIDATE_PAGE = 4,
    IME_COMMAND_CANCEL_COMPOSITION = 5,
    IME_COMMAND_COMPLETE_COMPOSITION = 6,
};

// Largest candidate page and string data of a candidate block.
constexpr uint32_t IME_CANDIDATE_PAGE_MAX = 10;
constexpr uint32_t IME_CANDIDATE_BYTES_MAX = 5120;
constexpr uint32_t IME_CANDIDATE_CHARS_EXAMINED = 255;
constexpr uint32_t IME_COMPOSITION_MAX = 255;
constexpr uint32_t IME_CLAUSES_MAX = 256;

// The language of a layout (its low 16 bits are the language id).
uint32_t ImeLanguageFromLayout(uint32_t layout);
// What SDL's text editing tells of the input method's language, which it
// does not name: the composed text's script (Hangul is Korean, kana
// Japanese), else the user's locale (ISO 639 language, ISO 3166 country:
// "zh" with TW, HK or MO is Traditional Chinese, other "zh" Simplified);
// IME_LANGUAGE_NONE when neither tells.
uint32_t ImeLanguageFromText(const wchar* text, uint32_t units);
uint32_t ImeLanguageFromLocale(const char* language, const char* country);
// The input method's id after the file-name replacement (ids above 5 only).
uint32_t ImeReplaceImeId(uint32_t imeId, const char* fileName);
// The open-state word: 0 closed (or, for Korean and Chinese, open in a
// non-native conversion mode), else 1, with the Chinese indicator in the
// high half. rawImeId is the layout's own id, imeId the replaced one.
uint32_t ImeOpenStateWord(uint32_t language, bool open, uint32_t conversionMode, uint32_t rawImeId, uint32_t imeId);
// True for the (Ctrl, Shift, virtual key) combinations an input method keeps.
bool ImeSwallowKeystroke(bool ctrl, bool shift, uint32_t virtualKey);

// A candidate list as the input method gives it.
struct ImeCandidateList {
    const wchar* const* strings;
    uint32_t count;
    uint32_t selection;
    uint32_t pageStart;
    uint32_t pageSize;
};

// How the current input method lays out its candidates.
struct ImeLayoutInfo {
    uint32_t language;
    uint32_t imeId;      // after the replacement
    uint32_t rawImeId;   // the layout's own
    bool supported;      // the reading-string support is known for it
};

// Builds the block of a candidate record (INPUT_CANDIDATE_HEAD_WORDS words,
// then the page's strings); the caller owns it (InputBlockFree).
uint32_t* ImeBuildCandidateBlock(const ImeCandidateList& list, const ImeLayoutInfo& layout);
// Builds the block of a reading record.
uint32_t* ImeBuildReadingBlock(const wchar* reading, uint32_t count, int32_t highlightStart, bool horizontal);

struct ImeClause {
    uint32_t start;
    uint32_t end;
    uint32_t type;  // 0 input ... 6 other
};

// The composition buffer: the edit text with the composition inside it.
class CImeComposition {
public:
    void SetEditText(const wchar* text, uint32_t length);
    void SetEditSelection(uint32_t cursor, uint32_t start, uint32_t end);
    // The result replaces the composition; the composition ends after it.
    void Result(const wchar* text, uint32_t length);
    void Composition(const wchar* text, uint32_t length, uint32_t cursor, bool korean, const ImeClause* clauses,
                     uint32_t clauseCount);
    void End();
    // The block of a composition record; the caller owns it.
    uint32_t* BuildBlock() const;

    const wchar* Text() const { return m_text.Count() ? m_text.Ptr() : u""; }
    uint32_t Length() const { return m_text.Count() ? m_text.Count() - 1 : 0; }
    uint32_t CompositionStart() const { return m_start; }
    uint32_t CompositionEnd() const { return m_end; }
    uint32_t Cursor() const { return m_cursor; }
    bool Composing() const { return m_composing; }

private:
    void Replace(const wchar* text, uint32_t length);

    TFArray<wchar> m_text;  // with its terminator
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    uint32_t m_cursor = 0;
    bool m_composing = false;
    bool m_korean = false;
    TFArray<ImeClause> m_clauses;
};

// What the input layer asks of the platform's input method.
class IImeBackend {
public:
    virtual ~IImeBackend() = default;
    virtual void Enable(bool enable) = 0;
    virtual void CloseCandidates() = 0;
    virtual void SelectCandidate(uint32_t index, bool makePageCurrent) = 0;
    virtual void CancelComposition() = 0;
    virtual void CompleteComposition() = 0;
    // The edit control's text area in window client pixels.
    virtual void SetCandidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
};

// The installed backend (SDL text input unless a test installs another; null
// installs SDL's again).
IImeBackend* ImeBackend();
void ImeSetBackend(IImeBackend* backend);

// Carries out a command of the device's input-method command.
void ImeCommand(uint32_t command, uint32_t a, uint32_t b);
// The edit controls keep the composition buffer in step and give the
// candidate area.
void ImeSetEditText(const wchar* text, uint32_t length);
void ImeSetEditSelection(uint32_t cursor, uint32_t start, uint32_t end);
void ImeSetCandidateArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
CImeComposition& ImeCompositionBuffer();
