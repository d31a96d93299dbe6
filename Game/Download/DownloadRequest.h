#pragma once
// Requests of game code for archive files by id: the flags map to the file
// client's priority and options; cancelable requests are recorded until
// downloads are switched off or shut down.

#include "Core/Basics/Types.h"

constexpr uint32_t DOWNLOAD_FLAG_CANCELABLE = 0x1;
constexpr uint32_t DOWNLOAD_FLAG_CLEAR_CANCEL = 0x2;
constexpr uint32_t DOWNLOAD_FLAG_ONLY_GIVEN = 0x4;
constexpr uint32_t DOWNLOAD_FLAG_LOW_PRIORITY = 0x8;
constexpr uint32_t DOWNLOAD_FLAG_HIGH_PRIORITY = 0x10;
constexpr uint32_t DOWNLOAD_FLAG_WHOLE_TABLE = 0x20;
constexpr uint32_t DOWNLOAD_FLAG_CANCELABLE_EXTRA = 0x10000;

// The file client's flags for download flags.
uint32_t DownloadMapFlags(uint32_t flags);
void DownloadQueueRequest(const uint32_t* fileIds, uint32_t count, uint32_t flags);
uint32_t DownloadRequest(const uint32_t* fileIds, uint32_t count, uint32_t flags);
// The batch is only filled in a batching mode this program never uses.
void DownloadFlushPending();
void DownloadSetBatching(uint32_t on);
void DownloadEnable(uint32_t enabled);
uint32_t DownloadIsEnabled();
// Empties both lists of recorded requests.
void DownloadEmptyRequestLists();
// The number of records in the first (0) or second (1) list.
uint32_t DownloadGetRecordCount(uint32_t list);
