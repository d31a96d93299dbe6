#pragma once
// The bug submitter: uploads a report's screenshot to the upload server in
// pieces over HTTP, learns the server's identifier of it, then sends the
// report to the game server as messages 0x85 and destroys itself.
//
// It lives on the client thread. Lookup and socket notifications arrive on
// platform threads and reach it as posted events naming it by id, so that a
// late notification finds nothing once it is gone.

#include "Core/Basics/Types.h"

#include <string>
#include <vector>

struct PropContext;

namespace QualityAssuranceClient {

constexpr uint32_t SCREENSHOT_CHUNK_BYTES = 0x8000;
constexpr uint16_t UPLOAD_PORT = 80;
// Characters of a text piece with its terminator.
constexpr uint32_t LARGE_STRING_PARTITION_SIZE = 384;
constexpr uint32_t WORLD_STATE_FLAGS = 0xFFF00003u;
// An answer head that has not ended within this many bytes is refused.
constexpr uint32_t UPLOAD_ANSWER_HEAD_MAX = 1024;
constexpr uint32_t SCREENSHOT_IDENTIFIER_MAX = 128;
// An upload still going after this long is given up; the report goes out.
constexpr uint32_t BUG_SUBMIT_TIMEOUT_MS = 60000;
constexpr uint32_t UPLOAD_HOST_CHARS = 256;

enum EBugReportPart : uint8_t {
    BUG_PART_SUBJECT = 0,
    BUG_PART_DESCRIPTION = 1,
    BUG_PART_REPRODUCTION_STEPS = 2,
    BUG_PART_EXPECTED_RESULTS = 3,
    BUG_PART_SCREENSHOT_IDENTIFIER = 4,
    BUG_PART_WORLD_STATE = 5,
};

enum class EUploadAnswer {
    INCOMPLETE,  // the head has not ended yet
    ACCEPTED,    // a 200 answer with a well-formed identifier
    REFUSED,
};

// Reads an upload answer: its head must start "HTTP/1.1 200 OK" and carry
// "VLM-Screenshot-Identifier: " with 1 to 128 of [A-Za-z0-9_-].
EUploadAnswer UploadAnswerParse(const uint8_t* data, uint32_t bytes, std::string* identifier);

// The upload server as <host> (port 80) or <host>:<port>; false (and no
// host) for a text that is not a host name or address.
bool BugSubmitterSetUploadHost(const wchar* host);
const wchar* BugSubmitterGetUploadHost();

class CUploadLink;

class CBugSubmitter {
public:
    // Starts a submission that owns itself; its id.
    static uint32_t Start(const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                      const wchar* expectedResults, const uint8_t* screenshot, uint32_t screenshotBytes,
                      uint32_t timeoutMs = BUG_SUBMIT_TIMEOUT_MS);
    // Submissions not yet finished; one by id (null once it has ended).
    static uint32_t GetLiveCount();
    static CBugSubmitter* Get(uint32_t id);
    // Gives up the unfinished submissions of a module table (null: all of
    // them) without sending them.
    static void AbandonAll(const PropContext* prop);

    // The platform side's notifications, on the client thread.
    void OnLookup(const void* address, uint32_t bytes);
    void OnConnected();
    void OnData(const uint8_t* data, uint32_t bytes);
    void OnEnded();
    void Finish();

private:
    struct Piece {
        uint32_t offset;
        uint32_t bytes;
    };

    CBugSubmitter(uint32_t id, const wchar* subject, const wchar* description, const wchar* reproductionSteps,
                  const wchar* expectedResults, const uint8_t* screenshot, uint32_t screenshotBytes);
    ~CBugSubmitter();
    CBugSubmitter(const CBugSubmitter&) = delete;
    CBugSubmitter& operator=(const CBugSubmitter&) = delete;

    bool StartUpload(uint32_t timeoutMs);
    void SendPiece();
    void SendReport();

    uint32_t m_id;
    const PropContext* m_prop;
    std::vector<uint8_t> m_screenshot;
    std::vector<Piece> m_screenshotChunks;
    std::u16string m_subject, m_description, m_reproductionSteps, m_expectedResults;
    std::string m_screenshotIdentifier;
    std::string m_answer;
    CUploadLink* m_link = nullptr;
    bool m_timerSet = false;
    bool m_finished = false;
};

}  // namespace QualityAssuranceClient
