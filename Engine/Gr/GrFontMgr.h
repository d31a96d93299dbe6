#pragma once
// The font manager: turns the user interface's font requests (a pair of
// 32-bit keys) into fonts, through a font table chosen by language and scale
// step. The table comes from one 'AFNT' packfile loaded at start-up.

#include "Core/Basics/Types.h"

#include <vector>

class CIGrFont;

constexpr uint32_t FONTMGR_RANGES = 13;
constexpr uint32_t FONTMGR_RECORD_FILE_BYTES = 68;
constexpr float FONTMGR_BUILTIN_HEIGHT = 14.0f;

struct FontCharRange {
    uint32_t first;
    uint32_t end;  // exclusive
};
extern const FontCharRange s_fontCharRanges[FONTMGR_RANGES];

namespace FontMgr {

class IContext {
public:
    virtual float GetScale() = 0;
    virtual int32_t GetScaleStep() = 0;
    virtual bool LoadFontFile(const wchar* path) = 0;
    virtual void SetLanguage(uint32_t index) = 0;
    virtual void SetScaleStep(int32_t step) = 0;
    // Each out pointer may be null; the font is a new reference.
    virtual void GetFont(uint32_t keyA, uint32_t keyB, CIGrFont** outFont, float* outHeight, uint32_t* outValue) = 0;
    virtual void Shutdown() = 0;
    virtual ~IContext() = default;
    virtual uint32_t GetFontCount() = 0;
    // Key A in the low, key B in the high half.
    virtual uint64_t GetFontKey(uint32_t i) = 0;
};

// One record of the font table, as a writer gives it.
struct TableRecord {
    uint8_t language;
    uint8_t step;
    uint32_t keyA;
    uint32_t keyB;
    uint32_t value;
    uint8_t extentX;
    uint8_t extentY;
    const wchar* files[FONTMGR_RANGES];  // null: no file
};
// Writes a font table packfile (type and chunk 'AFNT', version 0).
bool WriteTable(const TableRecord* records, uint32_t count, std::vector<uint8_t>* out);
// Loads a font table from bytes (what LoadFontFile does after reading the
// file).
bool LoadTableBytes(IContext* context, const void* data, uint32_t bytes);

}  // namespace FontMgr

FontMgr::IContext* FontMgrContext();
// A fresh manager (tests); the caller deletes it after Shutdown.
FontMgr::IContext* FontMgrCreate();
