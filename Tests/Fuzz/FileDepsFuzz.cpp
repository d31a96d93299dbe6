// A dependency table from outside (a "DEPS" packfile or the older word
// list), loaded and asked for every file it lists, and read as the archive's
// dependency check reads it.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/FileDeps/FileDeps.h"

#include <memory>

void FuzzOne(const uint8_t* data, size_t size) {
    // Exactly sized, so that the sanitizer sees any read past it.
    std::vector<uint8_t> copy(data, data + size);
    IFcDeps* raw = nullptr;
    const uint32_t error = FileDepsLoad(static_cast<uint32_t>(copy.size()), copy.data(), &raw);
    std::unique_ptr<IFcDeps> table(raw);
    // The archive's reader agrees with the table.
    TFArray<ArchiveDepEntry> entries;
    FUZZ_CHECK(FileDepsReadEntries(copy.data(), static_cast<uint32_t>(copy.size()), &entries) == error);
    if (error || !table)
        return;
    TFArray<FileDepPair> pairs;
    table->GetAllFiles(&pairs);
    FUZZ_CHECK(entries.Count() == pairs.Count());
    for (uint32_t i = 0; i < pairs.Count() && i < 256; ++i)
        FUZZ_CHECK(table->GetFileId(pairs[i].baseId) == pairs[i].fileId);
    table->ResolveDependencies(&pairs, false);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (const bool packfile : {true, false}) {
        std::unique_ptr<IFcDeps> table(packfile ? FcDeps2Create() : FcDepsCreate());
        const uint32_t group = table->AddGroup(u"DEFAULT", 0);
        const uint32_t needs[] = {100, 101};
        table->AddFile(group, 100, 5100, 0, nullptr);
        table->AddFile(group, 101, 5101, 1, needs);
        table->AddFile(group, 102, 5102, 2, needs);
        TFArray<uint8_t> out;
        if (!table->Save(&out, 1))
            continue;
        seeds->push_back({packfile ? "deps-packfile" : "deps-legacy", FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
    }
}
