#pragma once
// Test support of the text layer: string files held in memory.

#include "Engine/Text/TextCache.h"

#include <map>
#include <string>
#include <vector>

namespace TextTest {

// Files in memory; each answers "not ready" a given number of times.
class CMemorySource final : public Text::IFileSource {
public:
    struct File {
        std::vector<uint8_t> bytes;
        int notReady = 0;
        int reads = 0;
    };
    std::map<std::u16string, File> files;
    int open = 0;

    void* Open(const wchar* path) override {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        ++open;
        return &it->second;
    }
    bool IsReady(void* handle) override {
        File* file = static_cast<File*>(handle);
        return file->notReady-- <= 0;
    }
    const void* ReadAll(void* handle, uint32_t* bytes) override {
        File* file = static_cast<File*>(handle);
        ++file->reads;
        *bytes = static_cast<uint32_t>(file->bytes.size());
        return file->bytes.data();
    }
    void ReleaseData(void*, const void*) override {}
    void Close(void*) override { --open; }
};

inline std::vector<uint8_t> StringFile(const std::vector<TextStringSource>& strings, bool withTag = true) {
    TFArray<uint8_t> out;
    TextStringFileWrite(strings, withTag, &out);
    return {out.begin(), out.end()};
}

}  // namespace TextTest
