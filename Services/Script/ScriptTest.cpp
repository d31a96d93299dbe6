/*
 * Runs small byte programs on script contexts and checks the results, the error texts and the
 * stack size they leave behind. Most programs are built with CProgram, handed to Execute through
 * the fixture's Run, and judged by popping values off the context afterwards. The value stack, the
 * variables, the registered functions and the last error belong to the context and outlast a run,
 * so the order of runs and pops within a test matters. Nested runs come from native functions that
 * call Execute again on the same context, with a NestedState as the run's argument. The object
 * tests create and release their contexts themselves, because they check what the release does.
 */
#include "Services/Script/Script.h"

#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Script;

namespace {

// Builds programs instruction by instruction.
class CProgram {
public:
    // Appends one raw byte, which may be an opcode, a type byte, a slot or part of an operand;
    // nothing is validated, so malformed programs can be built too. The builder methods return a
    // reference to the same object. A chain that starts from a temporary CProgram() must therefore
    // be copied, or used within the same full expression.
    CProgram& Op(uint8_t opcode) {
        m_bytes.push_back(opcode);
        return *this;
    }
    // Emits six bytes: the opcode, the type byte and the float's bit pattern, low byte first.
    // Num(2) gives 3, 1, 0x00, 0x00, 0x00, 0x40. Copying the bits with memcpy keeps them exact, so
    // -0.0f keeps its sign bit.
    CProgram& Num(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_NUMBER);
        return U32(bits);
    }
    // Emits ten bytes: the opcode, the type byte, then the low half of the token before the high
    // half, which makes the payload little-endian as a whole.
    CProgram& Tok(const char* text) {
        const uint64_t token = TokenFromStringA(text);
        Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN);
        U32(static_cast<uint32_t>(token));
        return U32(static_cast<uint32_t>(token >> 32));
    }
    CProgram& Load(uint8_t slot) { return Op(SCRIPT_OP_LOAD).Op(slot); }
    CProgram& Store(uint8_t slot) { return Op(SCRIPT_OP_STORE).Op(slot); }
    CProgram& Jump(uint8_t opcode, uint16_t target) { return Op(opcode).U16(target); }
    CProgram& Call(uint16_t index) { return Op(SCRIPT_OP_CALL).U16(index); }
    // The low byte goes first whatever the byte order of the host, and U32 builds on this:
    // 0x40400000 becomes 0x00, 0x00, 0x40, 0x40.
    CProgram& U16(uint16_t value) { return Op(static_cast<uint8_t>(value)).Op(static_cast<uint8_t>(value >> 8)); }
    CProgram& U32(uint32_t value) { return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16)); }

    // The offset of the next instruction to be added, in the form jump targets take. Take it
    // before adding the first instruction of a loop. Offsets above 65535 would wrap, as targets
    // have 16 bits.
    uint16_t Here() const { return static_cast<uint16_t>(m_bytes.size()); }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
};

// Copies the text into a string object, so that EXPECT_EQ compares the characters; two raw
// pointers would be compared by address. The expected texts must match letter for letter.
std::u16string ErrorText(IContext* context) {
    return context->GetErrorText();
}

// Gives each test a fresh context, so variables start as none and the first function a test
// registers has index 0. TearDown drops the one reference from ScriptContextCreate, also after a
// failed ASSERT has left the test body early.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override { m_context = ScriptContextCreate(); }
    void TearDown() override { m_context->Release(); }

    // Returns Execute's answer, 1 or 0. The argument reaches the native functions that the program
    // calls, so anything it points to must outlive the run.
    uint32_t Run(const CProgram& program, void* argument = nullptr) {
        return m_context->Execute(program.Data(), program.Size(), argument);
    }

    IContext* m_context = nullptr;
};

TEST_F(ScriptTest, NewContextIsEmptyAndAnEmptyProgramSucceeds) {
    EXPECT_EQ(m_context->GetRefCount(), 1u);
    EXPECT_EQ(m_context->GetStackBytes(), 0u);
    EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_NONE);
    EXPECT_EQ(ErrorText(m_context), u"No script error");
    // A null program is accepted here together with a length of 0: the run is already at its end,
    // which counts as success.
    EXPECT_EQ(m_context->Execute(nullptr, 0, nullptr), 1u);
}

TEST_F(ScriptTest, MultipliesTwoNumbers) {
    // Written as raw bytes, so the encoding is checked without help from CProgram: push 2.0
    // (0x40000000), push 3.0 (0x40400000), multiply, end. The result takes 5 bytes on the stack,
    // one for the type and four for the payload.
    const uint8_t program[] = {3, 1, 0x00, 0x00, 0x00, 0x40, 3, 1, 0x00, 0x00, 0x40, 0x40, 8, 0};
    EXPECT_EQ(m_context->Execute(program, sizeof(program), nullptr), 1u);
    EXPECT_EQ(m_context->GetStackBytes(), 5u);
    EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_NUMBER);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 6.0f);
    EXPECT_EQ(m_context->GetStackBytes(), 0u);
}

TEST_F(ScriptTest, OperatorsOnNumbers) {
    struct Case {
        float a;
        float b;
        uint8_t opcode;
        float expected;
    };
    // The first operand is pushed first and the second lies on top, so 7, 2 with SUB gives 7 - 2 =
    // 5. Logical operators give 1 or 0 and not an operand: 1 AND 5 is 1.
    const Case cases[] = {
        {7, 2, SCRIPT_OP_ADD, 9},       {7, 2, SCRIPT_OP_SUB, 5},        {7, 2, SCRIPT_OP_MUL, 14},
        {7, 2, SCRIPT_OP_DIV, 3.5f},    {2, 7, SCRIPT_OP_LESS, 1},       {7, 2, SCRIPT_OP_LESS, 0},
        {2, 2, SCRIPT_OP_LESS, 0},      {2, 2, SCRIPT_OP_EQUAL, 1},      {2, 3, SCRIPT_OP_EQUAL, 0},
        {2, 3, SCRIPT_OP_NOT_EQUAL, 1}, {2, 2, SCRIPT_OP_NOT_EQUAL, 0},  {1, 5, SCRIPT_OP_AND, 1},
        {0, 5, SCRIPT_OP_AND, 0},       {0, 5, SCRIPT_OP_OR, 1},         {0, 0, SCRIPT_OP_OR, 0},
    };
    for (const Case& c : cases) {
        CProgram program;
        // There is no end instruction: running off the last byte also ends the run successfully.
        // Many of the programs below rely on this.
        program.Num(c.a).Num(c.b).Op(c.opcode);
        ASSERT_EQ(Run(program), 1u) << int(c.opcode);
        EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_NUMBER) << int(c.opcode);
        EXPECT_FLOAT_NEAR(m_context->PopFloat(), c.expected) << int(c.opcode) << " " << c.a << " " << c.b;
        EXPECT_EQ(m_context->GetStackBytes(), 0u);
    }
}

// Less asks only that a is a number; b's payload is compared as a number
// whatever its type.
TEST_F(ScriptTest, LessReadsTheSecondOperandAsANumber) {
    struct Case {
        const char* name;
        CProgram program;
        float expected;
    };
    const float one = 1.0f;
    uint32_t oneBits;
    std::memcpy(&oneBits, &one, sizeof(oneBits));
    // The last two cases have payloads of zero in front of 5. A comparison of the payloads alone
    // would give 0 < 5 = 1, so the expected 0 shows that the type of the first operand decides.
    // The array is not const because the loop appends the opcode to each program.
    Case cases[] = {
        // Object handle 1 reads as the smallest positive float.
        {"number below an object", CProgram().Num(-1).Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_OBJECT).U32(1), 1},
        {"number above an object", CProgram().Num(2).Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_OBJECT).U32(1), 0},
        // A token's low 32 bits are the float 1.0.
        {"number below a token", CProgram().Num(0.5f).Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN).U32(oneBits).U32(7), 1},
        {"token before a number", CProgram().Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN).U32(0).U32(0).Num(5), 0},
        {"object before a number", CProgram().Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_OBJECT).U32(0).Num(5), 0},
    };
    for (Case& c : cases) {
        c.program.Op(SCRIPT_OP_LESS);
        ASSERT_EQ(Run(c.program), 1u) << c.name;
        EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_NUMBER) << c.name;
        EXPECT_FLOAT_NEAR(m_context->PopFloat(), c.expected) << c.name;
        EXPECT_EQ(m_context->GetStackBytes(), 0u) << c.name;
    }
}

TEST_F(ScriptTest, TokensAppendAndCompare) {
    CProgram program;
    program.Tok("walk").Tok("fast02").Op(SCRIPT_OP_ADD);
    ASSERT_EQ(Run(program), 1u);
    EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_TOKEN);
    // A token takes 9 bytes on the stack, the type byte and 8 bytes of payload. The two operands,
    // 18 bytes in all, have been replaced by one result.
    EXPECT_EQ(m_context->GetStackBytes(), 9u);
    // The sum equals the token of "walkfast": the "02" at the end of the second operand leaves no
    // trace in it.
    EXPECT_EQ(m_context->PopToken(), TokenFromStringA("walkfast"));

    CProgram equal;
    equal.Tok("run").Tok("run").Op(SCRIPT_OP_EQUAL).Tok("run").Tok("walk").Op(SCRIPT_OP_EQUAL);
    ASSERT_EQ(Run(equal), 1u);
    // Values come off in reverse order, so the comparison of "run" with "walk" is popped before
    // that of "run" with "run".
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 0.0f);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 1.0f);

    // Mixed types leave the first operand as it was.
    CProgram mixed;
    mixed.Tok("run").Num(3).Op(SCRIPT_OP_ADD).Num(3).Tok("run").Op(SCRIPT_OP_MUL);
    ASSERT_EQ(Run(mixed), 1u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 3.0f);
    EXPECT_EQ(m_context->PopToken(), TokenFromStringA("run"));
}

// Equality goes by the second operand's type: numbers as floats (0 equals
// -0, whose bits differ), tokens by all 64 bits.
TEST_F(ScriptTest, EqualityComparesNumbersAsFloatsAndTokensWhole) {
    struct Case {
        const char* name;
        CProgram program;
        float equal;
    };
    CProgram zeros;
    zeros.Num(0.0f).Num(-0.0f);
    CProgram highWord;  // the same low word, another high word
    highWord.Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN).U32(0x1234).U32(1);
    highWord.Op(SCRIPT_OP_PUSH8).Op(SCRIPT_TYPE_TOKEN).U32(0x1234).U32(2);
    const Case cases[] = {{"0 and -0", zeros, 1.0f}, {"tokens", highWord, 0.0f}};
    for (const Case& c : cases) {
        for (uint8_t opcode : {SCRIPT_OP_EQUAL, SCRIPT_OP_NOT_EQUAL}) {
            // Works on a copy, because both opcodes are tried on the same operands and Op changes
            // the program it is called on.
            CProgram program = c.program;
            program.Op(opcode);
            ASSERT_EQ(Run(program), 1u) << c.name;
            EXPECT_FLOAT_NEAR(m_context->PopFloat(), opcode == SCRIPT_OP_EQUAL ? c.equal : 1.0f - c.equal) << c.name;
            EXPECT_EQ(m_context->GetStackBytes(), 0u) << c.name;
        }
    }
}

// An operator short of operands fails without pushing a result.
TEST_F(ScriptTest, AnOperatorShortOfOperandsLeavesNoResult) {
    for (uint8_t opcode : {SCRIPT_OP_ADD, SCRIPT_OP_LESS, SCRIPT_OP_EQUAL, SCRIPT_OP_AND}) {
        CProgram program;
        // The operator finds the 4 but no second operand. The stack is empty afterwards, so the 4
        // is gone as well and no result has taken its place.
        program.Num(4).Op(opcode);
        EXPECT_EQ(Run(program), 0u) << int(opcode);
        EXPECT_EQ(ErrorText(m_context), u"Stack underflow") << int(opcode);
        EXPECT_EQ(m_context->GetStackBytes(), 0u) << int(opcode);
    }
}

TEST_F(ScriptTest, LoopWithVariablesComputesAFactorial) {
    // slot 0 = 5; slot 1 = 1; do { slot 1 *= slot 0; slot 0 -= 1; } while (slot 0); push slot 1
    CProgram program;
    // STORE copies the top value and leaves it on the stack, hence the POP after it. Without the
    // POP the stack would keep a leftover value, and the check for 0 bytes at the end would fail.
    // The two groups take 6 + 2 + 1 bytes each, so the loop starts at offset 18.
    program.Num(5).Store(0).Op(SCRIPT_OP_POP).Num(1).Store(1).Op(SCRIPT_OP_POP);
    const uint16_t loop = program.Here();
    program.Load(1).Load(0).Op(SCRIPT_OP_MUL).Store(1).Op(SCRIPT_OP_POP);
    // No POP follows this store: the conditional jump takes the remaining copy of slot 0 as its
    // condition. Slot 1 runs through 5, 20, 60, 120, 120 while slot 0 goes 4, 3, 2, 1, 0, and the
    // 0 ends the loop.
    program.Load(0).Num(1).Op(SCRIPT_OP_SUB).Store(0);
    // The 99 after the end instruction must not run; otherwise it would be popped in place of 120.
    program.Jump(SCRIPT_OP_JUMP_NOT_ZERO, loop).Load(1).Op(SCRIPT_OP_END).Num(99);
    ASSERT_EQ(Run(program), 1u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 120.0f);
    EXPECT_EQ(m_context->GetStackBytes(), 0u);
}

TEST_F(ScriptTest, ConditionalJumpsByValue) {
    struct Case {
        uint8_t opcode;
        float value;
        bool jumps;
    };
    const Case cases[] = {
        {SCRIPT_OP_JUMP_ZERO, 0.0f, true},
        {SCRIPT_OP_JUMP_ZERO, -0.0f, true},
        {SCRIPT_OP_JUMP_ZERO, 2.0f, false},
        {SCRIPT_OP_JUMP_NOT_ZERO, 0.0f, false},
        {SCRIPT_OP_JUMP_NOT_ZERO, 0.5f, true},
    };
    for (const Case& c : cases) {
        // Pushes 1 when the jump is taken, 2 when not.
        const uint16_t skip = 6 + 3 + 6 + 1;
        CProgram full;
        full.Num(c.value).Jump(c.opcode, skip).Num(2).Op(SCRIPT_OP_END).Num(1);
        // Guards the target worked out by hand: 16 bytes precede the last push of 6, so the whole
        // program has 22. If an encoding changed length, the jump would land inside an
        // instruction, and this stops the test first.
        ASSERT_EQ(full.Here(), skip + 6);
        ASSERT_EQ(Run(full), 1u);
        EXPECT_FLOAT_NEAR(m_context->PopFloat(), c.jumps ? 1.0f : 2.0f) << int(c.opcode) << " " << c.value;
    }

    // A jump past the end ends the run successfully.
    CProgram past;
    // Opcode 19 is the first one past the valid range. Falling through to it would fail the run,
    // so success shows that the jump was taken.
    past.Jump(SCRIPT_OP_JUMP, 0xFFFF).Op(19);
    EXPECT_EQ(Run(past), 1u);
}

TEST_F(ScriptTest, MalformedProgramsStopWithAnError) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char16_t* error;
    };
    // The first program jumps to itself until the instruction limit stops it. In the last one,
    // slot 128 is the first outside the 128 slots; the push before it succeeds, so the slot and
    // not an empty stack causes the error.
    const Case cases[] = {
        {{17, 0, 0}, u"Inifinite loop"},
        {{19}, u"Invalid instruction"},
        {{0xFF, 0}, u"Invalid instruction"},
        {{3, 1}, u"Invalid arguments"},
        {{3, 1, 0, 0, 0, 0, 3, 1}, u"Invalid arguments"},
        {{3, 2, 0, 0, 0, 0}, u"Invalid arguments"},  // a token needs 8 bytes
        {{4, 1, 0, 0, 0, 0, 0, 0, 0, 0}, u"Invalid arguments"},
        {{3, 7, 0, 0, 0, 0}, u"Invalid arguments"},  // no type 7
        {{5}, u"Stack underflow"},
        {{6}, u"Stack underflow"},
        {{15, 0, 0}, u"Stack underflow"},
        {{2, 0}, u"Stack underflow"},
        {{18, 0, 0}, u"Unknown function"},
        {{1, 200}, u"Heap memory access violation"},
        {{3, 1, 0, 0, 0, 0, 2, 128}, u"Heap memory access violation"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_context->Execute(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), nullptr), 0u);
        EXPECT_EQ(ErrorText(m_context), c.error) << int(c.bytes[0]);
        // Values pushed before the fault stay on the stack, as after the case with a whole push
        // followed by a cut one. They must go, or the underflow cases would find an operand and
        // succeed. PopInt removes a whole value whatever its type.
        while (m_context->GetStackBytes())
            m_context->PopInt();
    }

    // Every instruction with operands, cut short at any length, is refused
    // without reading past the end.
    for (uint8_t opcode = 0; opcode < SCRIPT_OPCODES; ++opcode) {
        // One-byte opcodes have nothing to cut and skip this loop. The stack is empty here, yet a
        // cut STORE or JUMP_ZERO reports invalid arguments and not underflow, so the length has to
        // be checked before operands are taken.
        for (uint32_t length = 1; length < SCRIPT_OP_LENGTH[opcode]; ++length) {
            std::vector<uint8_t> bytes(length, 0);
            bytes[0] = opcode;
            EXPECT_EQ(m_context->Execute(bytes.data(), length, nullptr), 0u);
            EXPECT_EQ(ErrorText(m_context), u"Invalid arguments") << int(opcode) << " " << length;
        }
    }

    // A later run clears the error.
    const uint8_t end[] = {0};
    EXPECT_EQ(m_context->Execute(end, 1, nullptr), 1u);
    EXPECT_EQ(ErrorText(m_context), u"No script error");
}

TEST_F(ScriptTest, InstructionLimit) {
    // Jumps to the next instruction do nothing but count.
    auto build = [](uint32_t count) {
        CProgram program;
        for (uint32_t i = 0; i < count; ++i)
            program.Jump(SCRIPT_OP_JUMP, static_cast<uint16_t>(program.Here() + 3));
        return program.Op(SCRIPT_OP_END);
    };
    // The end instruction counts too: 9998 jumps and the end make 9999 instructions, which is
    // allowed, and one jump more makes 10000. At 3 bytes a jump the longest program stays below
    // 30000 bytes, so the 16-bit targets do not wrap.
    EXPECT_EQ(Run(build(SCRIPT_MAX_INSTRUCTIONS - 1)), 1u);
    EXPECT_EQ(Run(build(SCRIPT_MAX_INSTRUCTIONS)), 0u);
    EXPECT_EQ(ErrorText(m_context), u"Inifinite loop");
}

TEST_F(ScriptTest, StackHoldsPackedValuesUpTo128Bytes) {
    for (int i = 0; i < 25; ++i)
        m_context->PushFloat(static_cast<float>(i));
    EXPECT_EQ(m_context->GetStackBytes(), 125u);
    EXPECT_EQ(ErrorText(m_context), u"No script error");
    // Needs 125 + 5 = 130 bytes. The refused push sets the error and leaves the 25 values beneath
    // untouched, as the pops then show.
    m_context->PushFloat(25.0f);
    EXPECT_EQ(ErrorText(m_context), u"Stack overflow");
    EXPECT_EQ(m_context->GetStackBytes(), 125u);
    for (int i = 24; i >= 0; --i)
        ASSERT_FLOAT_NEAR(m_context->PopFloat(), static_cast<float>(i));

    // 12 tokens and 4 numbers fill the stack exactly; at 123 bytes a token no
    // longer fits but a number does.
    const uint64_t big = 0xF123456789ABCDEFull;
    // The tokens have bits set in both halves and differ in their low bits, so a lost half or a
    // wrong order would show. They take 12 * 9 = 108 bytes, and the three numbers bring that to
    // 123.
    for (int i = 0; i < 12; ++i)
        m_context->PushToken(big + i);
    for (int i = 0; i < 3; ++i)
        m_context->PushFloat(-1.5f * i);
    EXPECT_EQ(m_context->GetStackBytes(), 123u);
    m_context->PushToken(1);
    EXPECT_EQ(ErrorText(m_context), u"Stack overflow");
    // An earlier overflow does not block later pushes: this one needs 5 bytes and ends exactly at
    // 128.
    m_context->PushFloat(8.0f);
    EXPECT_EQ(m_context->GetStackBytes(), 128u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 8.0f);
    for (int i = 2; i >= 0; --i)
        EXPECT_FLOAT_NEAR(m_context->PopFloat(), -1.5f * i);
    for (int i = 11; i >= 0; --i) {
        EXPECT_EQ(m_context->PeekType(), SCRIPT_TYPE_TOKEN);
        EXPECT_EQ(m_context->PopToken(), big + i);
    }

    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 0.0f);
    EXPECT_EQ(ErrorText(m_context), u"Stack underflow");
    EXPECT_EQ(m_context->PopToken(), 0u);
    EXPECT_EQ(m_context->GetStackBytes(), 0u);
}

TEST_F(ScriptTest, TheTwentySixthPushedNumberOverflows) {
    CProgram program;
    for (int i = 0; i < 26; ++i)
        program.Num(1.0f);
    EXPECT_EQ(Run(program), 0u);
    EXPECT_EQ(ErrorText(m_context), u"Stack overflow");
    // What the run pushed before it failed is still there: 25 numbers of 5 bytes.
    EXPECT_EQ(m_context->GetStackBytes(), 125u);
}

TEST_F(ScriptTest, VariablesPersistBetweenRuns) {
    CProgram store;
    store.Num(4.5f).Store(3).Op(SCRIPT_OP_POP);
    ASSERT_EQ(Run(store), 1u);
    CProgram load;
    load.Load(3).Load(7);  // slot 7 was never set: none pushes nothing
    ASSERT_EQ(Run(load), 1u);
    EXPECT_EQ(m_context->GetStackBytes(), 5u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 4.5f);
}

// Native functions for the nested-run tests.
struct NestedState {
    const CProgram* program;
    uint32_t calls;
    // A result of Execute stored by a native function. Tests preset it to a value other than the
    // one they expect, so that a call that never stored anything shows up.
    uint32_t deepestResult;
};

void NativeStoreInNestedRun(IContext* context, void* argument) {
    auto* state = static_cast<NestedState*>(argument);
    ++state->calls;
    // Passes null and not its own argument, so a function called from the nested program would get
    // no NestedState.
    state->deepestResult = context->Execute(state->program->Data(), state->program->Size(), nullptr);
}

TEST_F(ScriptTest, NestedRunsUseTheirOwnVariables) {
    CProgram inner;
    inner.Num(99).Store(0).Store(1).Op(SCRIPT_OP_POP);
    NestedState state{&inner, 0, 0};
    m_context->RegisterFunction(NativeStoreInNestedRun);

    CProgram outer;
    // The outer run touches slots 0 and 1, so slot 0 of the nested run is a different variable,
    // and the two loads after the call still give 1 and 2. The value stack is shared, however: the
    // nested program has to pop its 99 or it would remain beneath them.
    outer.Num(1).Store(0).Op(SCRIPT_OP_POP).Num(2).Store(1).Op(SCRIPT_OP_POP).Call(0).Load(0).Load(1);
    ASSERT_EQ(Run(outer, &state), 1u);
    EXPECT_EQ(state.calls, 1u);
    EXPECT_EQ(state.deepestResult, 1u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 2.0f);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 1.0f);
    EXPECT_EQ(m_context->GetStackBytes(), 0u);
}

void NativeRecurse(IContext* context, void* argument) {
    auto* state = static_cast<NestedState*>(argument);
    ++state->calls;
    // Hands its argument on, so each level finds the same state and recurses further. The store
    // happens after the nested run returns, so the level nearest the outside writes last and its
    // value is the one that remains.
    state->deepestResult = context->Execute(state->program->Data(), state->program->Size(), argument);
}

TEST_F(ScriptTest, RunsNestAtMostThirtyTwoDeep) {
    m_context->RegisterFunction(NativeRecurse);
    CProgram program;
    program.Call(0);
    NestedState state{&program, 0, 1};
    EXPECT_EQ(Run(program, &state), 0u);
    // The outer run is level 1, and each call tries to open the next. The 32nd call is made from
    // level 32, and its Execute, which would be level 33, is refused before it can call again.
    EXPECT_EQ(state.calls, SCRIPT_MAX_DEPTH);
    EXPECT_EQ(state.deepestResult, 0u);
    EXPECT_EQ(ErrorText(m_context), u"Recursion error");

    // Depth and frames are restored: a plain run works again.
    CProgram plain;
    plain.Num(1).Store(0);
    EXPECT_EQ(Run(plain), 1u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 1.0f);
}

TEST_F(ScriptTest, NestedFramesRunOutOfSlots) {
    // Each level touches 100 slots, so the second level starts at slot 100
    // and its slot 30 lies outside the 128 slots.
    CProgram inner;
    inner.Num(1).Store(30);
    NestedState state{&inner, 0, 1};
    m_context->RegisterFunction(NativeStoreInNestedRun);
    CProgram outer;
    outer.Num(1).Store(99).Op(SCRIPT_OP_POP).Call(0);
    // The error of the nested run also fails the run around it, although the native function
    // returns normally.
    EXPECT_EQ(Run(outer, &state), 0u);
    EXPECT_EQ(state.deepestResult, 0u);
    EXPECT_EQ(ErrorText(m_context), u"Heap memory access violation");
}

void NativePushNumber(IContext* context, void*) {
    context->PushFloat(1.0f);
}

// A failed instruction leaves the stack and the variables as they were.
TEST_F(ScriptTest, AFailedInstructionChangesNothing) {
    CProgram keep;
    keep.Num(5).Store(0).Op(SCRIPT_OP_POP);
    ASSERT_EQ(Run(keep), 1u);

    struct Case {
        const char* name;
        CProgram program;
        const char16_t* error;
    };
    Case cases[] = {
        {"store from an empty stack", CProgram().Store(0), u"Stack underflow"},
        {"a token packed in 4 bytes", CProgram().Op(SCRIPT_OP_PUSH4).Op(SCRIPT_TYPE_TOKEN).U32(1), u"Invalid arguments"},
        {"an unknown type", CProgram().Op(SCRIPT_OP_PUSH4).Op(7).U32(1), u"Invalid arguments"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Run(c.program), 0u) << c.name;
        EXPECT_EQ(ErrorText(m_context), c.error) << c.name;
        EXPECT_EQ(m_context->GetStackBytes(), 0u) << c.name;
    }
    // Slot 0 still holds the 5 from the first run, so the failed STORE to it wrote nothing.
    ASSERT_EQ(Run(CProgram().Load(0)), 1u);
    EXPECT_FLOAT_NEAR(m_context->PopFloat(), 5.0f);
}

// 23 numbers and a token fill 124 bytes: a number needs 124 + 4 below 128.
TEST_F(ScriptTest, ANumberDoesNotFitOnA124ByteStack) {
    CProgram fill;
    for (int i = 0; i < 23; ++i)
        fill.Num(static_cast<float>(i));
    fill.Tok("full");
    ASSERT_EQ(Run(fill), 1u);
    ASSERT_EQ(m_context->GetStackBytes(), 124u);
    EXPECT_EQ(Run(CProgram().Num(1)), 0u);
    EXPECT_EQ(ErrorText(m_context), u"Stack overflow");
    EXPECT_EQ(m_context->GetStackBytes(), 124u);
}

// The frame of a run reaches its highest touched slot, whatever the order
// of the touches, so a nested run starts above it.
TEST_F(ScriptTest, ANestedRunStartsAboveTheHighestSlotTouched) {
    CProgram inner;
    inner.Num(99).Store(0).Store(1).Store(2).Store(3).Op(SCRIPT_OP_POP);
    m_context->RegisterFunction(NativeStoreInNestedRun);
    struct Case {
        const char* name;
        std::vector<uint8_t> slots;
    };
    // In the second case the frame must cover slots 0 to 3, so the nested slots 0 to 3 are really
    // 4 to 7. Were the frame sized by the last touch, slot 0, the nested run would start at 1 and
    // overwrite slot 3 with 99.
    const Case cases[] = {{"slot 0 alone", {0}}, {"slot 3 then slot 0", {3, 0}}};
    for (const Case& c : cases) {
        CProgram outer;
        // Stores slot + 1, so slot 0 gets 1 and slot 3 gets 4: no value is 0 and no two are alike.
        for (uint8_t slot : c.slots)
            outer.Num(static_cast<float>(slot + 1)).Store(slot).Op(SCRIPT_OP_POP);
        outer.Call(0);
        for (uint8_t slot : c.slots)
            outer.Load(slot);
        NestedState state{&inner, 0, 0};
        ASSERT_EQ(Run(outer, &state), 1u) << c.name;
        EXPECT_EQ(state.deepestResult, 1u) << c.name;
        for (size_t i = c.slots.size(); i-- > 0;)
            EXPECT_FLOAT_NEAR(m_context->PopFloat(), static_cast<float>(c.slots[i] + 1)) << c.name;
        EXPECT_EQ(m_context->GetStackBytes(), 0u) << c.name;
    }
}

// Differs from NativeRecurse in which result it keeps. Execute returns 0 or 1, so a preset of 2
// means that nothing is stored yet; the innermost level returns first and replaces it, and the
// outer levels then leave it alone.
void NativeRecurseFirstResult(IContext* context, void* argument) {
    auto* state = static_cast<NestedState*>(argument);
    ++state->calls;
    const uint32_t result = context->Execute(state->program->Data(), state->program->Size(), argument);
    // The innermost run's answer, before the runs around it give theirs.
    if (state->deepestResult == 2)
        state->deepestResult = result;
}

TEST_F(ScriptTest, ARecursionErrorFailsTheRunThatWentTooDeepAndCanRecur) {
    m_context->RegisterFunction(NativeRecurseFirstResult);
    CProgram program;
    program.Call(0);
    // The second round needs the depth back at its start. If levels leaked, it would be refused
    // sooner and count fewer than 32 calls.
    for (int round = 0; round < 2; ++round) {
        NestedState state{&program, 0, 2};
        EXPECT_EQ(Run(program, &state), 0u) << round;
        EXPECT_EQ(state.calls, SCRIPT_MAX_DEPTH) << round;
        EXPECT_EQ(state.deepestResult, 0u) << round;
        EXPECT_EQ(ErrorText(m_context), u"Recursion error") << round;
    }
}

TEST_F(ScriptTest, RandomProgramsEndWithAResult) {
    // Exactly sized programs, so that a read past the end is caught.
    m_context->RegisterFunction(NativePushNumber);
    // The fixed seed gives the same programs each time, so a failure can be repeated.
    std::mt19937 random(12345);
    for (int run = 0; run < 3000; ++run) {
        std::vector<uint8_t> bytes(random() % 64);
        for (uint8_t& byte : bytes) {
            // Mostly valid opcodes and small operands.
            const uint32_t draw = random();
            // A draw of 29 is not divisible by 4 and gives 29 % 24 = 5, a POP; 0x1200 is divisible
            // and gives its second byte, 0x12 = 18, a CALL.
            byte = static_cast<uint8_t>(draw % 4 ? draw % 24 : draw >> 8);
        }
        const uint32_t result = m_context->Execute(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
        ASSERT_LE(result, 1u);
        ASSERT_EQ(result == 1, ErrorText(m_context) == u"No script error");
        ASSERT_LE(m_context->GetStackBytes(), SCRIPT_STACK_BYTES);
        // Draining just one run in 16 lets the runs between start with leftover values of mixed
        // types, so operators meet more than an empty stack.
        if (run % 16 == 0) {
            while (m_context->GetStackBytes())
                m_context->PopToken();
        }
    }
}

// An object that only counts. Release never deletes, so it can be a local variable and its count
// can still be read after the context has let go. The count starts at 1 for the test's own
// reference.
class CCounted : public IRefCount {
public:
    void Release() override { --m_count; }
    void AddRef() override { ++m_count; }
    uint32_t GetRefCount() const override { return m_count; }
    uint32_t m_count = 1;
};

TEST(ScriptObjectTest, ContextOwnsPushedObjectsUntilItDies) {
    CCounted a;
    CCounted b;
    IContext* context = ScriptContextCreate();
    context->PushObject(&a);
    context->PushObject(&b);
    context->PushObject(&a);
    context->PushObject(nullptr);
    EXPECT_EQ(context->GetStackBytes(), 20u);
    // Pushed twice, yet one reference was added: the context holds one per object and not one per
    // push.
    EXPECT_EQ(a.m_count, 2u);
    EXPECT_EQ(b.m_count, 2u);

    EXPECT_EQ(context->PeekType(), SCRIPT_TYPE_OBJECT);
    EXPECT_EQ(context->PopInt(), 0u);
    const uint32_t handleA2 = context->PopInt();
    const uint32_t handleB = context->PopInt();
    const uint32_t handleA = context->PopInt();
    EXPECT_EQ(handleA, handleA2);
    EXPECT_NE(handleA, handleB);
    // The values have been popped by now, but the handles still resolve, because the context keeps
    // its objects until it dies.
    EXPECT_EQ(context->GetObject(handleA), &a);
    EXPECT_EQ(context->GetObject(handleB), &b);
    EXPECT_EQ(context->GetObject(0), nullptr);
    EXPECT_EQ(context->GetObject(77), nullptr);

    // Objects compare by handle; the null object counts as zero.
    context->PushObject(&a);
    context->PushObject(&a);
    context->PushObject(&a);
    context->PushObject(&b);
    context->PushObject(nullptr);
    // The jump pops the null object as zero and goes to offset 9, over the push of 1.0. EQUAL then
    // compares a with b, POP drops that 0, and the last EQUAL compares the two remaining handles
    // of a.
    const uint8_t program[] = {15, 9, 0, 3, 1, 0, 0, 0x80, 0x3F, 11, 5, 11};
    ASSERT_EQ(context->Execute(program, sizeof(program), nullptr), 1u);
    EXPECT_FLOAT_NEAR(context->PopFloat(), 1.0f);  // a == a
    EXPECT_EQ(context->GetStackBytes(), 0u);

    context->Release();
    EXPECT_EQ(a.m_count, 1u);
    EXPECT_EQ(b.m_count, 1u);
}

TEST(ScriptObjectTest, ReferenceCounting) {
    IContext* context = ScriptContextCreate();
    context->AddRef();
    EXPECT_EQ(context->GetRefCount(), 2u);
    context->Release();
    EXPECT_EQ(context->GetRefCount(), 1u);
    // Drops the last reference; the pointer must not be used after this.
    context->Release();
}

}  // namespace
