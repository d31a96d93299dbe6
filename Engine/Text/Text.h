#pragma once
// Coded text: the word format that names localised texts by number with their
// parameters, its checks, and the encoding operations. Results of the pool
// operations stay valid until TextBuffersRecycle at the end of the advance.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

#include <initializer_list>

constexpr wchar TERM_FINAL = 0;
constexpr wchar TERM_INTERMEDIATE = 1;
constexpr wchar CONCAT_CODED = 2;
constexpr wchar CONCAT_LITERAL = 3;
constexpr wchar STRING_CHAR_FIRST = 10;
constexpr uint32_t WORD_VALUE_BASE = 0x100;
constexpr uint32_t WORD_VALUE_RANGE = 0x7F00;
constexpr uint32_t WORD_BIT_MORE = 0x8000;

constexpr uint32_t TEXT_PARAM_NUMERIC_FIRST = 1;
constexpr uint32_t TEXT_PARAM_LITERAL_FIRST = 7;
constexpr uint32_t TEXT_PARAM_SEGMENT_FIRST = 13;
constexpr uint32_t TEXT_PARAM_LAST = 18;

inline bool IsParam(wchar word) {
    return word > WORD_VALUE_BASE && word <= WORD_VALUE_BASE + TEXT_PARAM_LAST;
}
inline bool IsParamNumeric(wchar word) {
    return word > WORD_VALUE_BASE && word < WORD_VALUE_BASE + TEXT_PARAM_LITERAL_FIRST;
}
inline bool IsParamSegment(wchar word) {
    return word >= WORD_VALUE_BASE + TEXT_PARAM_SEGMENT_FIRST && word <= WORD_VALUE_BASE + TEXT_PARAM_LAST;
}

// One coded string with its terminator, or empty.
using TextBuffer = TFArray<wchar>;

// One parameter of an encoding operation: codes 1-6 carry number, 7-12 a
// literal string, 13-18 a full coded string.
struct TextParam {
    uint32_t code;
    uint32_t number;
    const wchar* string;
};
inline TextParam TextParamNumber(uint32_t code, uint32_t value) {
    return {code, value, nullptr};
}
inline TextParam TextParamString(uint32_t code, const wchar* value) {
    return {code, 0, value};
}
using TextParams = std::initializer_list<TextParam>;

namespace Text {

class CParser {
public:
    // Walks [data, term) and returns where the walked string ends: term for
    // one full string, the word after the closing TERM_INTERMEDIATE of a
    // nested one. A violation gives null, or with strict a failed assertion.
    static const wchar* Validate(const wchar* data, const wchar* term, bool strict);
};

// Reads a number at *data (advanced past it); false when a word is not a
// digit or the number runs into term.
bool ParserReadNumber(const wchar** data, const wchar* term, uint64_t* value);

// Logs count words as Error lines of eight "%04x " each.
void ParserLogWords(const wchar* words, uint32_t count);

}  // namespace Text

// True when the string begins with a text item and is one valid full string.
bool TextValidateCoded(const wchar* codedString);
// 1 when no character of the text is below 10 (the markers of coded text),
// else 0. The text must not be null.
int TextValidateLiteral(const wchar* literalString);

// Encoding into the thread's pool.
const wchar* TextEncodeId(uint32_t id);
const wchar* TextEncodeIdArgs(uint32_t id, TextParams params);
const wchar* TextEncodeCodedArgs(const wchar* codedString, TextParams params);
const wchar* TextAppendId(const wchar* existing, uint32_t id);
const wchar* TextAppendIdArgs(const wchar* existing, uint32_t id, TextParams params);
const wchar* TextAppendLiteral(const wchar* existing, const wchar* codedString);
const wchar* TextAppendCodedArgs(const wchar* existing, const wchar* codedString, TextParams params);

// Encoding into a caller's buffer; each returns the buffer's words.
const wchar* TextEncodeIdArgsTo(TextBuffer* buffer, uint32_t id, TextParams params);
const wchar* TextEncodeIdTo(TextBuffer* buffer, uint32_t id);
const wchar* TextEncodeLiteralTo(TextBuffer* buffer, const wchar* codedString);
const wchar* TextSetIdArgs(TextBuffer* buffer, uint32_t id, TextParams params);

// Ends the life of every pool result of this advance; keeps at most 16 free
// buffers.
void TextBuffersRecycle();
// The pool's buffers of the calling thread: in use and free.
uint32_t TextBuffersInUse();
uint32_t TextBuffersFree();
