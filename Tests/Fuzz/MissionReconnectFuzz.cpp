// The mission's reconnect record (archive file 11) as a restarted client
// reads it. The first byte picks the road: odd, the rest is written as file
// 11 of a scratch archive and read back by the module's reader at the
// current time; even, the rest is checked as the record's bytes at the
// minute its own time field names plus (byte >> 1). A record taken as valid
// is written again from its fields to the same bytes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Mission/MissionContext.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t AT_MINUTES = 69;

void CheckRoundTrip(const uint8_t record[MISSION_RECONNECT_RECORD_BYTES]) {
    MissionMapEntry entry = {};
    uint32_t minutes;
    memcpy(&entry.first, record + 5, 4);
    memcpy(&entry.second, record + 9, 4);
    memcpy(&entry.mapId, record + 13, 4);
    memcpy(&entry.address, record + 17, sizeof(NetAddress));
    memcpy(&entry.third, record + 45, 4);
    memcpy(&entry.fourth, record + 49, 4);
    memcpy(&minutes, record + AT_MINUTES, 4);
    uint8_t again[MISSION_RECONNECT_RECORD_BYTES];
    MissionWriteReconnectRecord(entry, record + 53, BuildGetId(), minutes, again);
    FUZZ_CHECK(!memcmp(again, record, sizeof(again)));
}

std::string s_dir;
std::string s_file;

// The scratch archive goes with the process.
void RemoveScratch() {
    unlink(s_file.c_str());
    rmdir(s_dir.c_str());
}

void WriteFile11(const uint8_t* data, size_t size) {
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(MISSION_RECONNECT_FILE_ID, path))
        return;
    if (File::CFileHandle* file = FileOpen(path, FILE_OPEN_WRITE, nullptr)) {
        FileWrite(file, data, static_cast<uint32_t>(size), 0);
        HandleRelease(file);
    }
}

}  // namespace

void FuzzInit() {
    char dir[] = "/tmp/vl-fuzz-mission-XXXXXX";
    if (!mkdtemp(dir))
        abort();
    s_dir = dir;
    s_file = s_dir + "/Local.dat";
    atexit(RemoveScratch);
    const std::u16string path(s_file.begin(), s_file.end());
    uint32_t error = 0;
    IArchive* archive =
        FileArchiveOpen(path.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
    if (!archive)
        abort();
    FileSetDefaultArchive(archive);
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint8_t road = data[0];
    // Exactly sized, so that the sanitizer sees reads past the end.
    const size_t bytes = size - 1;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes ? bytes : 1]);
    memcpy(copy.get(), data + 1, bytes);
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    bool valid;
    if (road & 1) {
        WriteFile11(copy.get(), bytes);
        valid = MissionReadReconnectRecord(record);
    } else {
        uint32_t minutes = 0;
        if (bytes >= AT_MINUTES + 4)
            memcpy(&minutes, copy.get() + AT_MINUTES, 4);
        valid = MissionCheckReconnectRecord(copy.get(), static_cast<uint32_t>(bytes), BuildGetId(),
                                            minutes + (road >> 1), record);
    }
    if (valid) {
        FUZZ_CHECK(bytes == MISSION_RECONNECT_RECORD_BYTES);
        CheckRoundTrip(record);
    } else {
        for (uint8_t b : record)
            FUZZ_CHECK(b == 0);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const uint8_t gameInfo[MISSION_GAME_INFO_BYTES] = {0x10, 0x20, 0x30, 0x40, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    MissionMapEntry entry = {1, 77, 40, {}, 3, 0};
    uint8_t record[MISSION_RECONNECT_RECORD_BYTES];
    const uint32_t now = TimeFileTimeToMinutes(TimeGetFileTime());
    MissionWriteReconnectRecord(entry, gameInfo, BuildGetId(), now, record);
    for (uint8_t road : {0, 1, 20, 22}) {
        FuzzBytes bytes = {road};
        FuzzAppend(&bytes, record, sizeof(record));
        seeds->push_back({"record-" + std::to_string(road), bytes});
    }
    entry.mapId = 0xFFFF;
    MissionWriteReconnectRecord(entry, gameInfo, BuildGetId() + 1, 0xFFFFFFF0u, record);
    FuzzBytes other = {2};
    FuzzAppend(&other, record, sizeof(record));
    seeds->push_back({"record-other-build", other});
}
