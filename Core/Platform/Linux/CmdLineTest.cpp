#include "Core/Platform/Common/CmdLine.h"

#include "Core/Collections/Array.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const char16_t* line) {
    TStrArray8 buffer;
    const uint32_t count = CmdLineSplit(line, &buffer);
    std::vector<std::string> args;
    for (uint32_t i = 0, offset = 0; i < count; ++i) {
        args.emplace_back(buffer.Ptr() + offset);
        offset += static_cast<uint32_t>(args.back().size()) + 1;
    }
    EXPECT_EQ(args.size(), count);
    return args;
}

using A = std::vector<std::string>;

TEST(CmdLine, SplitFollowsTheWindowsRules) {
    struct Case {
        const char16_t* line;
        A args;
    } cases[] = {
        {u"", {}},
        {u"prog", {"prog"}},
        {u"prog a  b\tc", {"prog", "a", "b", "c"}},
        {u"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
        {u"C:\\dir\\x.exe a\\b", {"C:\\dir\\x.exe", "a\\b"}},
        {u"p \"a b\" c", {"p", "a b", "c"}},
        {u"p \"\"", {"p", ""}},
        {u"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {u"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {u"p \\\"x\\\"", {"p", "\"x\""}},
        {u"p \"a\"\"b\"", {"p", "a\"b"}},
        {u"p \"unterminated arg", {"p", "unterminated arg"}},
        {u"p trailing\\", {"p", "trailing\\"}},
        {u"p caf\u00e9 \U0001F600", {"p", "caf\xc3\xa9", "\xf0\x9f\x98\x80"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.line), c.args) << static_cast<int>(&c - cases);
    TStrArray8 buffer;
    EXPECT_EQ(CmdLineSplit(nullptr, &buffer), 0u);
}

TEST(CmdLine, ProcessCommandLineSplitsBackIntoTheArguments) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    A expected;
    for (size_t start = 0; start < raw.size();) {
        const size_t end = raw.find('\0', start);
        expected.push_back(raw.substr(start, end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    const wchar* line = CmdLineGet();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line, CmdLineGet());
    EXPECT_EQ(Split(line), expected);
}

}  // namespace
