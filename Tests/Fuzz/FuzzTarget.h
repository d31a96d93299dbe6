#pragma once
// A fuzz target: one function of (bytes) that hands an input to a reader of
// outside data. The same source builds into a libFuzzer program (the fuzz
// configuration) and into a test that replays the target's corpus (the test
// configuration).
//
// Each target defines FuzzOne and FuzzSeeds, and may define FuzzInit. An
// assertion or fatal error reached from an input is a finding: the handler
// installed before FuzzInit prints it with its stack and aborts, which both
// libFuzzer and the replay report as a crash of that input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzBytes = std::vector<uint8_t>;

// Reads one input. Nothing in it may end the process.
void FuzzOne(const uint8_t* data, size_t size);

// Set-up before the first input; optional.
void FuzzInit() __attribute__((weak));

// The seeds that the program's own writers make, named for the corpus.
struct FuzzSeed {
    std::string name;
    FuzzBytes bytes;
};
void FuzzSeeds(std::vector<FuzzSeed>* seeds);

// A property the target checks on what the reader gave back; a failure is
// a finding like an assertion.
[[noreturn]] void FuzzFail(const char* what, const char* file, unsigned line);
#define FUZZ_CHECK(expr) ((expr) ? (void)0 : FuzzFail(#expr, __FILE__, __LINE__))

// Paths whose findings are known and routed to their module (kept in
// Tests/Fuzz/findings/) run only when VL_FUZZ_KNOWN is set, so that fuzzing
// and the replay get past them until they are mended.
bool FuzzKnownFindings();

// Helpers for targets.

// Reads an input front to back; past the end it gives zeros.
class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Left() const { return m_size - m_pos; }
    const uint8_t* Here() const { return m_data + m_pos; }
    uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
    // The next n bytes (fewer at the end).
    FuzzBytes Take(size_t n) {
        n = n < Left() ? n : Left();
        FuzzBytes out(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return out;
    }
    FuzzBytes Rest() { return Take(Left()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Little-endian appends for seeds.
inline void FuzzPut8(FuzzBytes* out, uint8_t v) { out->push_back(v); }
inline void FuzzPut16(FuzzBytes* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void FuzzPut32(FuzzBytes* out, uint32_t v) {
    FuzzPut16(out, static_cast<uint16_t>(v));
    FuzzPut16(out, static_cast<uint16_t>(v >> 16));
}
inline void FuzzAppend(FuzzBytes* out, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + n);
}
inline FuzzBytes FuzzText(const std::string& s) {
    return FuzzBytes(s.begin(), s.end());
}
// 16-bit text as UTF-16LE bytes.
FuzzBytes FuzzWideBytes(const std::u16string& s, bool withMark);
// Bytes as 16-bit units, zero-terminated (an odd byte at the end is dropped).
std::u16string FuzzWideText(const uint8_t* data, size_t size);
