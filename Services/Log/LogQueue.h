#pragma once
// The log queue: keeps log lines in memory for readers that fetch them one
// by one at their own pace. A line stays queued until every reader has
// passed it. The queue takes the core log's lines only while a reader
// exists.

#include "Core/Basics/Types.h"

// A reader: its place in the queue.
struct LogQueue;

// Nonzero when the text is acceptable for the queue.
using LogQueueValidationProc = int (*)(const wchar* text);

// LogQueueCreate flag: start at the head (read every line still queued);
// without it the reader starts at the tail (reads only later lines).
constexpr uint32_t LOG_QUEUE_FLAG_FROM_HEAD = 1u << 0;

LogQueue* LogQueueCreate(uint32_t flags);
// The reader's next line and its severity, or null and LOG_NUM_LOGTYPES
// when there is none. The text stays valid until the reader's next
// LogQueueRead or LogQueueDestroy.
const wchar* LogQueueRead(LogQueue* reader, int* severity);
void LogQueueDestroy(LogQueue* reader);
// Every queued line must pass the procedure (null: none); a line that fails
// is an assertion.
void LogQueueSetValidationProc(LogQueueValidationProc proc);
// The queue's log callback.
void LogQueueAddLine(int severity, const wchar* text);
