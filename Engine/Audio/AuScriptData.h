#pragma once
// Script data: the loaded form of one audio script file (an "AMSP" packfile
// whose chunk "AMSP" version 22 holds a ScriptFileData), shared through the
// audio data cache under "cscr" and the file name. Update thread.

#include "Engine/Audio/AuAssetLoad.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuSettingsData.h"

namespace NPackFile {
class CPackFile;
}

namespace Audio {

constexpr uint32_t AMSP_FILE_TYPE = PackChunkId("AMSP");

class CScriptData final : public ICacheable {
public:
    ~CScriptData() override;
    // Keys the object and starts reading the file; 0 (logged) when the asset
    // layer does not know it.
    int OpenScriptFile(const wchar* path);
    // Copies the image and parses it; name may be null ("<preview>").
    int LoadScriptImage(const void* image, uint32_t size, const wchar* name = nullptr);
    // 1 once parsed; parses a finished read now.
    int IsScriptDataReady();
    int IsLoadComplete() const { return m_file.IsReady(); }
    const ScriptFileData* GetData() const { return m_root; }
    // True once a read or parse has failed.
    bool Failed() const { return m_failed; }

    bool IsReady() override { return m_file.IsReady(); }
    uint32_t GetSize() override { return m_size; }
    void Destroy() override;

private:
    int Parse(const uint8_t* bytes, uint32_t size);
    void ReleasePackFile();

    const ScriptFileData* m_root = nullptr;
    NPackFile::CPackFile* m_packfile = nullptr;
    CAssetBuffer m_file;
    uint32_t m_size = 0;
    bool m_failed = false;
};

// A new script data object with one reference, the creator's.
CScriptData* ScriptDataCreate();

}  // namespace Audio
