#pragma once
// The native functions that scene scripts call, by number: the order of
// registration is part of the scene file format.

#include "Core/Basics/Types.h"

namespace Script {
class IContext;
}

namespace Cinema {

class CSequence;

constexpr uint32_t CIN_SCRIPT_FUNCTIONS = 28;

// Registers the 28 functions in their fixed order.
void CinRegisterScriptFunctions(Script::IContext* script);
// Runs compiled code with the sequence as its user data; 1 when the run
// ended successfully.
uint32_t CinRunScriptCode(Script::IContext* script, const uint8_t* code, uint32_t bytes, CSequence* sequence);

}  // namespace Cinema
