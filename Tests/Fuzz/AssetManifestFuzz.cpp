// The asset manifest from outside: the first byte picks the form. 0: the
// server's wire table (made into a packfile when it is usable); 1: a
// manifest packfile as the archive keeps it, loaded and looked up.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Asset/Http/AssetManifest.h"

#include <cstring>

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

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint8_t* body = data + 1;
    const uint32_t bytes = static_cast<uint32_t>(size - 1);
    NPackFile::CPackFile* packfile = nullptr;
    if (data[0] == 0) {
        packfile = AssetManifestCreate(body, bytes, 1);
    } else {
        // Exactly sized, so that the sanitizer sees any read past it.
        std::vector<uint8_t> copy(body, body + bytes);
        // As the archive's readers do: only what looks like a packfile.
        packfile = bytes && PackFileGetType(bytes, copy.data()) ? PackFileFromMemory(0, bytes, copy.data()) : nullptr;
        if (packfile) {
            AssetManifestGetBuildId(packfile);
            if (AssetManifestLoad(packfile))
                Exercise();
            AssetManifestReset();
        }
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
    // A stored manifest of a few records.
    const AssetManifestRecord records[] = {{5000, 5007, 100}, {6000, 6000, 50}, {7000, 7001, 1}, {7500, 7001, 2}};
    NPackFile::CPackFile* packfile = AssetManifestWrite(records, 4, 9);
    TFArray<uint8_t> out;
    packfile->Write(&out);
    packfile->Release();
    FuzzBytes seed{1};
    seed.insert(seed.end(), out.Ptr(), out.Ptr() + out.Count());
    seeds->push_back({"stored", seed});
}
