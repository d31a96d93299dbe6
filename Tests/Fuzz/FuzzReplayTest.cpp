// The test build of a target (test configuration): replays every file of
// the target's checked-in corpus. Run with --write-seeds it writes the seeds
// into the corpus instead (tools/fuzz --seeds).

#include "Tests/Fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

void FuzzInstallFindingHandler();
extern const char* g_fuzzInputName;

namespace {

namespace fs = std::filesystem;

const fs::path CORPUS = VL_FUZZ_CORPUS;

FuzzBytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return FuzzBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    if (fs::is_directory(CORPUS)) {
        for (const fs::directory_entry& e : fs::directory_iterator(CORPUS)) {
            if (e.is_regular_file())
                files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        FuzzInstallFindingHandler();
        if (FuzzInit)
            FuzzInit();
    }
};

TEST_F(FuzzReplay, Corpus) {
    const std::vector<fs::path> files = CorpusFiles();
    ASSERT_FALSE(files.empty()) << "no corpus in " << CORPUS;
    for (const fs::path& path : files) {
        const FuzzBytes bytes = ReadFile(path);
        const std::string name = path.filename().string();
        g_fuzzInputName = name.c_str();
        // An empty vector may have no storage; libFuzzer never passes null.
        static const uint8_t s_empty = 0;
        FuzzOne(bytes.empty() ? &s_empty : bytes.data(), bytes.size());
        g_fuzzInputName = nullptr;
    }
}

// The seeds must read cleanly too, and be there.
TEST_F(FuzzReplay, SeedsAreInTheCorpus) {
    std::vector<FuzzSeed> seeds;
    FuzzSeeds(&seeds);
    ASSERT_FALSE(seeds.empty());
    for (const FuzzSeed& seed : seeds) {
        const fs::path path = CORPUS / ("seed-" + seed.name);
        EXPECT_TRUE(fs::exists(path)) << path << " is missing: tools/fuzz --seeds";
    }
}

// Writes the seeds; 0 on success.
int WriteSeeds() {
    FuzzInstallFindingHandler();
    if (FuzzInit)
        FuzzInit();
    std::vector<FuzzSeed> seeds;
    FuzzSeeds(&seeds);
    fs::create_directories(CORPUS);
    for (const FuzzSeed& seed : seeds) {
        std::ofstream out(CORPUS / ("seed-" + seed.name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out.good())
            return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--write-seeds")
        return WriteSeeds();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
