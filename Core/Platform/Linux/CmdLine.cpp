// The command line of the process from /proc/self/cmdline, re-quoted into
// one text, and its splitting by the Windows rules.

#include "Core/Platform/Common/CmdLine.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

// /proc/self/cmdline is read up to this many bytes; a longer one cannot fit
// the command line anyway.
constexpr uint32_t CMDLINE_RAW_BYTES = CMDLINE_MAX_CHARS * 4;

wchar s_commandLine[CMDLINE_MAX_CHARS];
// Wiped once the command line is built: it holds every secret given on the
// command line in the clear.
char s_raw[CMDLINE_RAW_BYTES];
std::once_flag s_commandLineOnce;

// The smallest value of a sequence with that many continuation bytes: a
// smaller one is an overlong form.
constexpr uint32_t UTF8_SMALLEST[4] = {0, 0x80, 0x800, 0x10000};

// UTF-8 to UTF-16 over bytes bytes, with surrogate pairs; malformed bytes,
// overlong forms, surrogates and values above U+10FFFF become U+FFFD.
// Returns the units written (no terminator), or -1 when they do not fit
// dstChars.
int32_t Widen(const char* src, uint32_t bytes, wchar* dst, uint32_t dstChars) {
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    uint32_t out = 0;
    for (uint32_t i = 0; i < bytes;) {
        const uint32_t lead = s[i++];
        uint32_t extra = 0;
        uint32_t cp = lead;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else if (lead >= 0x80) {
            cp = 0xFFFD;
        }
        for (uint32_t k = 0; k < extra; ++k) {
            if (i >= bytes || (s[i] & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (s[i++] & 0x3F);
        }
        if (cp < UTF8_SMALLEST[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp >= 0x10000) {
            if (out + 2 > dstChars)
                return -1;
            cp -= 0x10000;
            dst[out++] = static_cast<wchar>(0xD800 + (cp >> 10));
            dst[out++] = static_cast<wchar>(0xDC00 + (cp & 0x3FF));
        } else {
            if (out + 1 > dstChars)
                return -1;
            dst[out++] = static_cast<wchar>(cp);
        }
    }
    return static_cast<int32_t>(out);
}

// Appends count units as UTF-8 with surrogate pairs joined; a lone
// surrogate becomes U+FFFD.
void Narrow(const wchar* src, uint32_t count, TStrArray8* dst) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t cp = src[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00u);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            dst->Add(static_cast<char>(cp));
        } else if (cp < 0x800) {
            dst->Add(static_cast<char>(0xC0 | (cp >> 6)));
            dst->Add(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            dst->Add(static_cast<char>(0xE0 | (cp >> 12)));
            dst->Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            dst->Add(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            dst->Add(static_cast<char>(0xF0 | (cp >> 18)));
            dst->Add(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            dst->Add(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            dst->Add(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

bool IsBlank(wchar ch) {
    return ch == u' ' || ch == u'\t';
}

// Writes units into a command line buffer, keeping room for the terminator.
class CLineWriter {
public:
    CLineWriter(wchar* line, uint32_t chars) : m_line(line), m_chars(chars) {}
    bool Put(wchar ch) {
        if (m_count + 1 >= m_chars)
            return false;
        m_line[m_count++] = ch;
        return true;
    }
    bool PutRepeated(wchar ch, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!Put(ch))
                return false;
        }
        return true;
    }
    uint32_t Count() const {
        return m_count;
    }
    void Cut(uint32_t count) {
        m_count = count;
    }
    void Finish() {
        m_line[m_count] = 0;
    }

private:
    wchar* m_line;
    uint32_t m_chars;
    uint32_t m_count = 0;
};

// The program keeps its backslashes; it is quoted when it holds a blank or
// nothing. Quotes cannot be written inside it and are left out.
bool PutProgram(CLineWriter& line, const wchar* arg, uint32_t count) {
    bool blank = false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        blank |= IsBlank(arg[i]);
        kept += arg[i] != u'"';
    }
    blank |= !kept;
    if (blank && !line.Put(u'"'))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (arg[i] != u'"' && !line.Put(arg[i]))
            return false;
    }
    return !blank || line.Put(u'"');
}

bool PutArgument(CLineWriter& line, const wchar* arg, uint32_t count) {
    bool quote = !count;
    for (uint32_t i = 0; i < count; ++i) {
        const wchar ch = arg[i];
        quote |= IsBlank(ch) || ch == u'"' || ch == u'\n' || ch == u'\r' || ch == u'\v';
    }
    if (!quote) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!line.Put(arg[i]))
                return false;
        }
        return true;
    }
    if (!line.Put(u'"'))
        return false;
    for (uint32_t i = 0;; ++i) {
        uint32_t slashes = 0;
        while (i < count && arg[i] == u'\\') {
            ++slashes;
            ++i;
        }
        if (i == count)
            return line.PutRepeated(u'\\', slashes * 2) && line.Put(u'"');
        if (arg[i] == u'"') {
            if (!line.PutRepeated(u'\\', slashes * 2 + 1) || !line.Put(u'"'))
                return false;
        } else if (!line.PutRepeated(u'\\', slashes) || !line.Put(arg[i])) {
            return false;
        }
    }
}

void BuildCommandLine() {
    uint32_t bytes = 0;
    const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        while (bytes < CMDLINE_RAW_BYTES) {
            const ssize_t got = read(fd, s_raw + bytes, CMDLINE_RAW_BYTES - bytes);
            if (got <= 0)
                break;
            bytes += static_cast<uint32_t>(got);
        }
        close(fd);
    }
    // An argument cut by the read buffer is left out.
    if (bytes == CMDLINE_RAW_BYTES) {
        while (bytes && s_raw[bytes - 1])
            --bytes;
    }
    CmdLineJoin(s_raw, bytes, s_commandLine, CMDLINE_MAX_CHARS);
    MemWipe(s_raw, sizeof(s_raw));
}

}  // namespace

uint32_t CmdLineJoin(const char* args, uint32_t bytes, wchar* line, uint32_t lineChars) {
    ASSERTMSG(line && lineChars, "line && lineChars");
    ASSERTMSG(args || !bytes, "args || !bytes");
    // One argument widened; UTF-8 never gives more units than bytes.
    TFArray<wchar> argument;
    argument.SetCount(bytes);
    CLineWriter writer(line, lineChars);
    uint32_t count = 0;
    for (uint32_t start = 0; start < bytes;) {
        uint32_t end = start;
        while (end < bytes && args[end])
            ++end;
        const uint32_t before = writer.Count();
        const int32_t units = Widen(args + start, end - start, argument.Ptr(), argument.Count());
        bool fits = units >= 0;
        if (fits && count)
            fits = writer.Put(u' ');
        if (fits)
            fits = count ? PutArgument(writer, argument.Ptr(), static_cast<uint32_t>(units))
                         : PutProgram(writer, argument.Ptr(), static_cast<uint32_t>(units));
        if (!fits) {
            writer.Cut(before);
            break;
        }
        ++count;
        start = end + 1;
    }
    writer.Finish();
    if (argument.Count())
        MemWipe(argument.Ptr(), argument.Bytes());
    return count;
}

const wchar* CmdLineGet() {
    std::call_once(s_commandLineOnce, BuildCommandLine);
    return s_commandLine;
}

uint32_t CmdLineSplit(const wchar* commandLine, TStrArray8* args) {
    ASSERTMSG(args, "args");
    if (!commandLine)
        return 0;
    const wchar* p = commandLine;
    TStrArray16 arg;
    uint32_t count = 0;

    // The program: quotes group and are dropped; backslashes are plain.
    if (*p) {
        bool quoted = false;
        for (; *p && (quoted || !IsBlank(*p)); ++p) {
            if (*p == u'"')
                quoted = !quoted;
            else
                arg.Add(*p);
        }
        Narrow(arg.Ptr(), arg.Count(), args);
        args->Add(0);
        ++count;
    }

    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        arg.SetCount(0);
        bool quoted = false;
        for (;;) {
            bool copy = true;
            uint32_t slashes = 0;
            while (*p == u'\\') {
                ++p;
                ++slashes;
            }
            if (*p == u'"') {
                if (!(slashes & 1)) {
                    if (quoted && p[1] == u'"') {
                        ++p;
                    } else {
                        copy = false;
                        quoted = !quoted;
                    }
                }
                slashes /= 2;
            }
            for (; slashes; --slashes)
                arg.Add(u'\\');
            if (!*p || (!quoted && IsBlank(*p)))
                break;
            if (copy)
                arg.Add(*p);
            ++p;
        }
        Narrow(arg.Ptr(), arg.Count(), args);
        args->Add(0);
        ++count;
    }
    return count;
}
