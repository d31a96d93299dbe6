/*
 * Reads, sizes and writes plain files by path. A read is queued as a loader that holds the load
 * record and reports the result to it; size queries and writes run directly in the caller. The
 * three entry points assert that the path is not a file-id path, since those belong to the
 * archive.
 */
#include "Services/Asset/Local/AssetLocal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/FileArchive.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

// The whole path as UTF-8: a path is never cut, since a cut one can name
// another file.
std::string Utf8Path(const wchar* path) {
    const uint32_t bytes = StrUtf8Bytes(path);
    std::string text(bytes, '\0');
    StrUtf16ToUtf8(text.data(), path, bytes);
    // Shortens the string to its first zero, so that no terminator counted in the byte size stays
    // inside it.
    text.resize(StrLen(text.c_str()));
    return text;
}

}  // namespace

namespace Asset {

class CLocalLoader final : public CAssetLoader {
public:
    // The loader copies the path and holds a reference to the record, so both last until the
    // queued read has run, whatever the caller releases meanwhile.
    CLocalLoader(const wchar* path, CLoadRecord* record) : m_path(path), m_record(record) { m_record->AddRef(); }
    ~CLocalLoader() override { m_record->Release(); }

    void Load() override {
        if (!m_record->BeginLoad())
            return;
        const std::string path = Utf8Path(m_path.c_str());
        bool read = false;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            const uint32_t size = m_record->GetSize();
            // A size of 0 succeeds if the file opens, without touching the buffer. A file shorter
            // than the size fails; a longer one succeeds with its first bytes.
            read = !size || std::fread(m_record->GetData(), 1, size, file) == size;
            std::fclose(file);
        }
        if (read) {
            m_record->Complete();
            return;
        }
        LogPrintf(LOG_ERROR, "Failed to load '%s' from disk.", path.c_str());
        m_record->OnLoadFailed(m_path.c_str());
    }

private:
    std::u16string m_path;
    CLoadRecord* m_record;
};

}  // namespace Asset

void AssetLocalLoad(const wchar* path, Asset::CLoadRecord* record) {
    ASSERTMSG(!FileConvertPathToId(path, nullptr), "!FileConvertPathToId(path)");
    AssetQueueLoader(new Asset::CLocalLoader(path, record));
}

bool AssetLocalGetInfo(const wchar* path, AssetInfo* info) {
    ASSERTMSG(!FileConvertPathToId(path, nullptr), "!FileConvertPathToId(path)");
    if (info)
        info->bytes = 0;
    struct stat status {};
    // Directories and other special entries are refused along with missing files.
    if (stat(Utf8Path(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (info)
        info->bytes = static_cast<uint64_t>(status.st_size);
    return true;
}

bool AssetLocalWrite(const wchar* path, uint32_t size, const void* data) {
    ASSERTMSG(!FileConvertPathToId(path, nullptr), "!FileConvertPathToId(path)");
    const std::string text = Utf8Path(path);
    std::FILE* file = std::fopen(text.c_str(), "wb");
    if (!file) {
        LogPrintf(LOG_ERROR, "Failed to open '%s' for write.", text.c_str());
        return false;
    }
    const size_t written = size ? std::fwrite(data, 1, size, file) : 0;
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (written != size || !closed) {
        LogPrintf(LOG_ERROR, "Failed to write '%s'.", text.c_str());
        return false;
    }
    return true;
}
