#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackWriter.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace NPackFile;

struct __attribute__((packed)) Ref {
    const wchar* path;
};
const PackTypeDef REF_V0[] = {
    {PACK_DEF_FILENAME, "path", nullptr, 0, nullptr},
    {PACK_DEF_END, "RefV0", nullptr, 4, nullptr},
};

uint32_t s_resolvedId = 0;
uint32_t Resolve(const wchar*) {
    return s_resolvedId;
}

// A resolved id that no file-id path can hold fails the chunk's write, with
// its id in the log: a path cut to 16-bit characters would name another
// file (0xFFFFFFFF that of 0x00FFFFFF).
TEST(PackWriterFileRef, AnIdBeyondTheFileIdPathsFailsTheWrite) {
    TestSupport::CLogLines log;
    struct Case {
        uint32_t id;
        bool written;
    };
    for (const Case c : {Case{65280u * 65280u, true}, Case{65280u * 65280u + 1, false}, Case{0xFFFFFFFFu, false}}) {
        log.Clear();
        s_resolvedId = c.id;
        const Ref ref{u"art/a.dds"};
        PackWriteOptions options;
        options.stripped = true;
        options.resolve = Resolve;
        TFArray<uint8_t> out;
        uint32_t table = 1;
        EXPECT_EQ(PackWriteRoot(&out, REF_V0, &ref, REF_V0, options, &table), c.written) << c.id;
        if (c.written) {
            const uint8_t path[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // characters 65535, 65535
            EXPECT_NE(std::search(out.begin(), out.end(), path, path + sizeof(path)), out.end());
            EXPECT_EQ(log.Count(LOG_ERROR), 0u);
        } else {
            EXPECT_EQ(out.Count(), 0u) << c.id;
            EXPECT_EQ(table, 0u) << c.id;
            char text[80];
            snprintf(text, sizeof(text), "File id 0x%x of 'art/a.dds' has no file-id path", c.id);
            EXPECT_TRUE(log.Has(text, LOG_ERROR)) << c.id;
        }
    }
}

}  // namespace
