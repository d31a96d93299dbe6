// The screenshot upload server's answer as the bug submitter reads it: an
// accepted answer always yields an identifier that is safe in a request
// line, and a head is only read whole.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Qa/QaCliBugSubmitter.h"

#include <cstring>

void FuzzOne(const uint8_t* data, size_t size) {
    using namespace QualityAssuranceClient;
    std::string identifier;
    const EUploadAnswer result = UploadAnswerParse(data, static_cast<uint32_t>(size), &identifier);
    const bool ended = std::string_view(reinterpret_cast<const char*>(data), size).find("\r\n\r\n") !=
                       std::string_view::npos;
    FUZZ_CHECK(ended == (result != EUploadAnswer::INCOMPLETE));
    if (result != EUploadAnswer::ACCEPTED) {
        FUZZ_CHECK(identifier.empty());
        return;
    }
    FUZZ_CHECK(!identifier.empty() && identifier.size() <= SCREENSHOT_IDENTIFIER_MAX);
    for (char c : identifier)
        FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-');
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto seed = [&](const char* name, const std::string& text) {
        seeds->push_back({name, FuzzBytes(text.begin(), text.end())});
    };
    seed("accepted", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nVLM-Screenshot-Identifier: a1-b_2\r\n\r\n");
    seed("no-identifier", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    seed("not-found", "HTTP/1.1 404 Not Found\r\n\r\n");
    seed("unfinished", "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: abc\r\n");
    seed("path-identifier", "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: ../x y\r\n\r\n");
}
