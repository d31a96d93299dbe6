#pragma once
// The page engine's sandbox for its web processes: bubblewrap, from the path
// the engine runs it at, with the engine's own profile (namespaces of its
// own, the system's folders read-only, of the player's home only the font
// folders the engine binds). The engine asks for nothing more.
//
// WebSandboxApply turns it on for a context where bubblewrap works here,
// which is probed once per process with a bounded wait; where it does not,
// one Error line says why and the pages run without it, as before. Inside
// a container the engine would leave its sandbox off on its own (it takes
// the container's marker file to mean bubblewrap cannot work): where the
// probe shows bubblewrap works, the marker is not shown to the engine.
//
// A web process, sandboxed or not, gets only the environment the engine
// and its libraries read (locale, search paths, graphics and sound
// settings, the engine's own variables), never the rest of the client's.

#include <cstdint>

struct _WebKitWebContext;

namespace Web {

// Call on a new context before its first process starts. True when its web
// processes run in the sandbox.
bool WebSandboxApply(_WebKitWebContext* context);

// The program the probe runs in place of the engine's bubblewrap and the
// probe's wait (null and 0: the engine's program and the usual wait); the
// next WebSandboxApply probes again.
void WebSandboxSetProbeForTest(const char* program, uint32_t waitMs);

}  // namespace Web
