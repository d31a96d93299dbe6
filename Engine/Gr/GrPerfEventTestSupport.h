#pragma once
// For tests of the device layer: the hitch profiler switched on while a
// capture lives, and the events it recorded read back from a dump.

#include "Services/File3/File.h"
#include "Services/PerfProfile/PerfProfile.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class CGrPerfEvents {
public:
    struct Event {
        uint32_t type;
        uint32_t value;
        bool operator==(const Event&) const = default;
    };

    CGrPerfEvents() {
        m_prefix = Widen(m_dir.File("hitch_"));
        // An empty hitch window: no frame writes a dump of its own.
        PerfStart({256, 0, 0xFFFFFFFFu, 0, m_prefix.c_str()});
    }
    ~CGrPerfEvents() {
        if (PerfIsEnabled())
            PerfStop();
    }
    CGrPerfEvents(const CGrPerfEvents&) = delete;
    CGrPerfEvents& operator=(const CGrPerfEvents&) = delete;

    // Stops the profiler and returns the events recorded, in order.
    std::vector<Event> Stop() {
        PerfStop();
        const std::u16string path = Widen(m_dir.File("events.perf"));
        EXPECT_EQ(1u, PerfDumpWrite(path.c_str(), 0));
        File::CFileHandle* handle = FileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
        EXPECT_NE(nullptr, handle);
        if (!handle)
            return {};
        uint32_t bytes = 0;
        const uint8_t* data = static_cast<const uint8_t*>(FileReadAll(handle, &bytes));
        // PERF, the module address, EVNT's head and its nine names, then
        // the ring's capacity and its records.
        constexpr uint32_t RING_AT = 8 + 4 + 8 + 8 + PERF_EVENT_TYPES * PERF_TYPE_NAME_BYTES;
        std::vector<Event> events;
        uint32_t count = 0;
        if (data && bytes >= RING_AT + 4 && !memcmp(data + 12, "EVNT", 4)) {
            memcpy(&count, data + RING_AT, 4);
            for (uint32_t i = 0; i < count && RING_AT + 4 + (i + 1) * sizeof(PerfEventRecord) <= bytes; ++i) {
                PerfEventRecord record;
                memcpy(&record, data + RING_AT + 4 + i * sizeof(PerfEventRecord), sizeof(record));
                events.push_back({record.type, record.value});
            }
        }
        EXPECT_EQ(count, events.size());
        FileReleaseData(handle, data);
        handle->Release();
        return events;
    }

    static uint32_t Low32(const void* object) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)); }

private:
    static std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    TestSupport::CTempDir m_dir;
    std::u16string m_prefix;
};
