// The crash report learns the program's build and id before the client
// starts.

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Game/Content/ConstProgram.h"

namespace {

StartupExitFn CrashIdentityStartup() {
    ErrorSetReportIds(BuildGetId(), ConstGetProgramId(), 0);
    return nullptr;
}
STARTUP_INIT(STARTUP_SERVICES_CRASH_IDENTITY, "Game.CrashIdentity", CrashIdentityStartup);

}  // namespace
