// Script programs come from data files: any byte program ends its run with
// success or an error code, and the value stack stays within its size.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Script/Script.h"
#include "Services/Token/Token.h"

#include <cstring>

using namespace Script;

namespace {

// Runs the input twice as a program on one script context, with natives that pop, push, make an
// object or execute the program again. A Run travels as the argument of Execute to NativeAgain, so
// its count is shared by the nested runs and by both outer ones. After each outer run the stack
// size is checked, and at the end the stack is emptied by popping. CProgram writes the seed
// programs byte by byte.
struct Run {
    const uint8_t* program;
    uint32_t bytes;
    uint32_t depth;
};

// Starts with one reference, which belongs to its maker, and deletes itself when the last one is
// released.
class CObject final : public IRefCount {
public:
    void Release() override {
        if (!--m_count)
            delete this;
    }
    void AddRef() override { ++m_count; }
    uint32_t GetRefCount() const override { return m_count; }

private:
    uint32_t m_count = 1;
};

// Natives that programs may call: pop, push, and run the program again from
// the inside (the recursion limit must hold).
void NativePop(IContext* context, void*) {
    // Each type has its own way off the stack; an object is popped as a number and then looked up.
    // FuzzOne empties the stack with this function, so each branch has to take something off or
    // that loop would not end.
    switch (context->PeekType()) {
        case SCRIPT_TYPE_NUMBER: (void)context->PopFloat(); break;
        case SCRIPT_TYPE_TOKEN: (void)context->PopToken(); break;
        case SCRIPT_TYPE_OBJECT: (void)context->GetObject(context->PopInt()); break;
        default: (void)context->PopInt(); break;
    }
}

void NativePush(IContext* context, void*) {
    context->PushFloat(1.5f);
    context->PushToken(TokenFromStringA("fuzz"));
}

void NativeAgain(IContext* context, void* argument) {
    // The count is never lowered when a run returns. It therefore limits the nested runs of one
    // input in total, not just their depth, and a program with several calls can't multiply them
    // without end.
    Run* run = static_cast<Run*>(argument);
    // Just past the depth limit, so that its error is reached.
    if (run->depth++ < SCRIPT_MAX_DEPTH + 2)
        context->Execute(run->program, run->bytes, argument);
}

void NativeObject(IContext* context, void*) {
    CObject* object = new CObject;
    context->PushObject(object);
    // Gives up the maker's reference; from here the object lives by the references the context
    // holds.
    object->Release();
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    IContext* context = ScriptContextCreate();
    // The order fixes the numbers used by the seeds: 0 pops, 1 pushes, 2 runs again, 3 makes an
    // object.
    for (FNative native : {NativePop, NativePush, NativeAgain, NativeObject})
        context->RegisterFunction(native);
    Run run = {data, static_cast<uint32_t>(size), 0};
    const uint32_t ok = context->Execute(data, static_cast<uint32_t>(size), &run);
    FUZZ_CHECK(ok == 0 || ok == 1);
    FUZZ_CHECK(context->GetStackBytes() <= SCRIPT_STACK_BYTES);
    FUZZ_CHECK(context->GetErrorText() != nullptr);
    // A second run on the same context starts from what the first left.
    context->Execute(data, static_cast<uint32_t>(size), &run);
    FUZZ_CHECK(context->GetStackBytes() <= SCRIPT_STACK_BYTES);
    while (context->GetStackBytes())
        NativePop(context, nullptr);
    context->Release();
}

namespace {

class CProgram {
public:
    CProgram& Op(uint8_t opcode) {
        bytes.push_back(opcode);
        return *this;
    }
    // Low byte first: 0x1234 becomes 34 12. U32 builds on this with the low half first.
    CProgram& U16(uint16_t v) { return Op(static_cast<uint8_t>(v)).Op(static_cast<uint8_t>(v >> 8)); }
    CProgram& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    CProgram& Num(float value) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_NUMBER).U32(bits);
    }
    CProgram& Tok(const char* text) {
        const uint64_t token = TokenFromStringA(text);
        return Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN).U32(static_cast<uint32_t>(token)).U32(
            static_cast<uint32_t>(token >> 32));
    }
    FuzzBytes bytes;
};

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CProgram arithmetic;
    // Computes (2 + 3) * 4 = 20, keeps it in slot 1, loads it back and compares it with 1.
    arithmetic.Num(2).Num(3).Op(SCRIPT_OP_ADD).Num(4).Op(SCRIPT_OP_MUL).Op(SCRIPT_OP_STORE).Op(1).Op(SCRIPT_OP_POP)
        .Op(SCRIPT_OP_LOAD).Op(1).Num(1).Op(SCRIPT_OP_LESS).Op(SCRIPT_OP_END);
    seeds->push_back({"arithmetic", arithmetic.bytes});

    CProgram tokens;
    tokens.Tok("abc").Tok("def").Op(SCRIPT_OP_ADD).Tok("abcdef").Op(SCRIPT_OP_EQUAL).Op(SCRIPT_OP_END);
    seeds->push_back({"tokens", tokens.bytes});

    // A counted loop: slot 0 counts down from 5.
    CProgram loop;
    loop.Num(5).Op(SCRIPT_OP_STORE).Op(0).Op(SCRIPT_OP_POP);
    // The setup takes 6 + 2 + 1 = 9 bytes, so top is 9 and the jump skips the storing of 5.
    const uint16_t top = static_cast<uint16_t>(loop.bytes.size());
    // The comparison uses the value that the store leaves on the stack. Slot 0 goes 4, 3, 2, 1, 0,
    // so the body runs five times.
    loop.Op(SCRIPT_OP_LOAD).Op(0).Num(1).Op(SCRIPT_OP_SUB).Op(SCRIPT_OP_STORE).Op(0).Num(0).Op(SCRIPT_OP_NOT_EQUAL)
        .Op(SCRIPT_OP_JUMP_NOT_ZERO).U16(top).Op(SCRIPT_OP_END);
    seeds->push_back({"loop", loop.bytes});

    CProgram calls;
    // The last call names number 7, beyond the four registered natives.
    calls.Op(SCRIPT_OP_CALL).U16(1).Op(SCRIPT_OP_CALL).U16(0).Op(SCRIPT_OP_CALL).U16(3).Op(SCRIPT_OP_CALL).U16(0)
        .Op(SCRIPT_OP_CALL).U16(7).Op(SCRIPT_OP_END);
    seeds->push_back({"calls", calls.bytes});

    CProgram recursion;
    recursion.Num(1).Op(SCRIPT_OP_CALL).U16(2).Op(SCRIPT_OP_END);
    seeds->push_back({"recursion", recursion.bytes});

    CProgram runaway;
    // The jump leads to itself, so the run ends only if the interpreter stops it.
    runaway.Op(SCRIPT_OP_JUMP).U16(0);
    seeds->push_back({"runaway", runaway.bytes});

    CProgram division;
    // Divides by zero, and the jump target 200 lies outside the 24 bytes of the program.
    division.Num(1).Num(0).Op(SCRIPT_OP_DIV).Num(3).Op(SCRIPT_OP_AND).Op(SCRIPT_OP_JUMP_ZERO).U16(200)
        .Op(SCRIPT_OP_END);
    seeds->push_back({"division", division.bytes});
}
