#pragma once
// The client program's entry, apart from main so that a test can run it.

// Runs the start-up, clientMain and the shutdown, and leaves the process
// the way the program does: in the program's own allocators' configuration
// through _exit, which runs no exit handler, so what waits to start at exit
// is started here first. Returns clientMain's result where the process is
// left to main's return.
int MainRunProgram(int argc, char** argv, int (*clientMain)());
