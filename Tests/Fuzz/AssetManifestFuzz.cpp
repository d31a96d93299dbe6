// The asset manifest from outside: the first byte picks the form. 0: the
// server's wire table, made into a packfile when it is usable; 1: a
// manifest packfile as the archive keeps it; 2: a wire table of the input's
// records followed by filler records up to the smallest usable size. A
// packfile made from a wire table is loaded and looked up as the client
// does, and again after it is written and read back as the archive keeps it.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Asset/Http/AssetManifest.h"

#include <cstring>
#include <vector>

namespace {

void Exercise() {
    const uint32_t count = AssetManifestGetCount();
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        const AssetManifestRecord record = AssetManifestGetRecord(i);
        uint32_t current = 0;
        FUZZ_CHECK(AssetManifestResolve(record.baseId, &current));
        AssetManifestMarkDownloaded(record.fileId);
        AssetInfo info{};
        uint32_t downloaded = 0;
        FUZZ_CHECK(AssetManifestGetInfo(record.fileId, &info, &downloaded));
    }
    AssetManifestIsValid();
}

// Loads the packfile, looks its records up and forgets it.
void LoadAndExercise(NPackFile::CPackFile* packfile) {
    AssetManifestGetBuildId(packfile);
    if (AssetManifestLoad(packfile))
        Exercise();
    AssetManifestReset();
}

// A packfile made from server bytes, as the client uses it: stored, then
// loaded; and the stored copy as a later start reads it back.
void UseCreated(NPackFile::CPackFile* packfile) {
    TFArray<uint8_t> stored;
    const bool written = packfile->Write(&stored);
    LoadAndExercise(packfile);
    if (!written)
        return;
    std::vector<uint8_t> copy(stored.Ptr(), stored.Ptr() + stored.Count());
    NPackFile::CPackFile* again = PackFileFromMemory(0, static_cast<uint32_t>(copy.size()), copy.data());
    FUZZ_CHECK(again);
    LoadAndExercise(again);
    again->Release();
}

// The input's records, then filler records after them, as a wire table of
// one record more than the smallest the client refuses.
std::vector<uint8_t> Padded(const uint8_t* data, uint32_t bytes) {
    const uint32_t given = bytes / sizeof(AssetManifestRecord);
    const uint32_t count = ASSET_MANIFEST_MIN_RECORDS + 1 > given ? ASSET_MANIFEST_MIN_RECORDS + 1 : given;
    std::vector<uint8_t> table(4 + size_t(count) * sizeof(AssetManifestRecord));
    memcpy(table.data(), &count, 4);
    memcpy(table.data() + 4, data, size_t(given) * sizeof(AssetManifestRecord));
    uint32_t next = 0;
    for (uint32_t i = 0; i < given; ++i) {
        AssetManifestRecord r;
        memcpy(&r, data + size_t(i) * sizeof(r), sizeof(r));
        next = r.baseId + 1 > next ? r.baseId + 1 : next;
    }
    for (uint32_t i = given; i < count; ++i) {
        const AssetManifestRecord filler{next + i, next + i, 1};
        memcpy(table.data() + 4 + size_t(i) * sizeof(filler), &filler, sizeof(filler));
    }
    return table;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint8_t* body = data + 1;
    const uint32_t bytes = static_cast<uint32_t>(size - 1);
    NPackFile::CPackFile* packfile = nullptr;
    if (data[0] == 0 || data[0] == 2) {
        const std::vector<uint8_t> table = data[0] == 2 ? Padded(body, bytes) : std::vector<uint8_t>();
        packfile = data[0] == 2 ? AssetManifestCreate(table.data(), static_cast<uint32_t>(table.size()), 1)
                                : AssetManifestCreate(body, bytes, 1);
        if (packfile)
            UseCreated(packfile);
    } else {
        // Exactly sized, so that the sanitizer sees any read past it.
        std::vector<uint8_t> copy(body, body + bytes);
        // As the archive's readers do: only what looks like a packfile.
        packfile = bytes && PackFileGetType(bytes, copy.data()) ? PackFileFromMemory(0, bytes, copy.data()) : nullptr;
        if (packfile)
            LoadAndExercise(packfile);
    }
    if (packfile)
        packfile->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Wire tables: too few records, and a count the bytes do not hold.
    for (const uint32_t count : {0u, 3u, 100001u}) {
        FuzzBytes seed{0};
        const uint8_t* c = reinterpret_cast<const uint8_t*>(&count);
        seed.insert(seed.end(), c, c + 4);
        for (uint32_t i = 0; i < 3 * 12; ++i)
            seed.push_back(static_cast<uint8_t>(i));
        seeds->push_back({"wire-" + std::to_string(count), seed});
    }
    // A stored manifest of a few records, and the same records leading a
    // wire table of a usable size.
    const AssetManifestRecord records[] = {{5000, 5007, 100}, {6000, 6000, 50}, {7000, 7001, 1}, {7500, 7001, 2}};
    FuzzBytes padded{2};
    FuzzAppend(&padded, records, sizeof(records));
    seeds->push_back({"padded", padded});
    NPackFile::CPackFile* packfile = AssetManifestWrite(records, 4, 9);
    TFArray<uint8_t> out;
    packfile->Write(&out);
    packfile->Release();
    FuzzBytes seed{1};
    seed.insert(seed.end(), out.Ptr(), out.Ptr() + out.Count());
    seeds->push_back({"stored", seed});
}
