#pragma once
// Plain string functions for 8-bit (char) and 16-bit (wchar, UTF-16) text:
// copying into fixed buffers, comparing, searching, conversions, number
// parsing, formatting and tokenizing.
//
// A destination is a buffer and its size in characters: at most size - 1
// characters and a terminator are written, nothing at all for size 0, and
// text that does not fit is cut silently. A count of STR_NO_LIMIT (all bits
// set) reads without limit. Case folding touches 'A' to 'Z' only.

#include "Core/Basics/Types.h"

#include <cstdarg>

template <typename T, bool BYTEWISE>
class TArrayAlloc;
template <typename T, typename A>
class TFArray;

// The growable character arrays of the formatter and the tokenizer
// (TFArray<char> and TFArray<wchar> with the default allocation policy).
using TStrArray8 = TFArray<char, TArrayAlloc<char, true>>;
using TStrArray16 = TFArray<wchar, TArrayAlloc<wchar, true>>;

constexpr uint32_t STR_NO_LIMIT = 0xFFFFFFFFu;

//============================================================================
// Copy and length
//============================================================================

uint32_t StrLen(const char* string);
uint32_t StrLen(const wchar* string);
// Bytes including the terminator.
uint32_t StrBytes(const char* string);
uint32_t StrBytes(const wchar* string);

void StrCopy(char* dst, const char* src, uint32_t dstChars);
void StrCopy(wchar* dst, const wchar* src, uint32_t dstChars);
// Returns the characters copied (terminator not counted).
uint32_t StrCopyGetLength(char* dst, const char* src, uint32_t dstChars);
uint32_t StrCopyGetLength(wchar* dst, const wchar* src, uint32_t dstChars);
// As StrCopy, then zeros the rest of the destination.
void StrCopyPad(wchar* dst, const wchar* src, uint32_t dstChars);
// As StrCopy with 'A' to 'Z' folded to lower case.
void StrCopyLower(wchar* dst, const wchar* src, uint32_t dstChars);
// Appends src behind the text in dst; returns the new end (the terminator).
char* StrAppend(char* dst, const char* src, uint32_t dstChars);
wchar* StrAppend(wchar* dst, const wchar* src, uint32_t dstChars);
// A copy from arena 2, freed by the caller with MemFree.
char* StrDup(const char* src);
wchar* StrDup(const wchar* src);

//============================================================================
// Compare and search
//============================================================================

// -1, 0 or 1 over at most count characters. 8-bit characters compare as
// signed bytes, 16-bit units as unsigned.
int StrCmp(const char* a, const char* b, uint32_t count = STR_NO_LIMIT);
int StrCmp(const wchar* a, const wchar* b, uint32_t count = STR_NO_LIMIT);
int StrCmpI(const char* a, const char* b, uint32_t count = STR_NO_LIMIT);
int StrCmpI(const wchar* a, const wchar* b, uint32_t count = STR_NO_LIMIT);

// First position within maxChars characters holding ch (zero finds the
// terminator), else null.
const char* StrChr(const char* string, char ch, uint32_t maxChars = STR_NO_LIMIT);
const wchar* StrChr(const wchar* string, wchar ch, uint32_t maxChars = STR_NO_LIMIT);
char* StrChr(char* string, char ch, uint32_t maxChars = STR_NO_LIMIT);
wchar* StrChr(wchar* string, wchar ch, uint32_t maxChars = STR_NO_LIMIT);
// Last position holding ch before the terminator, else null.
const char* StrChrR(const char* string, char ch);
const wchar* StrChrR(const wchar* string, wchar ch);
char* StrChrR(char* string, char ch);
wchar* StrChrR(wchar* string, wchar ch);
// First occurrence of substring; an empty substring gives the string itself.
const char* StrStr(const char* string, const char* substring);
const wchar* StrStr(const wchar* string, const wchar* substring);
char* StrStr(char* string, const char* substring);
wchar* StrStr(wchar* string, const wchar* substring);
const char* StrStrI(const char* string, const char* substring);
const wchar* StrStrI(const wchar* string, const wchar* substring);
char* StrStrI(char* string, const char* substring);
wchar* StrStrI(wchar* string, const wchar* substring);

// True when each of the first count characters of data lies before limit and
// equals the pattern's character, or the pattern holds '?' there.
bool StrMatchPattern(const char* pattern, const char* data, uint32_t count, const char* limit);

//============================================================================
// Conversions
//============================================================================

// Units above 127 become '?'; returns the characters written.
uint32_t StrCopyToAscii(char* dst, const wchar* src, uint32_t dstChars);
// Bytes from 0x80 up are dropped; returns the characters written.
uint32_t StrCopyFromAscii(wchar* dst, const char* src, uint32_t dstChars);
// At most 3 bytes per unit (surrogates encoded one by one); returns the bytes
// written, terminator not counted.
uint32_t StrUtf16ToUtf8(char* dst, const wchar* src, uint32_t dstBytes, uint32_t srcChars = STR_NO_LIMIT);
// Four-byte sequences are skipped; returns the units written, terminator not
// counted.
uint32_t StrUtf8ToUtf16(wchar* dst, const char* src, uint32_t dstChars, uint32_t srcBytes = STR_NO_LIMIT);
// Bytes StrUtf16ToUtf8 needs for the string, terminator included.
uint32_t StrUtf8Bytes(const wchar* src, uint32_t count = STR_NO_LIMIT);
// Bytes of the UTF-8 text that fit in maxBytes without cutting a character;
// reads at most maxBytes + 1 bytes.
uint32_t StrUtf8FitBytes(const char* text, uint32_t maxBytes);
// Copies as much of the UTF-8 text as fits dstBytes with its terminator,
// never half a character; returns the bytes written, terminator not counted.
uint32_t StrCopyUtf8Cut(char* dst, const char* src, uint32_t dstBytes);
// Copies whole UTF-8 sequences of up to 3 bytes; stops at anything else.
void StrCopyUtf8(char* dst, const char* src, uint32_t dstBytes, uint32_t srcBytes = STR_NO_LIMIT);

//============================================================================
// Numbers (strtol rules; end may be null)
//============================================================================

int32_t StrToInt(const char* string, const char** end, int base);
int32_t StrToInt(const wchar* string, const wchar** end, int base);
uint32_t StrToUnsigned(const char* string, const char** end, int base);
uint32_t StrToUnsigned(const wchar* string, const wchar** end, int base);
int64_t StrToInt64(const char* string, const char** end, int base);
uint64_t StrToUnsigned64(const char* string, const char** end, int base);
uint64_t StrToUnsigned64(const wchar* string, const wchar** end, int base);

// Parses byteCount hexadecimal digit pairs into dst, skipping characters of
// separators (may be null) and an 0x prefix. On success moves cursor past the
// digits and returns true; on failure leaves it unchanged.
bool StrParseHex(const char*& cursor, uint32_t byteCount, uint8_t* dst, const char* separators);
bool StrParseHex(const wchar*& cursor, uint32_t byteCount, uint8_t* dst, const wchar* separators);
// 8-4-4-4-12 hexadecimal digits without braces; zeroes guid on failure.
bool StrParseGuid(const char* string, Guid* guid);
bool StrParseGuid(const wchar* string, Guid* guid);

// 16-byte keys compared as four 32-bit words.
bool GuidNotEqual(const Guid& a, const Guid& b);
bool Bytes16Equal(const void* a, const void* b);

//============================================================================
// Formatting
//============================================================================
// printf-style formats with these conventions: in 8-bit formats %s is an 8-bit
// string and %S a 16-bit one (written as UTF-8); in 16-bit formats %s is a
// 16-bit string and %S an 8-bit one (read as UTF-8); %c and %C likewise.
// Conversions d i u x X o p e E f F g G a A c C s S n %, flags - + space # 0,
// width and precision (also *), lengths h hh l ll z j t L and I I32 I64. A null
// string prints "(null)".

// The bounded formatter: writes at most size - 1 characters and a
// terminator (nothing for size 0) and returns the length of the whole text,
// so a result not below size means the text was cut.
int StrFormatV(char* dst, size_t size, const char* format, va_list args);
int StrFormatV(wchar* dst, size_t size, const wchar* format, va_list args);

// Returns the characters written; text that does not fit is cut to size - 1.
int StrPrintf(char* dst, uint32_t size, const char* format, ...);
int StrPrintf(wchar* dst, uint32_t size, const wchar* format, ...);
int StrPrintfV(char* dst, uint32_t size, const char* format, va_list args);
int StrPrintfV(wchar* dst, uint32_t size, const wchar* format, va_list args);

// Appends to a zero-terminated character array (count includes the
// terminator).
void StrPrintfAppend(TStrArray8* array, const char* format, ...);
void StrPrintfAppend(TStrArray16* array, const wchar* format, ...);
void StrPrintfAppendV(TStrArray8* array, const char* format, va_list args);
void StrPrintfAppendV(TStrArray16* array, const wchar* format, va_list args);

// Decimal digits of value, cut to size - 1 digits; returns the digits written.
uint32_t StrFromUnsigned(char* dst, uint32_t size, uint32_t value);
uint32_t StrFromUnsigned(wchar* dst, uint32_t size, uint32_t value);

//============================================================================
// Tokenizing
//============================================================================
// Takes the next token at cursor, skipping leading separators. A double
// quote in separators also opens and closes quoted tokens, which keep the
// other separators. True when a token was found (a quoted empty one counts).

bool StrTokenize(const char*& cursor, char* dst, uint32_t size, const char* separators);
bool StrTokenize(const wchar*& cursor, wchar* dst, uint32_t size, const wchar* separators);
// The same into an empty array; a terminator is always appended.
bool StrTokenizeToArray(TStrArray8* array, const char*& cursor, const char* separators);
bool StrTokenizeToArray(TStrArray16* array, const wchar*& cursor, const wchar* separators);

//============================================================================
// Character functions
//============================================================================

// "0123456789ABCDEF"[value & 15].
wchar StrHexDigit(uint32_t value);
// 0 to 15 for a hexadecimal digit of either case, 0 for any other character.
uint32_t StrHexDigitValue(wchar ch);
// The C run time's number parsing (strtod rules) of 16-bit text, as a 32-bit
// float; end (may be null) receives the first character not used.
float StrToFloat(const wchar* string, const wchar** end);
