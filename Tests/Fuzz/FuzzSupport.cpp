// What both builds of a fuzz target share: the finding handler and helpers.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ErrorReport.h"

#include <cstdio>
#include <cstdlib>
#include <sanitizer/common_interface_defs.h>

// Which input is being read, for the replay's report.
const char* g_fuzzInputName = nullptr;

namespace {

// Ends the process and so never gives its caller a result. The text and file fall back to other
// strings because %s must not be given null.
uint32_t FuzzFindingHandler(IErrorReportInfo* info) {
    fprintf(stderr, "\n== Fuzz finding: %s \"%s\" at %s:%u%s%s\n", ErrorTypeName(info->GetType()),
            info->GetErrorText() ? info->GetErrorText() : "", info->GetFile() ? info->GetFile() : "?",
            info->GetLine(), g_fuzzInputName ? ", input " : "", g_fuzzInputName ? g_fuzzInputName : "");
    if (info->GetDetails())
        fprintf(stderr, "%s\n", info->GetDetails());
    __sanitizer_print_stack_trace();
    // abort need not flush stdio buffers, so the report is pushed out first.
    fflush(stderr);
    abort();
}

}  // namespace

void FuzzFail(const char* what, const char* file, unsigned line) {
    fprintf(stderr, "\n== Fuzz finding: check \"%s\" failed at %s:%u%s%s\n", what, file, line,
            g_fuzzInputName ? ", input " : "", g_fuzzInputName ? g_fuzzInputName : "");
    __sanitizer_print_stack_trace();
    fflush(stderr);
    abort();
}

void FuzzInstallFindingHandler() {
    ErrorSetReportHandler(FuzzFindingHandler, nullptr, 0, 0);
}

bool FuzzKnownFindings() {
    // The environment is read once, on the first call, and later changes have no effect. A
    // variable set to an empty value counts as set.
    static const bool s_known = getenv("VL_FUZZ_KNOWN") != nullptr;
    return s_known;
}

// The mark, when asked for, comes out as the bytes FF FE. Units are copied one by one, so a
// surrogate pair stays two units.
FuzzBytes FuzzWideBytes(const std::u16string& s, bool withMark) {
    FuzzBytes out;
    if (withMark)
        FuzzPut16(&out, 0xFEFF);
    for (char16_t c : s)
        FuzzPut16(&out, static_cast<uint16_t>(c));
    return out;
}

std::u16string FuzzWideText(const uint8_t* data, size_t size) {
    std::u16string out;
    out.reserve(size / 2);
    // Written as i + 1 < size because size - 1 would wrap for an empty input. The bytes 41 00 42
    // 00 give "AB", while 41 00 00 00 42 00 give just "A".
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (!c)
            break;
        out.push_back(c);
    }
    return out;
}
