/*
 * A stack machine that runs byte-coded programs inside a reference-counted context. Execute sets
 * up a frame of variable slots and hands over to Run, which decodes one instruction at a time,
 * moves typed values between the stack and the slots, and calls registered native functions by
 * index. Native functions get the context itself, so they take arguments from and leave results on
 * the same stack, and may call Execute again for a nested run. Failures are recorded in one shared
 * error code, which Run tests after each instruction and Execute clears on entry.
 */
#include "Services/Script/Script.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace Script {
namespace {

// Indexed by error code, so the order must follow the SCRIPT_ERROR constants. A code added without
// its text here would leave a null pointer in the table.
const wchar* const ERROR_TEXTS[SCRIPT_ERRORS] = {
    u"No script error",
    u"Invalid instruction",
    u"Invalid arguments",
    u"Stack overflow",
    u"Stack underflow",
    u"Heap memory access violation",
    u"Inifinite loop",
    u"Unknown function",
    u"Recursion error",
};

// A script value: numbers and object handles in the low 32 bits of the
// payload, tokens in all 64; unused payload bits are zero.
struct Value {
    uint32_t type;
    uint64_t payload;
};
static_assert(sizeof(Value) == 16, "a script value is 16 bytes");

// Every type but the token counts as 4 bytes, unknown types included, so a type that comes from
// program bytes needs its own range check.
uint32_t PayloadBytes(uint32_t type) {
    return type == SCRIPT_TYPE_TOKEN ? 8 : 4;
}

// Keeps the float's bit pattern rather than converting it: 1.0f becomes the payload 0x3F800000,
// with the upper 32 bits zero.
Value MakeNumber(float number) {
    uint32_t bits;
    std::memcpy(&bits, &number, sizeof(bits));
    return Value{SCRIPT_TYPE_NUMBER, bits};
}

float NumberOf(const Value& value) {
    const uint32_t bits = static_cast<uint32_t>(value.payload);
    float number;
    std::memcpy(&number, &bits, sizeof(number));
    return number;
}

// Operands are little-endian and may be unaligned, hence the bytewise read: 0x34 0x12 gives
// 0x1234.
uint16_t ReadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint64_t ReadPayload(const uint8_t* bytes, uint32_t count) {
    uint64_t payload = 0;
    for (uint32_t i = 0; i < count; ++i)
        payload |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return payload;
}

// Whether the payload read as the given type is non-zero.
bool IsNonZero(const Value& value, uint32_t type) {
    switch (type) {
        case SCRIPT_TYPE_NUMBER:
            // A float comparison, not a bit test: -0.0 counts as zero although its bits are not,
            // and NaN counts as non-zero.
            return NumberOf(value) != 0.0f;
        case SCRIPT_TYPE_TOKEN:
            return value.payload != 0;
        case SCRIPT_TYPE_OBJECT:
            return static_cast<uint32_t>(value.payload) != 0;
        default:
            return false;
    }
}

class CContext;

// The variable slots and the frame of the current run.
struct CVariables {
    // Not cleared between runs: a later run that gets the same slots finds the values left there.
    Value values[SCRIPT_VARIABLE_SLOTS];
    CContext* owner;
    uint32_t frameSize;  // slots the current run has touched (highest + 1)
    uint32_t frameBase;  // first slot of the current run
    Value scratch;       // what an access outside the slots reads and writes
};

// The value stack: packed values, each payload followed by its type byte, so
// that the top value reads backwards.
struct CValueStack {
    // A number or object takes 5 bytes and a token 9, so the number of values that fit depends on
    // their types.
    uint8_t bytes[SCRIPT_STACK_BYTES];
    uint32_t used;
    CContext* owner;
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    const wchar* GetErrorText() const override;
    uint32_t GetStackBytes() const override;
    uint32_t PeekType() const override;
    uint32_t Execute(const uint8_t* program, uint32_t bytes, void* argument) override;
    uint32_t PopInt() override;
    float PopFloat() override;
    uint64_t PopToken() override;
    void PushToken(uint64_t token) override;
    void PushFloat(float value) override;
    void PushObject(IRefCount* object) override;
    void RegisterFunction(FNative function) override;
    IRefCount* GetObject(uint32_t handle) const override;

private:
    uint32_t Run(const uint8_t* program, uint32_t bytes, void* argument);
    void SetError(uint32_t error) { m_error = error; }

    void Push(const Value& value);
    Value Pop();
    // The variable slot n of the current run; "Heap memory access violation"
    // and the scratch value when it lies outside the slots.
    Value& Slot(uint32_t n);

    RefCount m_refCount;
    CVariables m_variables;
    CValueStack m_stack;
    // Sticky within a run: successful operations leave it alone, and only Execute resets it.
    uint32_t m_error = SCRIPT_ERROR_NONE;
    // Holds one reference per entry until the context is destroyed. A handle is the entry's index
    // plus one, so removing or reordering entries would break handles already on the stack or in
    // slots.
    TFArray<IRefCount*> m_objects;
    uint32_t m_depth = 0;
    // Call instructions name a function by its index here, so the order of registration is part of
    // what a program relies on.
    TFArray<FNative> m_functions;
};

CContext::CContext() {
    std::memset(&m_variables, 0, sizeof(m_variables));
    m_variables.owner = this;
    std::memset(&m_stack, 0, sizeof(m_stack));
    m_stack.owner = this;
    m_objects.SetGrowStep(64);
    m_functions.SetGrowStep(64);
}

CContext::~CContext() {
    for (IRefCount* object : m_objects)
        object->Release();
}

// The context may be gone when this returns, so the caller must not touch it after giving up its
// reference.
void CContext::Release() {
    if (!RefCountDecrement(&m_refCount))
        MemDelete(this);
}

void CContext::AddRef() {
    RefCountIncrement(&m_refCount);
}

uint32_t CContext::GetRefCount() const {
    return m_refCount.count;
}

const wchar* CContext::GetErrorText() const {
    return m_error < SCRIPT_ERRORS ? ERROR_TEXTS[m_error] : ERROR_TEXTS[SCRIPT_ERROR_INVALID_INSTRUCTION];
}

uint32_t CContext::GetStackBytes() const {
    return m_stack.used;
}

uint32_t CContext::PeekType() const {
    return m_stack.used ? uint32_t{m_stack.bytes[m_stack.used - 1]} : uint32_t{SCRIPT_TYPE_NONE};
}

void CContext::Push(const Value& value) {
    if (value.type == SCRIPT_TYPE_NONE)
        return;
    const uint32_t payload = PayloadBytes(value.type);
    // The value needs payload + 1 bytes with its type byte, so >= still lets it end exactly at the
    // end of the stack. On overflow nothing is written and the stack stays as it was.
    if (m_stack.used + payload >= SCRIPT_STACK_BYTES) {
        SetError(SCRIPT_ERROR_STACK_OVERFLOW);
        return;
    }
    uint8_t* top = m_stack.bytes + m_stack.used;
    for (uint32_t i = 0; i < payload; ++i)
        top[i] = static_cast<uint8_t>(value.payload >> (8 * i));
    top[payload] = static_cast<uint8_t>(value.type);
    m_stack.used += payload + 1;
}

// Reads the type byte on top first, since it tells how many payload bytes lie below it. With used
// at 14 and a token on top, payload is 8, used drops to 5 and bytes 5 to 12 are read. An empty
// stack gives a none value with a zero payload, so the typed pops then return 0.
Value CContext::Pop() {
    if (!m_stack.used) {
        SetError(SCRIPT_ERROR_STACK_UNDERFLOW);
        return Value{SCRIPT_TYPE_NONE, 0};
    }
    const uint32_t type = m_stack.bytes[m_stack.used - 1];
    const uint32_t payload = PayloadBytes(type);
    // Only Push writes the stack, so every value below the top is whole.
    ASSERT(payload < m_stack.used);
    m_stack.used -= payload + 1;
    return Value{type, ReadPayload(m_stack.bytes + m_stack.used, payload)};
}

Value& CContext::Slot(uint32_t n) {
    const uint32_t index = m_variables.frameBase + n;
    if (index >= SCRIPT_VARIABLE_SLOTS) {
        SetError(SCRIPT_ERROR_HEAP_ACCESS);
        // Reset at each failed access, so that a value stored through an earlier bad slot cannot
        // be read back.
        m_variables.scratch = Value{SCRIPT_TYPE_NONE, 0};
        return m_variables.scratch;
    }
    // Loads widen the frame as well as stores. Touching slot 3 makes the size 4, which keeps a
    // nested run off slots 0 to 3. Because the index was checked first, base plus size cannot pass
    // SCRIPT_VARIABLE_SLOTS.
    if (n + 1 > m_variables.frameSize)
        m_variables.frameSize = n + 1;
    return m_variables.values[index];
}

// Returns the low 32 bits without looking at the type or converting: a number 1.0 comes out as
// 0x3F800000, not 1. It suits object handles; PopFloat is the one for numbers.
uint32_t CContext::PopInt() {
    return static_cast<uint32_t>(Pop().payload);
}

float CContext::PopFloat() {
    return NumberOf(Pop());
}

uint64_t CContext::PopToken() {
    return Pop().payload;
}

void CContext::PushToken(uint64_t token) {
    Push(Value{SCRIPT_TYPE_TOKEN, token});
}

void CContext::PushFloat(float value) {
    Push(MakeNumber(value));
}

// Gives each distinct object one handle and one reference, however often it is pushed: pushing A,
// B, A yields 1, 2, 1. Null becomes handle 0. The linear search makes the cost grow with the
// number of objects. The object stays registered even if the push itself overflows the stack.
void CContext::PushObject(IRefCount* object) {
    uint32_t handle = 0;
    if (object) {
        const uint32_t count = m_objects.Count();
        for (uint32_t i = 0; i < count && !handle; ++i) {
            if (m_objects[i] == object)
                handle = i + 1;
        }
        if (!handle) {
            object->AddRef();
            handle = m_objects.Add(object) + 1;
        }
    }
    Push(Value{SCRIPT_TYPE_OBJECT, handle});
}

void CContext::RegisterFunction(FNative function) {
    ASSERT(function);
    m_functions.Add(function);
}

// The pointer is borrowed from the context; a caller that keeps it longer needs its own reference.
// The range check matters because a program can push any number as a handle.
IRefCount* CContext::GetObject(uint32_t handle) const {
    if (!handle || handle > m_objects.Count())
        return nullptr;
    return m_objects[handle - 1];
}

// Returns 1 when the program ran to its end and 0 on an error. The value stack is neither cleared
// nor restored, so arguments can be pushed beforehand and results popped afterwards, and a failed
// run leaves its values there.
uint32_t CContext::Execute(const uint8_t* program, uint32_t bytes, void* argument) {
    ASSERTMSG(program || !bytes, "program || !bytes");
    m_error = SCRIPT_ERROR_NONE;
    if (++m_depth > SCRIPT_MAX_DEPTH) {
        SetError(SCRIPT_ERROR_RECURSION);
        --m_depth;
        return 0;
    }

    // A nested run gets the slots above those its caller has touched.
    const uint32_t callerBase = m_variables.frameBase;
    const uint32_t callerSize = m_variables.frameSize;
    // With a caller at base 4 that has touched 3 slots, the nested run starts at slot 7. The
    // outermost run starts at 0, as base and size are both 0 outside of runs.
    m_variables.frameBase = callerBase + callerSize;
    m_variables.frameSize = 0;

    const uint32_t result = Run(program, bytes, argument);

    m_variables.frameBase = callerBase;
    m_variables.frameSize = callerSize;
    --m_depth;
    return result;
}

// Fetches, checks and executes instructions until an end opcode, the end of the program or an
// error. Each case may change next, which otherwise points behind the instruction.
uint32_t CContext::Run(const uint8_t* program, uint32_t bytes, void* argument) {
    uint32_t offset = 0;
    for (uint32_t instructions = 1;; ++instructions) {
        // Each run has its own budget, nested runs included. This test comes before the
        // end-of-program test, so a program that uses the whole budget must finish with an end
        // opcode; running off the end one step later is an error.
        if (instructions > SCRIPT_MAX_INSTRUCTIONS) {
            SetError(SCRIPT_ERROR_INFINITE_LOOP);
            return 0;
        }
        if (offset >= bytes)
            return 1;
        const uint8_t opcode = program[offset];
        if (opcode >= SCRIPT_OPCODES) {
            SetError(SCRIPT_ERROR_INVALID_INSTRUCTION);
            return 0;
        }
        const uint32_t length = SCRIPT_OP_LENGTH[opcode];
        // The offset is below bytes here, so the subtraction cannot wrap. Past this check the
        // cases may read their operands without further tests.
        if (length > bytes - offset) {
            SetError(SCRIPT_ERROR_INVALID_ARGUMENTS);
            return 0;
        }
        const uint8_t* operand = program + offset + 1;
        uint32_t next = offset + length;

        switch (opcode) {
            case SCRIPT_OP_END:
                return 1;

            case SCRIPT_OP_LOAD: {
                // Copied before the error test, as Slot reports a bad index through m_error. A
                // slot of type none pushes nothing and raises no error.
                const Value value = Slot(operand[0]);
                if (!m_error)
                    Push(value);
                break;
            }

            case SCRIPT_OP_STORE: {
                // Stores a copy and leaves the value on the stack; popping it first turns an empty
                // stack into an underflow error.
                const Value top = Pop();
                if (m_error)
                    break;
                Push(top);
                Slot(operand[0]) = top;
                break;
            }

            case SCRIPT_OP_PUSH4:
            case SCRIPT_OP_PUSH8: {
                const uint32_t type = operand[0];
                // The length covers the opcode, the type byte and the payload.
                const uint32_t payload = length - 2;
                if (type != SCRIPT_TYPE_NONE && PayloadBytes(type) != payload) {
                    SetError(SCRIPT_ERROR_INVALID_ARGUMENTS);
                    break;
                }
                // PayloadBytes answers 4 for unknown types, so one of those with a 4-byte payload
                // passes the test above and is stopped here.
                if (type > SCRIPT_TYPE_OBJECT) {
                    SetError(SCRIPT_ERROR_INVALID_ARGUMENTS);
                    break;
                }
                Push(Value{type, ReadPayload(operand + 1, payload)});
                break;
            }

            case SCRIPT_OP_POP:
                Pop();
                break;

            case SCRIPT_OP_ADD:
            case SCRIPT_OP_SUB:
            case SCRIPT_OP_MUL:
            case SCRIPT_OP_DIV: {
                // The right operand was pushed last and so comes off first: pushing 7, then 2,
                // then subtracting gives 5.
                const Value b = Pop();
                const Value a = Pop();
                if (m_error)
                    break;
                // Values of two different types leave a unchanged.
                Value result = a;
                // Two objects, or two tokens under anything but an addition, also leave a as the
                // result. Division by zero raises no script error and yields an infinity or NaN.
                if (a.type == SCRIPT_TYPE_NUMBER && b.type == SCRIPT_TYPE_NUMBER) {
                    const float x = NumberOf(a);
                    const float y = NumberOf(b);
                    switch (opcode) {
                        case SCRIPT_OP_ADD: result = MakeNumber(x + y); break;
                        case SCRIPT_OP_SUB: result = MakeNumber(x - y); break;
                        case SCRIPT_OP_MUL: result = MakeNumber(x * y); break;
                        default: result = MakeNumber(x / y); break;
                    }
                } else if (opcode == SCRIPT_OP_ADD && a.type == SCRIPT_TYPE_TOKEN && b.type == SCRIPT_TYPE_TOKEN) {
                    result.payload = TokenAppend(a.payload, b.payload);
                }
                Push(result);
                break;
            }

            case SCRIPT_OP_LESS: {
                const Value b = Pop();
                const Value a = Pop();
                if (m_error)
                    break;
                // Only a's type counts: b's payload is read as a number.
                const bool less = a.type == SCRIPT_TYPE_NUMBER && NumberOf(a) < NumberOf(b);
                Push(MakeNumber(less ? 1.0f : 0.0f));
                break;
            }

            case SCRIPT_OP_EQUAL:
            case SCRIPT_OP_NOT_EQUAL: {
                const Value b = Pop();
                const Value a = Pop();
                if (m_error)
                    break;
                // Compared as b's type; a none b is never equal or unequal.
                bool equal = false;
                bool known = true;
                // The order of the operands can matter: a token 0x100000005 equals object 5 when
                // the object is b, since just the low halves are compared, but not when the token
                // is b.
                switch (b.type) {
                    case SCRIPT_TYPE_NUMBER: equal = NumberOf(a) == NumberOf(b); break;
                    case SCRIPT_TYPE_TOKEN: equal = a.payload == b.payload; break;
                    case SCRIPT_TYPE_OBJECT:
                        equal = static_cast<uint32_t>(a.payload) == static_cast<uint32_t>(b.payload);
                        break;
                    default: known = false; break;
                }
                const bool result = known && (opcode == SCRIPT_OP_EQUAL ? equal : !equal);
                Push(MakeNumber(result ? 1.0f : 0.0f));
                break;
            }

            case SCRIPT_OP_AND:
            case SCRIPT_OP_OR: {
                const Value b = Pop();
                const Value a = Pop();
                if (m_error)
                    break;
                // Both operands are tested as the higher of the two types, so a number beside an
                // object is judged by its bits, and -0.0 then counts as true.
                const uint32_t type = a.type > b.type ? a.type : b.type;
                if (type == SCRIPT_TYPE_NONE)
                    break;
                const bool x = IsNonZero(a, type);
                const bool y = IsNonZero(b, type);
                const bool result = opcode == SCRIPT_OP_AND ? (x && y) : (x || y);
                Push(MakeNumber(result ? 1.0f : 0.0f));
                break;
            }

            case SCRIPT_OP_JUMP_ZERO:
            case SCRIPT_OP_JUMP_NOT_ZERO: {
                const Value value = Pop();
                if (m_error)
                    break;
                const bool zero = value.type != SCRIPT_TYPE_NONE && !IsNonZero(value, value.type);
                // Jumps when the opcode's wish and the value agree; otherwise next stays behind
                // this instruction.
                if ((opcode == SCRIPT_OP_JUMP_ZERO) == zero)
                    next = ReadU16(operand);
                break;
            }

            case SCRIPT_OP_JUMP:
                // Targets are absolute offsets from the program's start, not relative ones. A
                // target at or past the end finishes the run successfully.
                next = ReadU16(operand);
                break;

            case SCRIPT_OP_CALL: {
                const uint32_t index = ReadU16(operand);
                if (index >= m_functions.Count()) {
                    SetError(SCRIPT_ERROR_UNKNOWN_FUNCTION);
                    break;
                }
                // The function may push, pop or call Execute; an error it leaves in the context
                // ends this run too.
                m_functions[index](this, argument);
                break;
            }

            default:
                DEFAULT_FATAL(opcode);
                break;
        }

        // A failed instruction, or a failure inside a native function (a
        // nested run included), ends the run.
        if (m_error)
            return 0;
        offset = next;
    }
}

}  // namespace
}  // namespace Script

Script::IContext* ScriptContextCreate() {
    Script::IContext* context = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Script::CContext)();
    // This reference belongs to the caller, who gives it back with Release.
    context->AddRef();
    return context;
}
