#pragma once
// Script contexts: a small stack machine that runs compiled byte programs.
// Programs push numbers, tokens and object handles, combine, compare and store
// them, jump, and call native functions that the host registers by index.
//
// Programs come from data files: every fault of a program (an unknown opcode,
// an operand past the end, a stack or variable fault, a runaway loop) ends the
// run with an error code, never with an assertion.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

namespace Script {

// Value types.
enum EValueType : uint32_t {
    SCRIPT_TYPE_NONE = 0,    // occupies nothing on the stack
    SCRIPT_TYPE_NUMBER = 1,  // 32-bit float
    SCRIPT_TYPE_TOKEN = 2,   // 64-bit token
    SCRIPT_TYPE_OBJECT = 3,  // 32-bit object handle
};

// Error codes; GetErrorText gives their texts.
enum EError : uint32_t {
    SCRIPT_ERROR_NONE = 0,
    SCRIPT_ERROR_INVALID_INSTRUCTION = 1,
    SCRIPT_ERROR_INVALID_ARGUMENTS = 2,
    SCRIPT_ERROR_STACK_OVERFLOW = 3,
    SCRIPT_ERROR_STACK_UNDERFLOW = 4,
    SCRIPT_ERROR_HEAP_ACCESS = 5,
    SCRIPT_ERROR_INFINITE_LOOP = 6,
    SCRIPT_ERROR_UNKNOWN_FUNCTION = 7,
    SCRIPT_ERROR_RECURSION = 8,
    SCRIPT_ERRORS = 9,
};

// Instructions: the opcode byte, then little-endian operands. Values in a
// program are packed as the type byte and the payload (4 bytes for numbers
// and objects, 8 for tokens). Jump targets are byte offsets from the start.
enum EOpcode : uint8_t {
    SCRIPT_OP_END = 0,           // end the run successfully
    SCRIPT_OP_LOAD = 1,          // slot (8-bit): push the variable
    SCRIPT_OP_STORE = 2,         // slot (8-bit): copy the top value into the variable
    SCRIPT_OP_PUSH4 = 3,         // packed 4-byte value
    SCRIPT_OP_PUSH8 = 4,         // packed 8-byte value
    SCRIPT_OP_POP = 5,           // pop and discard
    SCRIPT_OP_ADD = 6,           // numbers add, tokens append
    SCRIPT_OP_SUB = 7,
    SCRIPT_OP_MUL = 8,
    SCRIPT_OP_DIV = 9,
    SCRIPT_OP_LESS = 10,
    SCRIPT_OP_EQUAL = 11,
    SCRIPT_OP_NOT_EQUAL = 12,
    SCRIPT_OP_AND = 13,
    SCRIPT_OP_OR = 14,
    SCRIPT_OP_JUMP_ZERO = 15,     // target (16-bit)
    SCRIPT_OP_JUMP_NOT_ZERO = 16, // target (16-bit)
    SCRIPT_OP_JUMP = 17,          // target (16-bit)
    SCRIPT_OP_CALL = 18,          // native function index (16-bit)
    SCRIPT_OPCODES = 19,
};

// Instruction lengths by opcode, the opcode included.
constexpr uint8_t SCRIPT_OP_LENGTH[SCRIPT_OPCODES] = {1, 2, 2, 6, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3};

constexpr uint32_t SCRIPT_VARIABLE_SLOTS = 128;
constexpr uint32_t SCRIPT_STACK_BYTES = 128;
constexpr uint32_t SCRIPT_MAX_INSTRUCTIONS = 9999;
constexpr uint32_t SCRIPT_MAX_DEPTH = 32;

class IContext;

// A native function, called with the context and the run's argument.
using FNative = void (*)(IContext* context, void* argument);

// A script context. Reference counted; one thread at a time.
class IContext : public IRefCount {
public:
    // The text of the current error code ("No script error" when none).
    virtual const wchar* GetErrorText() const = 0;
    // Bytes in use on the value stack.
    virtual uint32_t GetStackBytes() const = 0;
    // The type of the top value, without popping; none on an empty stack.
    virtual uint32_t PeekType() const = 0;
    // Runs bytes bytes of program; 1 when the run ended successfully, 0 on an
    // error, whose text GetErrorText then gives.
    virtual uint32_t Execute(const uint8_t* program, uint32_t bytes, void* argument) = 0;
    // Pops return the payload of the popped value (its first 32 bits for
    // PopInt). An empty stack sets "Stack underflow" and gives 0.
    virtual uint32_t PopInt() = 0;
    virtual float PopFloat() = 0;
    virtual uint64_t PopToken() = 0;
    // Pushes that do not fit set "Stack overflow" and push nothing.
    virtual void PushToken(uint64_t token) = 0;
    virtual void PushFloat(float value) = 0;
    // Takes a reference that the context keeps until it dies and pushes the
    // object's handle: its position in the context's object list plus one,
    // the same handle each time the object is pushed. Null pushes handle 0.
    virtual void PushObject(IRefCount* object) = 0;
    // Appends a native function; its index is its position.
    virtual void RegisterFunction(FNative function) = 0;
    // The object of a handle (PopInt of an object value), or null when the
    // handle names none.
    virtual IRefCount* GetObject(uint32_t handle) const = 0;
};

}  // namespace Script

// A new context (no error, empty stack, every variable none) with one reference.
Script::IContext* ScriptContextCreate();
