#pragma once
// The text layer's storage side: string files of the archive, one set per
// language, read a whole file at a time into a cache of string records.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

#include <vector>

constexpr uint32_t LANGUAGES = 5;
constexpr uint32_t TEXT_RECORD_HEADER_BYTES = 6;
constexpr uint32_t TEXT_EVICT_AFTER_MS = 60000;
constexpr uint32_t TEXT_EVICT_PER_ADVANCE = 128;

namespace Text {

// Called back with the record of a requested text (null when the text
// lies outside the string files: it decodes to the empty text).
class IStringWaiter {
public:
    virtual void OnStringLoaded(uint32_t textId, const uint8_t* record) = 0;

protected:
    ~IStringWaiter() = default;
};

// Where the cache reads its files; the archive by default.
class IFileSource {
public:
    virtual ~IFileSource() = default;
    // An open handle or null.
    virtual void* Open(const wchar* path) = 0;
    virtual bool IsReady(void* handle) = 0;
    // The whole contents; paired with ReleaseData.
    virtual const void* ReadAll(void* handle, uint32_t* bytes) = 0;
    virtual void ReleaseData(void* handle, const void* data) = 0;
    virtual void Close(void* handle) = 0;
};

}  // namespace Text

// Replaces the file source of the calling thread's cache (null: the archive).
void TextCacheSetFileSource(Text::IFileSource* source);
// Builds the file records of one language: file i holds the ids from
// i x stringsPerFile. Outside data: refused (false, logged) when stringsPerFile
// is 0, the language is out of range or already has its files.
bool TextCacheAddLanguage(uint32_t language, uint32_t stringsPerFile, const std::vector<const wchar*>& fileNames);
// Forgets every file record and entry (the manifest is gone).
void TextCacheReset();

void TextCacheRequest(uint32_t language, uint32_t textId, Text::IStringWaiter* waiter);
// Called with every text a decode asks for, on the asking thread, for tests
// and tools that check which texts the screens use (null: none); one for the
// process.
using TextRequestObserver = void (*)(uint32_t language, uint32_t textId);
void TextCacheSetRequestObserver(TextRequestObserver observer);
void TextAdvance(uint32_t ms);
// The record decoded to text with the text's key (0: none); valid until the
// next call on this thread.
const wchar* TextDecodeRecord(uint32_t textId, const uint8_t* record, uint64_t key);

// Record copies that the caches of all contexts hold.
uint32_t TextCacheLiveRecords();
// Entries held by the calling thread's cache (for tests and tools).
uint32_t TextCacheEntryCount();

// String-file writer for tools and tests. A text with a key is written
// enciphered. With bitStream the characters are packed as codes of the
// narrowest width; otherwise raw 16-bit characters.
struct TextStringSource {
    const wchar* text;
    uint64_t key;
    bool bitStream;
};
void TextStringFileWrite(const std::vector<TextStringSource>& strings, bool withTag, TFArray<uint8_t>* out);
// The 31 frequent characters of codes 1 to 31.
extern const wchar TEXT_FREQUENT_CHARS[31];
