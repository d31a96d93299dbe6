// The shader assembler (text to tokens) and disassembler (tokens to text).

#include "Kits/Gfx/Rd9Shader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rd9 {
namespace {

// One row per register spelling. A numbered row needs digits or an opening bracket after the name
// and takes its index from there. The other rows are complete names, and fixedIndex tells apart
// those sharing a file: opos, ofog and opts are 0, 1 and 2 of SREG_RASTOUT.
struct RegisterName {
    const char* name;
    uint32_t type;
    bool numbered;
    uint32_t fixedIndex;
};

// Longest names first, so that a prefix never hides a longer name.
const RegisterName s_registers[] = {
    {"odepth", SREG_DEPTHOUT, false, 0}, {"opos", SREG_RASTOUT, false, 0}, {"ofog", SREG_RASTOUT, false, 1},
    {"opts", SREG_RASTOUT, false, 2},    {"vpos", SREG_MISCTYPE, false, 0}, {"vface", SREG_MISCTYPE, false, 1},
    {"oc", SREG_COLOROUT, true, 0},      {"od", SREG_ATTROUT, true, 0},     {"ot", SREG_OUTPUT, true, 0},
    {"al", SREG_LOOP, false, 0},         {"a", SREG_ADDR, true, 0},         {"o", SREG_OUTPUT, true, 0},
    {"r", SREG_TEMP, true, 0},           {"v", SREG_INPUT, true, 0},        {"c", SREG_CONST, true, 0},
    {"t", SREG_TEXTURE, true, 0},        {"s", SREG_SAMPLER, true, 0},      {"i", SREG_CONSTINT, true, 0},
    {"b", SREG_CONSTBOOL, true, 0},
};

// Indexed by the SCMP_ value kept in an instruction's controls, both when assembling and when
// printing, so the order of the names must follow those values.
const char* const s_compares[] = {nullptr, "gt", "eq", "ge", "lt", "ne", "le"};

// Packs a register into a parameter token. Bit 31 marks the token as a parameter, the low three
// type bits go to bits 28 to 30, the upper two to bits 11 and 12, and the index fills the low 11
// bits. Type 10 with index 3 gives 0xA0000803. ShaderParse undoes the same split, so both must
// change together.
uint32_t RegisterBits(uint32_t type, uint32_t index) {
    return 0x80000000u | (type & 7) << 28 | (type & 0x18) << 8 | (index & 0x7FF);
}

// Accepts position and colour letters alike and returns -1 for anything else. Only lower case is
// known here, which is enough because Line lowers the whole text first.
int ComponentOf(char c) {
    switch (c) {
        case 'x':
        case 'r': return 0;
        case 'y':
        case 'g': return 1;
        case 'z':
        case 'b': return 2;
        case 'w':
        case 'a': return 3;
        default: return -1;
    }
}

// The casts matter because isspace is undefined for negative char values. Text made only of blanks
// comes back empty.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Builds the token stream of one shader. Line is called for each source line in order, then Finish
// once. Operands are collected in a separate body and appended by Emit only when the whole
// instruction has been understood. A false return leaves the reason in m_error.
class CAssembler {
public:
    // Takes one source line without its newline. Blank and comment-only lines succeed without
    // adding tokens, but still count for the line number in messages.
    bool Line(const std::string& raw, uint32_t lineNo) {
        m_line = lineNo;
        std::string line = raw;
        const size_t slash = line.find("//");
        if (slash != std::string::npos)
            line.resize(slash);
        const size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.resize(semi);
        // Lowering everything makes "oPos", "aL" and "MOV" match tables that hold lower-case names
        // only.
        for (char& c : line)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        line = Trim(line);
        if (line.empty())
            return true;
        const size_t space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        std::vector<std::string> operands;
        if (space != std::string::npos) {
            std::string rest = line.substr(space + 1);
            size_t start = 0;
            // Counts open brackets, so that a comma inside "c[...]" does not end an operand.
            int depth = 0;
            // Runs one step past the last character so that the final operand, which no comma
            // follows, is also stored. "r0, c[a0.x + 5]" gives "r0" and "c[a0.x + 5]". A trailing
            // comma gives an empty operand, which later fails as a register or changes the operand
            // count.
            for (size_t k = 0; k <= rest.size(); ++k) {
                if (k < rest.size() && rest[k] == '[')
                    ++depth;
                else if (k < rest.size() && rest[k] == ']')
                    --depth;
                if (k == rest.size() || (rest[k] == ',' && depth == 0)) {
                    operands.push_back(Trim(rest.substr(start, k - start)));
                    start = k + 1;
                }
            }
        }
        // An empty stream means no version has been accepted yet, so the first line with content
        // must be the version. Its token then switches later lines to instructions.
        if (m_tokens.empty())
            return Version(word, operands);
        return Instruction(word, operands);
    }
    // Closes the stream with the end token, which ShaderParse requires as the very last one. The
    // caller's vector is assigned only on success. Each call appends another end token, so it
    // belongs once, after the last line.
    bool Finish(std::vector<uint32_t>* tokens) {
        if (m_tokens.empty())
            return Fail("no version line");
        m_tokens.push_back(0x0000FFFFu);
        *tokens = m_tokens;
        return true;
    }
    std::string m_error;

private:
    // Stores the message with the current line number and returns false, so callers can write
    // "return Fail(...)". The format may use at most one %s. Long operand text is cut to fit the
    // buffer.
    bool Fail(const char* format, const std::string& what = std::string()) {
        char text[200];
        snprintf(text, sizeof(text), format, what.c_str());
        m_error = "line " + std::to_string(m_line) + ": " + text;
        return false;
    }
    // Accepts exactly vs_2_0, vs_3_0, ps_2_0 and ps_3_0, with nothing after them. Stage and model
    // are remembered because register names and the operand count of sincos depend on them.
    bool Version(const std::string& word, const std::vector<std::string>& operands) {
        uint32_t base;
        if (word.rfind("vs_", 0) == 0)
            base = 0xFFFE0000u;
        else if (word.rfind("ps_", 0) == 0)
            base = 0xFFFF0000u;
        else
            return Fail("'%s' where the version belongs", word);
        // The length is tested first, so the single characters are read only from a word of six.
        if (word.size() != 6 || word[4] != '_' || !operands.empty() || (word[3] != '2' && word[3] != '3') ||
            word[5] != '0')
            return Fail("version '%s'", word);
        m_pixel = base == 0xFFFF0000u;
        m_model3 = word[3] == '3';
        // The high half names the stage and the major version sits in bits 8 to 15, so ps_3_0
        // becomes 0xFFFF0300. The minor version is 0 and needs no bits.
        m_tokens.push_back(base | static_cast<uint32_t>(word[3] - '0') << 8);
        return true;
    }

    // A register name with its index; false when the text is not one.
    bool ParseRegister(const std::string& text, uint32_t* type, uint32_t* index, size_t* used) {
        // A row that matches the prefix but not the rest is passed over, and the search goes on
        // with later rows. On success, used tells how many characters were consumed; the caller
        // judges what follows, such as a mask or a bracket.
        for (const RegisterName& r : s_registers) {
            const size_t n = strlen(r.name);
            if (text.compare(0, n, r.name) != 0)
                continue;
            if (!r.numbered) {
                // A fixed name must end here, so "oposx" is not taken for opos with a tail.
                if (n < text.size() && isalnum(static_cast<unsigned char>(text[n])))
                    continue;
                *type = r.type;
                *index = r.fixedIndex;
                *used = n;
                return true;
            }
            size_t k = n;
            while (k < text.size() && isdigit(static_cast<unsigned char>(text[k])))
                ++k;
            // Lets "c[a0.x]" through without digits. Its index is then 0 and Source adds the
            // offset found in the brackets.
            const bool bracket = k < text.size() && text[k] == '[';
            if (k == n && !bracket)
                continue;
            *type = r.type;
            // vs_2_0 names a0 "a0", pixel shaders have t#, vertex shaders oT#.
            if (r.type == SREG_TEXTURE && !m_pixel && text[0] == 't')
                continue;
            *index = k == n ? 0 : static_cast<uint32_t>(strtoul(text.c_str() + n, nullptr, 10));
            *used = k;
            return true;
        }
        return false;
    }

    // "[a0.x + 5]" or "[al]" after a register: the relative token and the
    // added offset.
    bool ParseRelative(const std::string& inside, uint32_t* relToken, uint32_t* offset) {
        // Blanks are dropped so that "a0.x + 5" and "a0.x+5" read the same.
        std::string s;
        for (char c : inside)
            if (!isspace(static_cast<unsigned char>(c)))
                s += c;
        // Without a plus sign the whole text is the base and the offset stays 0. A number first is
        // swapped with the other part. A lone "[5]" therefore ends with an empty base and is
        // refused, since a relative address needs a register.
        std::string base = s, add;
        const size_t plus = s.find('+');
        if (plus != std::string::npos) {
            base = s.substr(0, plus);
            add = s.substr(plus + 1);
        }
        // "[5 + a0.x]" too.
        if (!base.empty() && isdigit(static_cast<unsigned char>(base[0])))
            std::swap(base, add);
        // Stays 0 for a bare "a0", which therefore means a0.x. Multiplying by 0x55 below copies
        // the two bits into all four swizzle fields: w is 3, and 3 * 0x55 is 0xFF. ShaderParse
        // reads the lowest field back.
        uint32_t component = 0;
        uint32_t type;
        if (base.rfind("a0", 0) == 0) {
            type = SREG_ADDR;
            if (base.size() == 4 && base[2] == '.' && ComponentOf(base[3]) >= 0)
                component = static_cast<uint32_t>(ComponentOf(base[3]));
            else if (base.size() != 2)
                return Fail("relative address '%s'", inside);
        } else if (base == "al") {
            type = SREG_LOOP;
        } else {
            return Fail("relative address '%s'", inside);
        }
        *offset = add.empty() ? 0 : static_cast<uint32_t>(strtoul(add.c_str(), nullptr, 10));
        *relToken = RegisterBits(type, 0) | component * 0x55u << 16;
        return true;
    }

    // Appends one token for a written register: the mask goes to bits 16 to 19 and the
    // instruction's modifier bits start at bit 20. No mask in the text means all four components.
    bool Destination(const std::string& text, uint32_t modifier, std::vector<uint32_t>* out) {
        uint32_t type, index;
        size_t used;
        if (!ParseRegister(text, &type, &index, &used))
            return Fail("destination '%s'", text);
        uint32_t mask = WRITE_MASK_ALL;
        if (used < text.size()) {
            // Only a mask may follow the register, so a bracket fails here and a destination
            // cannot be addressed relatively.
            if (text[used] != '.')
                return Fail("destination '%s'", text);
            mask = 0;
            int last = -1;
            for (size_t k = used + 1; k < text.size(); ++k) {
                const int c = ComponentOf(text[k]);
                // One comparison catches two errors. An unknown letter gives -1, which is never
                // above last, and a repeated or backward letter is not above it either. ".xw"
                // gives mask 9, while ".wx" and ".xx" fail.
                if (c <= last)
                    return Fail("write mask of '%s'", text);
                mask |= 1u << c;
                last = c;
            }
            // Reached with an empty mask when the text ends in a bare dot, as in "r0.".
            if (!mask)
                return Fail("write mask of '%s'", text);
        }
        out->push_back(RegisterBits(type, index) | mask << 16 | modifier << 20);
        return true;
    }

    // Reads a source from left to right: sign, register, bracket, "_abs", swizzle. The text is
    // taken by value because the sign is cut off before the register is read. Appends one token,
    // or two with relative addressing.
    bool Source(std::string text, std::vector<uint32_t>* out) {
        uint32_t modifier = SMOD_NONE;
        if (!text.empty() && text[0] == '-') {
            modifier = SMOD_NEG;
            text = Trim(text.substr(1));
        } else if (!text.empty() && text[0] == '!') {
            modifier = SMOD_NOT;
            text = Trim(text.substr(1));
        }
        uint32_t type, index;
        size_t used;
        if (!ParseRegister(text, &type, &index, &used))
            return Fail("source '%s'", text);
        uint32_t relToken = 0;
        bool relative = false;
        if (used < text.size() && text[used] == '[') {
            const size_t close = text.find(']', used);
            if (close == std::string::npos)
                return Fail("source '%s'", text);
            uint32_t offset = 0;
            if (!ParseRelative(text.substr(used + 1, close - used - 1), &relToken, &offset))
                return false;
            // A number before the bracket and one inside it add up: "c2[a0.x + 3]" has index 5.
            index += offset;
            relative = true;
            used = close + 1;
        }
        // Comes after the bracket and before the swizzle, so "-c1_abs.x" is read in full. A minus
        // seen earlier turns into SMOD_ABSNEG, the negated absolute value.
        if (text.compare(used, 4, "_abs") == 0) {
            modifier = modifier == SMOD_NEG ? SMOD_ABSNEG : SMOD_ABS;
            used += 4;
        }
        uint32_t swizzle = SWIZZLE_IDENTITY;
        if (used < text.size()) {
            if (text[used] != '.' || text.size() - used - 1 < 1 || text.size() - used - 1 > 4)
                return Fail("source '%s'", text);
            swizzle = 0;
            int c = 0;
            // All four fields are filled; when letters run out, c keeps its value and the last one
            // repeats. ".xy" becomes x, y, y, y, or 0x54, and ".w" becomes 0xFF.
            for (size_t k = 0; k < 4; ++k) {
                const size_t at = used + 1 + k;
                if (at < text.size()) {
                    c = ComponentOf(text[at]);
                    if (c < 0)
                        return Fail("swizzle of '%s'", text);
                }
                swizzle |= static_cast<uint32_t>(c) << (2 * k);
            }
        }
        // Bit 13 announces that a relative token follows, so that token must be pushed directly
        // after this one.
        out->push_back(RegisterBits(type, index) | swizzle << 16 | modifier << 24 | (relative ? 0x2000u : 0));
        if (relative)
            out->push_back(relToken);
        return true;
    }

    // Splits the word into mnemonic, modifiers and controls, checks the operand count against the
    // shared opcode table, then converts the operands in written order, destination first.
    bool Instruction(std::string word, const std::vector<std::string>& operands) {
        uint32_t modifier = 0;
        // Suffixes are peeled from the end until none is left, so "_sat_pp" and "_pp_sat" give the
        // same bits. The size tests keep at least one character of the mnemonic.
        for (;;) {
            if (word.size() > 4 && word.compare(word.size() - 4, 4, "_sat") == 0) {
                modifier |= DMOD_SATURATE;
                word.resize(word.size() - 4);
            } else if (word.size() > 3 && word.compare(word.size() - 3, 3, "_pp") == 0) {
                modifier |= DMOD_PARTIAL;
                word.resize(word.size() - 3);
            } else if (word.size() > 9 && word.compare(word.size() - 9, 9, "_centroid") == 0) {
                modifier |= DMOD_CENTROID;
                word.resize(word.size() - 9);
            } else {
                break;
            }
        }
        uint32_t controls = 0;
        std::string name = word;
        std::vector<uint32_t> body;
        // The table knows a single texld. The projected and biased forms differ from it only in
        // the controls.
        if (name == "texldp" || name == "texldb") {
            controls = name == "texldp" ? TEXLD_PROJECT : TEXLD_BIAS;
            name = "texld";
        } else if (name.rfind("ifc_", 0) == 0 || name.rfind("breakc_", 0) == 0) {
            // The comparison moves into the controls and the name is cut to "ifc" or "breakc" for
            // the table lookup. An unknown comparison leaves controls at 0 and is refused.
            const size_t bar = name.find('_');
            for (uint32_t k = SCMP_GT; k <= SCMP_LE; ++k)
                if (name.substr(bar + 1) == s_compares[k])
                    controls = k;
            if (!controls)
                return Fail("comparison of '%s'", word);
            name.resize(bar);
        } else if (name.rfind("dcl", 0) == 0) {
            return Dcl(name, modifier, operands);
        }
        const ShaderOpInfo* info = ShaderFindOpByName(name);
        if (!info || name == "dcl")
            return Fail("unknown instruction '%s'", word);
        // The def family carries literal values after its register, which Source could not read.
        if (info->opcode == SIO_DEF || info->opcode == SIO_DEFI || info->opcode == SIO_DEFB)
            return Def(info->opcode, operands);
        uint32_t srcCount = info->srcCount;
        // In shader model 2 sincos takes three sources, while the table holds the single source of
        // model 3. ShaderParse makes the same exception.
        if (info->opcode == SIO_SINCOS && !m_model3)
            srcCount = 3;
        const uint32_t want = (info->dst ? 1 : 0) + srcCount + (info->opcode == SIO_TEXKILL ? 0 : 0);
        // Must come before the operands are read, since the code below indexes them without
        // further checks.
        if (operands.size() != want)
            return Fail("'%s' takes another number of operands", word);
        size_t k = 0;
        if (info->dst && !Destination(operands[k++], modifier, &body))
            return false;
        for (; k < operands.size(); ++k)
            if (!Source(operands[k], &body))
                return false;
        Emit(info->opcode, controls, body);
        return true;
    }

    // Appends the register and then raw values: four for def and defi, one for defb.
    bool Def(uint32_t opcode, const std::vector<std::string>& operands) {
        const size_t words = opcode == SIO_DEFB ? 1 : 4;
        if (operands.size() != words + 1)
            return Fail("a def takes a register and %s values", words == 1 ? "one" : "four");
        std::vector<uint32_t> body;
        if (!Destination(operands[0], 0, &body))
            return false;
        for (size_t k = 1; k <= words; ++k) {
            const std::string& v = operands[k];
            // Stays null unless one of the branches reads a value, so a defb operand other than
            // true or false is refused by the check below.
            char* end = nullptr;
            uint32_t word = 0;
            if (opcode == SIO_DEF) {
                const float f = strtof(v.c_str(), &end);
                // Stores the bits of the float, not its rounded value: 1.0 becomes 0x3F800000.
                memcpy(&word, &f, 4);
            } else if (opcode == SIO_DEFI) {
                word = static_cast<uint32_t>(static_cast<int32_t>(strtol(v.c_str(), &end, 10)));
            } else if (v == "true" || v == "false") {
                word = v == "true" ? 1 : 0;
                // Points at the terminator so that the shared check sees a fully read value.
                end = const_cast<char*>(v.c_str() + v.size());
            }
            // Text left after the number is an error, so "1.0f" is refused. Empty text needs its
            // own test, because the conversion functions then stop at the terminator as if all had
            // been read.
            if (!end || *end || v.empty())
                return Fail("value '%s'", v);
            body.push_back(word);
        }
        Emit(opcode, 0, body);
        return true;
    }

    // The usage or sampler kind is part of the name, so it is decoded here instead of in the
    // opcode table. A plain "dcl" leaves usage and index at 0.
    bool Dcl(const std::string& name, uint32_t modifier, const std::vector<std::string>& operands) {
        if (operands.size() != 1)
            return Fail("a dcl takes one register");
        uint32_t usageToken = 0x80000000u;
        const std::string kind = name.size() > 4 ? name.substr(4) : std::string();
        if (name.size() > 3 && name[3] != '_')
            return Fail("unknown instruction '%s'", name);
        if (kind == "2d" || kind == "cube" || kind == "volume") {
            const uint32_t type = kind == "2d" ? SAMPLER_TYPE_2D : kind == "cube" ? SAMPLER_TYPE_CUBE : SAMPLER_TYPE_VOLUME;
            usageToken |= type << 27;
        } else if (!kind.empty()) {
            // Trailing digits are the usage index: "texcoord3" splits into "texcoord" and 3, and
            // "color" has index 0.
            size_t digits = kind.size();
            while (digits > 0 && isdigit(static_cast<unsigned char>(kind[digits - 1])))
                --digits;
            const std::string usage = kind.substr(0, digits);
            uint32_t found = SUSAGE_COUNT;
            for (uint32_t u = 0; u < SUSAGE_COUNT; ++u)
                if (usage == ShaderUsageName(u))
                    found = u;
            const uint32_t index = digits < kind.size() ? static_cast<uint32_t>(atoi(kind.c_str() + digits)) : 0;
            // The index has a four-bit field in the token, hence the limit of 15.
            if (found == SUSAGE_COUNT || index > 15)
                return Fail("usage '%s'", kind);
            usageToken |= found | index << 16;
        }
        // The usage token goes before the register, the order in which ShaderParse reads them.
        std::vector<uint32_t> body{usageToken};
        if (!Destination(operands[0], modifier, &body))
            return false;
        Emit(SIO_DCL, 0, body);
        return true;
    }

    // Writes the instruction token and its operands. Bits 24 and up hold the number of tokens that
    // follow, relative tokens included: "mov r0, c[a0.x]" has length 3. ShaderParse relies on this
    // count to find the next instruction.
    void Emit(uint32_t opcode, uint32_t controls, const std::vector<uint32_t>& body) {
        m_tokens.push_back(opcode | controls << 16 | static_cast<uint32_t>(body.size()) << 24);
        m_tokens.insert(m_tokens.end(), body.begin(), body.end());
    }

    // Empty until the version line is accepted; Line and Finish use that as their state.
    std::vector<uint32_t> m_tokens;
    uint32_t m_line = 0;
    bool m_pixel = false;
    bool m_model3 = false;
};

const char s_letters[] = "xyzw";

// Writes a register in the spelling that ParseRegister reads; the capitals do not matter there.
// The stage and model decide between names that share a file.
std::string RegisterText(const ShaderProgram& program, const ShaderParam& p) {
    char text[48];
    switch (p.type) {
        case SREG_TEMP: snprintf(text, sizeof(text), "r%u", p.index); break;
        case SREG_INPUT: snprintf(text, sizeof(text), "v%u", p.index); break;
        case SREG_CONST:
            // The constant's own index is printed as the offset in the brackets, as in "c[a0.x +
            // 5]", and is written even when it is 0.
            if (p.relative) {
                const std::string base =
                    p.relativeType == SREG_LOOP ? "aL" : std::string("a0.") + s_letters[p.relativeComponent];
                snprintf(text, sizeof(text), "c[%s + %u]", base.c_str(), p.index);
            } else {
                snprintf(text, sizeof(text), "c%u", p.index);
            }
            break;
        // One file number serves as a# in a vertex shader and t# in a pixel shader.
        case SREG_ADDR: snprintf(text, sizeof(text), program.pixel ? "t%u" : "a%u", p.index); break;
        case SREG_RASTOUT: snprintf(text, sizeof(text), "%s", p.index == 0 ? "oPos" : p.index == 1 ? "oFog" : "oPts"); break;
        case SREG_ATTROUT: snprintf(text, sizeof(text), "oD%u", p.index); break;
        case SREG_OUTPUT: snprintf(text, sizeof(text), program.major == 3 ? "o%u" : "oT%u", p.index); break;
        case SREG_CONSTINT: snprintf(text, sizeof(text), "i%u", p.index); break;
        case SREG_COLOROUT: snprintf(text, sizeof(text), "oC%u", p.index); break;
        case SREG_DEPTHOUT: snprintf(text, sizeof(text), "oDepth"); break;
        case SREG_SAMPLER: snprintf(text, sizeof(text), "s%u", p.index); break;
        case SREG_CONSTBOOL: snprintf(text, sizeof(text), "b%u", p.index); break;
        case SREG_LOOP: snprintf(text, sizeof(text), "aL"); break;
        case SREG_MISCTYPE: snprintf(text, sizeof(text), "%s", p.index == 0 ? "vPos" : "vFace"); break;
        default: snprintf(text, sizeof(text), "?%u_%u", p.type, p.index); break;
    }
    return text;
}

// A full mask is left out, since Destination takes no mask as all four. Letters come in xyzw
// order, the only order it accepts.
std::string DstText(const ShaderProgram& program, const ShaderParam& p) {
    std::string text = RegisterText(program, p);
    if (p.maskOrSwizzle != WRITE_MASK_ALL) {
        text += '.';
        for (uint32_t c = 0; c < 4; ++c)
            if (p.maskOrSwizzle & (1u << c))
                text += s_letters[c];
    }
    return text;
}

// Puts the sign, register, "_abs" and swizzle in the order in which Source reads them.
std::string SrcText(const ShaderProgram& program, const ShaderParam& p) {
    std::string text;
    if (p.modifier == SMOD_NEG || p.modifier == SMOD_ABSNEG)
        text += '-';
    if (p.modifier == SMOD_NOT)
        text += '!';
    text += RegisterText(program, p);
    if (p.modifier == SMOD_ABS || p.modifier == SMOD_ABSNEG)
        text += "_abs";
    const uint32_t s = p.maskOrSwizzle;
    if (s != SWIZZLE_IDENTITY) {
        text += '.';
        // When all four fields agree, one letter is enough because Source repeats the last one:
        // 0xFF prints as ".w". Others print all four letters, so 0x54 becomes ".xyyy".
        const bool replicate = (s & 3) == ((s >> 2) & 3) && (s & 3) == ((s >> 4) & 3) && (s & 3) == ((s >> 6) & 3);
        for (uint32_t c = 0; c < (replicate ? 1u : 4u); ++c)
            text += s_letters[(s >> (2 * c)) & 3];
    }
    return text;
}

}  // namespace

// Feeds the text to the assembler line by line and stops at the first error. The output vector is
// untouched on failure, and error may be null. Register ranges are not checked here: "r40"
// assembles, but ShaderParse refuses it because there are 32 temporaries.
bool ShaderAssemble(const char* text, std::vector<uint32_t>* tokens, std::string* error) {
    CAssembler assembler;
    uint32_t lineNo = 0;
    const char* p = text;
    while (*p) {
        const char* end = strchr(p, '\n');
        const size_t n = end ? static_cast<size_t>(end - p) : strlen(p);
        if (!assembler.Line(std::string(p, n), ++lineNo)) {
            if (error)
                *error = assembler.m_error;
            return false;
        }
        // Skips the newline only when there is one. A last line without it leaves p on the
        // terminator, which ends the loop.
        p += n;
        if (*p)
            ++p;
    }
    if (!assembler.Finish(tokens)) {
        if (error)
            *error = assembler.m_error;
        return false;
    }
    return true;
}

// Prints a program as text for ShaderAssemble. It expects one that ShaderParse accepted:
// comparison codes and usages are looked up here without range checks of their own.
std::string ShaderDisassemble(const ShaderProgram& program) {
    char line[256];
    snprintf(line, sizeof(line), "%s_%u_%u\n", program.pixel ? "ps" : "vs", program.major, program.minor);
    std::string text = line;
    for (const ShaderInstruction& in : program.instructions) {
        const ShaderOpInfo* info = ShaderFindOp(in.opcode);
        std::string name = info ? info->name : "?";
        if (in.opcode == SIO_DCL) {
            // Samplers show their texture kind and other registers their usage. The dcl of a
            // ps_2_0 shader stays bare, and a usage index of 0 is not written.
            if (in.dst.type == SREG_SAMPLER) {
                name += in.samplerType == SAMPLER_TYPE_2D ? "_2d" : in.samplerType == SAMPLER_TYPE_CUBE ? "_cube" : "_volume";
            } else if (!(program.pixel && program.major == 2)) {
                name += '_';
                name += ShaderUsageName(in.usage);
                if (in.usageIndex)
                    name += std::to_string(in.usageIndex);
            }
        } else if (in.opcode == SIO_TEX) {
            name = in.controls == TEXLD_PROJECT ? "texldp" : in.controls == TEXLD_BIAS ? "texldb" : "texld";
        } else if (in.opcode == SIO_IFC || in.opcode == SIO_BREAKC) {
            name += '_';
            name += s_compares[in.controls];
        }
        if (in.hasDst) {
            if (in.dst.modifier & DMOD_SATURATE)
                name += "_sat";
            if (in.dst.modifier & DMOD_PARTIAL)
                name += "_pp";
            if (in.dst.modifier & DMOD_CENTROID)
                name += "_centroid";
        }
        text += name;
        // The first operand follows a blank and later ones a comma, whether or not the instruction
        // has a destination.
        const char* sep = " ";
        if (in.hasDst) {
            text += sep + DstText(program, in.dst);
            sep = ", ";
        }
        if (in.opcode == SIO_DEF) {
            // The literals hold float bits, so they are copied back into a float. Nine significant
            // digits are enough for a float to be read back with the same value.
            for (uint32_t k = 0; k < 4; ++k) {
                float f;
                memcpy(&f, &in.literal[k], 4);
                snprintf(line, sizeof(line), ", %.9g", static_cast<double>(f));
                text += line;
            }
        } else if (in.opcode == SIO_DEFI) {
            for (uint32_t k = 0; k < 4; ++k)
                text += ", " + std::to_string(static_cast<int32_t>(in.literal[k]));
        } else if (in.opcode == SIO_DEFB) {
            text += in.literal[0] ? ", true" : ", false";
        }
        for (uint32_t k = 0; k < in.srcCount; ++k) {
            text += sep + SrcText(program, in.src[k]);
            sep = ", ";
        }
        text += '\n';
    }
    return text;
}

}  // namespace rd9
