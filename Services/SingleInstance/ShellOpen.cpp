/*
 * Passes targets on to WindowShellOpen, turning UTF-16 into UTF-8 first, and reports the build
 * number and a fixed program id.
 */
#include "Services/SingleInstance/SingleInstance.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Kits/Window/ShellLaunch.h"

namespace {

constexpr uint32_t STS_PROGRAM_ID = 104;

}  // namespace

int ShellOpen(const char* target) {
    return WindowShellOpen(target);
}

int ShellOpen(const wchar* target) {
    // Null has no text to measure or convert, so it goes on as it is.
    if (!target)
        return WindowShellOpen(nullptr);
    TStrArray8 utf8;
    utf8.SetCount(StrUtf8Bytes(target));
    StrUtf16ToUtf8(utf8.Ptr(), target, utf8.Count());
    return WindowShellOpen(utf8.Ptr());
}

uint32_t StsBuildId() {
    return BuildGetId();
}

uint32_t StsProgramId() {
    return STS_PROGRAM_ID;
}
