#pragma once
// The UI texture cache: every piece of UI artwork and every solid colour the
// UI material cache builds from, loaded once and kept until Shutdown.

#include "Core/Basics/Types.h"
#include "Core/Collections/Hash.h"

class CIGrTexture;

namespace Ui {

class ITextureCache {
public:
    virtual ~ITextureCache() = default;
    // The texture of a file (archive file-id path or local path), one
    // reference for the caller. A file that is not there gives a magenta
    // texture and one log line.
    virtual CIGrTexture* GetFileTexture(const wchar* filename, uint32_t mipMaps) = 0;
    // The solid texture of a colour (4 bytes, 0xAARRGGBB), one reference.
    virtual CIGrTexture* GetSolidTexture(const uint8_t* colour) = 0;
    virtual void Init() = 0;
    // Reads every file texture whose file is there again.
    virtual void ReloadTextures() = 0;
    // Releases every texture.
    virtual void Shutdown() = 0;
};

struct FileTextureKey {
    const wchar* filename;
    bool mipMaps;
};

// One per distinct file name and mip flag; owns its name copy and one
// reference of its texture.
struct FileTextureEntry {
    using KeyArg = const FileTextureKey&;
    static uint32_t KeyHash(const FileTextureKey& key);
    bool KeyEquals(const FileTextureKey& key) const;

    wchar* filename = nullptr;
    bool mipMaps = false;
    // A file texture, not the placeholder of a missing file: only these
    // reload (a file that appeared later keeps its placeholder until the
    // next start, since materials hold the placeholder).
    bool m_fromFile = false;
    CIGrTexture* m_texture = nullptr;
    THashNode<FileTextureEntry> m_hashNode;
};

// One per distinct colour.
struct SolidTextureEntry {
    using KeyArg = const uint8_t*;
    static uint32_t KeyHash(const uint8_t* colour);
    bool KeyEquals(const uint8_t* key) const;

    uint8_t colour[4] = {};
    CIGrTexture* m_texture = nullptr;
    THashNode<SolidTextureEntry> m_hashNode;
};

class CTextureCache final : public ITextureCache {
public:
    CTextureCache();
    ~CTextureCache() override;
    CTextureCache(const CTextureCache&) = delete;
    CTextureCache& operator=(const CTextureCache&) = delete;

    CIGrTexture* GetFileTexture(const wchar* filename, uint32_t mipMaps) override;
    CIGrTexture* GetSolidTexture(const uint8_t* colour) override;
    void Init() override;
    void ReloadTextures() override;
    void Shutdown() override;

    // Entries held (for tests).
    uint32_t GetFileTextureCount() const;
    uint32_t GetSolidTextureCount() const;

private:
    bool m_isInitialized = false;
    THash<FileTextureEntry> m_fileTextureTable;
    THash<SolidTextureEntry> m_solidTextureTable;
};

}  // namespace Ui

// Texture flags of UI artwork: with mip maps, and without.
constexpr uint32_t UI_TEXTURE_FLAGS = 0x20;
constexpr uint32_t UI_TEXTURE_FLAGS_NO_MIPS = 0x60;
constexpr uint8_t UI_MISSING_ART_COLOUR[4] = {0xFF, 0x00, 0xFF, 0xFF};

Ui::CTextureCache* UiGetTextureCache();

// The nodes of a cache table.
template <typename T>
uint32_t UiHashCount(const THash<T>& table) {
    uint32_t count = 0;
    for (const T* node = table.Head(); node; node = table.Next(node))
        ++count;
    return count;
}
