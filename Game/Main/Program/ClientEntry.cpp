// The client program's entry: in place of the Windows entry point.

#include "Game/Main/Main.h"
#include "Game/Main/MainEntry.h"

int main(int argc, char** argv) {
    return MainRunProgram(argc, argv, ClientMain);
}
