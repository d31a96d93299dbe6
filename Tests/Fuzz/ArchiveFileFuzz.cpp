// The archive file layer's reads of stored streams: the extra-bytes header,
// the compressed payload and the chunk CRCs as any archive may hold them.
// Input: a flags byte, the extra-bytes header's length, then the stream's
// logical bytes (header and payload). Flag bit 0 leaves the input as the
// stored form itself, CRCs and all; otherwise the CRCs are made right so
// that the decompression is reached. The stream goes in through WriteStored
// and is read back whole, in stored form, in pieces and at random.

#include "Tests/Fuzz/ArchiveFuzzSupport.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileRandomAccess.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr FileId FUZZ_FILE = 7;
// Streams whose header promises more than this once decompressed are not
// read: a few bytes may rightly decode to gigabytes of one symbol, which
// is slow but no fault.
constexpr uint32_t FUZZ_MAX_DECOMPRESSED = 1u << 26;
IArchive* s_archive = nullptr;

void WaitIdle() {
    FUZZ_CHECK(FuzzArchive::WaitIdle());
}

// Stored form: a CRC-32C after every 65,532 bytes; 4 zero bytes when empty.
FuzzBytes Stored(const FuzzBytes& logical) {
    FuzzBytes out;
    if (logical.empty())
        return FuzzBytes(4, 0);
    for (size_t pos = 0; pos < logical.size(); pos += Archive3::CHUNK_PAYLOAD) {
        const size_t n = std::min<size_t>(Archive3::CHUNK_PAYLOAD, logical.size() - pos);
        out.insert(out.end(), logical.begin() + pos, logical.begin() + pos + n);
        FuzzPut32(&out, Crc32cCompute(0, logical.data() + pos, static_cast<uint32_t>(n)));
    }
    return out;
}

int CountPieces(const void*, uint32_t, uint32_t, uint32_t, uint32_t, void* userValue) {
    ++*static_cast<uint32_t*>(userValue);
    return 0;
}

void ReadBack(uint32_t extraBytes, const FuzzBytes& stored) {
    wchar path[FILE_ID_PATH_CHARS];
    FUZZ_CHECK(FileMakeIdStreamPath(FUZZ_FILE, 0, path));
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, &error);
    if (handle) {
        uint32_t bytes = 0;
        const void* data = FileReadAll(handle, &bytes);
        FUZZ_CHECK(data || !bytes);
        FileReleaseData(handle, data);
        HandleRelease(handle);
    }
    uint32_t size = 0;
    (void)s_archive->GetStreamSize(FUZZ_FILE, 0, &size);

    // The stored form comes back as it was written, header before the data.
    uint32_t openState = 0;
    if (s_archive->OpenStream(FUZZ_FILE, 0, nullptr, nullptr, nullptr, 1, &error)) {
        openState = 1;
        uint32_t bytes = 0, extra = 0;
        const void* data = s_archive->GetData(FUZZ_FILE, 0, &bytes, &extra);
        if (data && !stored.empty() && bytes + extra == stored.size() && extra == extraBytes)
            FUZZ_CHECK(memcmp(static_cast<const uint8_t*>(data) - extra, stored.data(), stored.size()) == 0);
        s_archive->ReleaseData(FUZZ_FILE, 0, data);
        s_archive->CloseStream(FUZZ_FILE, 0, &openState);
    }

    // Pieces through a data callback.
    uint32_t pieces = 0;
    File::CFileHandle* streamed =
        FileOpenStream(s_archive, FUZZ_FILE, 0, FILE_OPEN_READ, CountPieces, nullptr, &pieces, &error);
    if (streamed) {
        uint32_t bytes = 0;
        FileReleaseData(streamed, FileReadAll(streamed, &bytes));
        HandleRelease(streamed);
    }

    // Random access, for a stream without extra bytes.
    uint32_t fileSize = 0;
    IFileRandomAccess* reader = s_archive->OpenRandomAccess(FUZZ_FILE, 0, FILE_OPEN_READ, &fileSize, &error);
    if (reader) {
        uint8_t buffer[257];
        for (uint32_t position : {0u, fileSize / 3, fileSize > 5 ? fileSize - 5 : 0u, fileSize, fileSize + 1}) {
            if (reader->Seek(position) == FILE_RA_ERROR_NONE)
                (void)reader->ReadBufferAndWait(sizeof(buffer), buffer);
        }
        uint32_t callbacks = 0;
        if (fileSize && reader->Seek(0) == FILE_RA_ERROR_NONE)
            (void)reader->ReadCallbackAndWait(fileSize, CountPieces, &callbacks);
        reader->CloseAndWait();
    }
    WaitIdle();
}

}  // namespace

void FuzzInit() {
    s_archive = FuzzArchive::Open("archive");
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint8_t flags = in.U8();
    const uint32_t extraWanted = in.U8() % 40;
    const FuzzBytes body = in.Rest();
    const FuzzBytes stored = flags & 1 ? body : Stored(body);
    const uint32_t extra = std::min<uint32_t>(extraWanted, static_cast<uint32_t>(stored.size()));
    uint32_t decompressed = 0;
    if (Archive3::ArchiveParseExtraBytes(stored.data(), extra, &decompressed, nullptr) &&
        decompressed > FUZZ_MAX_DECOMPRESSED)
        return;
    s_archive->WriteStored(FUZZ_FILE, 0, stored.data() + extra, static_cast<uint32_t>(stored.size() - extra),
                           extra);
    uint32_t written = 1;
    s_archive->CloseStream(FUZZ_FILE, 0, &written);
    WaitIdle();
    ReadBack(extra, stored);
    s_archive->DeleteFile(FUZZ_FILE);
    WaitIdle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Streams as the layer writes them: compressed with a size record, and
    // uncompressed.
    FUZZ_CHECK(s_archive);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "A stream the archive compresses well. ";
    FuzzBytes plain(300);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 131);
    const std::pair<const char*, FuzzBytes> sources[] = {{"compressed", FuzzText(text)}, {"plain", plain}};
    for (const auto& [name, source] : sources) {
        uint32_t openState = 0;
        s_archive->Write(FUZZ_FILE, 0, static_cast<uint32_t>(source.size()), source.data(), 0, &openState);
        s_archive->CloseStream(FUZZ_FILE, 0, &openState);
        WaitIdle();
        uint32_t error = 0;
        FUZZ_CHECK(s_archive->OpenStream(FUZZ_FILE, 0, nullptr, nullptr, nullptr, 1, &error));
        uint32_t bytes = 0, extra = 0;
        const void* stored = s_archive->GetData(FUZZ_FILE, 0, &bytes, &extra);
        FUZZ_CHECK(stored);
        // Logical form: the CRC after each chunk comes out.
        const uint8_t* p = static_cast<const uint8_t*>(stored) - extra;
        const uint32_t total = bytes + extra;
        FuzzBytes seed = {0, static_cast<uint8_t>(extra)};
        for (uint32_t pos = 0; pos < total; pos += Archive3::CHUNK_SIZE) {
            const uint32_t n = std::min<uint32_t>(Archive3::CHUNK_SIZE, total - pos);
            seed.insert(seed.end(), p + pos, p + pos + n - 4);
        }
        seeds->push_back({name, seed});
        FuzzBytes raw = {1, static_cast<uint8_t>(extra)};
        raw.insert(raw.end(), p, p + total);
        seeds->push_back({std::string(name) + "-stored", raw});
        s_archive->ReleaseData(FUZZ_FILE, 0, stored);
        uint32_t state = 1;
        s_archive->CloseStream(FUZZ_FILE, 0, &state);
        s_archive->DeleteFile(FUZZ_FILE);
        WaitIdle();
    }
}
