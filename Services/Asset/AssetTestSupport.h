#pragma once
// Test support for the asset front end: an archive fixture whose teardown
// shuts the front end down, a recording load notify and a pumped wait.

#include "Core/Platform/Common/Sync.h"
#include "Services/Asset/Archive/AssetArchive.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace AssetTest {

using FileTest::Bytes;

struct LoadNotify : IAssetLoadNotify {
    struct Call {
        void* buffer;
        uint32_t size;
        bool succeeded;
    };
    std::vector<Call> calls;
    void OnAssetLoaded(void* buffer, uint32_t size, bool succeeded) override {
        calls.push_back({buffer, size, succeeded});
    }
};

// Pumps the notifications (as the client thread does) until pred holds or
// the limit passes.
template <typename Pred>
bool PumpUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        AssetPumpNotifications();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A loader that holds the loader thread until it is let go, so that what
// is queued behind it stays queued.
class CBlockingLoader final : public Asset::CAssetLoader {
public:
    explicit CBlockingLoader(std::atomic<int>* gate) : m_gate(gate) {}
    void Load() override {
        *m_gate = 1;
        for (int i = 0; i < 2000 && *m_gate != 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::atomic<int>* m_gate;
};

inline void HoldLoaderThread(std::atomic<int>* gate) {
    *gate = 0;
    AssetQueueLoader(new CBlockingLoader(gate));
    for (int i = 0; i < 20000 && *gate != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

inline std::u16string IdPath(uint32_t fileId, uint32_t stream = 0) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    EXPECT_TRUE(FileMakeIdStreamPath(fileId, stream, path));
    return path;
}

class CAssetArchiveFixture : public FileTest::CArchiveFixture {
protected:
    void TearDown() override {
        AssetShutdown();
        FileTest::CArchiveFixture::TearDown();
    }
    TestSupport::CLogLines m_log;
};

}  // namespace AssetTest
