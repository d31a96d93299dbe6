#include "Services/Mail/MailBody.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Append(void* context, const char* data, uint32_t bytes) {
    static_cast<std::string*>(context)->append(data, bytes);
    return true;
}

std::string Write(const std::string& head, const std::string& body, bool quoted) {
    std::string out;
    CMailTextWriter writer(Append, &out);
    writer.Text(head.c_str());
    if (quoted)
        writer.StartQuotedPrintable();
    writer.Text(body.c_str());
    writer.Finish();
    return out;
}

bool Refuse(void*, const char*, uint32_t) {
    return false;
}

}  // namespace

TEST(MailBody, WireForms) {
    const std::string a75(75, 'a');
    struct Case {
        const char* name;
        std::string body;
        bool quoted;
        std::string wire;
    } cases[] = {
        {"line ends and dots", "a\nb\r\n.c\r.", false, "a\r\nb\r\n..c\r\n..\r\n.\r\n"},
        {"ends in CR LF", "a\r\n", false, "a\r\n.\r\n"},
        {"empty", "", false, ".\r\n"},
        {"a long line stays whole", std::string(2000, 'z'), false, std::string(2000, 'z') + "\r\n.\r\n"},
        {"escapes", "a=b \xC3\xA9\x01", true, "a=3Db =C3=A9=01\r\n.\r\n"},
        {"blanks before a line end", "x \r\ny\t\r\nz  w", true, "x=20\r\ny=09\r\nz  w\r\n.\r\n"},
        {"blank at the end", "end ", true, "end=20\r\n.\r\n"},
        {"soft break", a75 + "bcd", true, a75 + "=\r\nbcd\r\n.\r\n"},
        {"an escape is never split", std::string(74, 'a') + "=", true, std::string(74, 'a') + "=\r\n=3D\r\n.\r\n"},
        {"a dot after a soft break", a75 + ".b", true, a75 + "=\r\n..b\r\n.\r\n"},
        {"a blank before a soft break", std::string(74, 'a') + " b", true, std::string(74, 'a') + " =\r\nb\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write("H: v\r\n\r\n", c.body, c.quoted), "H: v\r\n\r\n" + c.wire);
    }
}

TEST(MailBody, LongestLineAndFailedSink) {
    EXPECT_EQ(MailLongestLine("ab\r\ncde\rf\n\nxy"), 3u);
    EXPECT_EQ(MailLongestLine(""), 0u);
    CMailLineMeter meter;
    meter.Add("ab");
    meter.Add("cd\r");
    meter.Add("\nxyz");
    EXPECT_EQ(meter.Longest(), 4u);

    CMailTextWriter writer(Refuse, nullptr);
    writer.Text("anything");
    EXPECT_FALSE(writer.Finish());
}
