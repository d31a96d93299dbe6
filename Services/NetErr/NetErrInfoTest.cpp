#include "Services/NetErr/NetErrInfo.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Xml/RapidXml.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace RapidXml;

namespace {

TEST(NetErrInfoTest, InitAndCompactForm) {
    NetErrInfo info;
    std::memset(&info, 0xAB, sizeof(info));
    NetErrInfoInit(&info, 0);
    EXPECT_EQ(info.code, 0u);
    EXPECT_EQ(info.server, 0u);
    EXPECT_EQ(info.module, 0u);
    EXPECT_EQ(info.line, 0u);
    EXPECT_EQ(info.text, nullptr);

    info = {0x12345u, 0xFFFF0001u, 9001u, 0x10000u, "kept out"};
    NetErrInfoCompact compact;
    NetErrInfoToCompact(&info, &compact);
    uint8_t bytes[8];
    std::memcpy(bytes, &compact, sizeof(bytes));
    const uint8_t expected[8] = {0x45, 0x23, 0x01, 0x00, 0x29, 0x23, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);

    NetErrInfoFromCompact(&info, compact);
    EXPECT_EQ(info.code, 0x2345u);
    EXPECT_EQ(info.server, 1u);
    EXPECT_EQ(info.module, 9001u);
    EXPECT_EQ(info.line, 0u);
    EXPECT_EQ(info.text, nullptr);
}

class NetErrInfoXmlTest : public testing::Test {
protected:
    // The text the builder wrote for the record, parsed again.
    IXElem* WriteAndParse(const NetErrInfo& info) {
        TFArray<uint8_t> out;
        CXArrayBuilder builder(&out);
        NetErrInfoWriteXml(&builder, &info);
        m_text.assign(out.begin(), out.end());
        m_text.push_back(0);
        return m_parser.Parse(m_text.data());
    }

    static std::vector<std::string> AttributeNames(const IXElem* elem) {
        std::vector<std::string> names;
        for (const IXAttr* attr = elem->GetFirstAttr(); attr; attr = attr->GetNextAttr())
            names.emplace_back(attr->GetName(), attr->GetNameLength());
        return names;
    }

    CXParser m_parser{4096, 4096};
    std::vector<char> m_text;
};

TEST_F(NetErrInfoXmlTest, OnlyNonZeroFieldsAreWritten) {
    NetErrInfo info;
    NetErrInfoInit(&info, 5);
    IXElem* elem = WriteAndParse(info);
    ASSERT_TRUE(elem);
    EXPECT_EQ(std::string(elem->GetName()), "Error");
    EXPECT_EQ(AttributeNames(elem), std::vector<std::string>{"code"});
    EXPECT_STREQ(elem->GetAttr("code"), "5");
}

TEST_F(NetErrInfoXmlTest, RecordsSurviveWriteAndRead) {
    const NetErrInfo info = {4000000000u, 3, 9005, 77, "bad <reply> & \"more\""};
    IXElem* elem = WriteAndParse(info);
    ASSERT_TRUE(elem);
    EXPECT_EQ(AttributeNames(elem), (std::vector<std::string>{"code", "server", "module", "line", "text"}));
    NetErrInfo read;
    ASSERT_EQ(NetErrInfoReadXml(&read, elem, 0), 1);
    EXPECT_EQ(read.code, info.code);
    EXPECT_EQ(read.server, info.server);
    EXPECT_EQ(read.module, info.module);
    EXPECT_EQ(read.line, info.line);
    ASSERT_TRUE(read.text);
    EXPECT_STREQ(read.text, info.text);
}

TEST_F(NetErrInfoXmlTest, ReadingFindsTheChildOrZeroesTheRecord) {
    char text[] = "<Reply><Other code='1'/><Error code='48' line='12'/></Reply>";
    IXElem* reply = m_parser.Parse(text);
    ASSERT_TRUE(reply);
    NetErrInfo info = {1, 2, 3, 4, "stale"};
    ASSERT_EQ(NetErrInfoReadXml(&info, reply, 1), 1);
    EXPECT_EQ(info.code, 48u);
    EXPECT_EQ(info.server, 0u);
    EXPECT_EQ(info.module, 0u);
    EXPECT_EQ(info.line, 12u);
    EXPECT_EQ(info.text, nullptr);

    info = {1, 2, 3, 4, "stale"};
    EXPECT_EQ(NetErrInfoReadXml(&info, reply->GetFirstChild("Other"), 1), 0);
    EXPECT_EQ(info.code, 0u);
    EXPECT_EQ(info.server, 0u);
    EXPECT_EQ(info.module, 0u);
    EXPECT_EQ(info.line, 0u);
    EXPECT_EQ(info.text, nullptr);
    EXPECT_EQ(NetErrInfoReadXml(&info, nullptr, 0), 0);
}

//============================================================================
// Rate-limited log
//============================================================================

uint32_t s_now;

uint32_t TestClock() {
    return s_now;
}

class NetErrInfoLogTest : public testing::Test {
protected:
    void SetUp() override {
        // Far from any earlier line of this process.
        s_now = 0x40000000u;
        TimeSetTestClock(TestClock);
    }
    void TearDown() override { TimeSetTestClock(nullptr); }

    TestSupport::CLogLines m_log;
};

TEST_F(NetErrInfoLogTest, OneLinePerMinuteAndNoRepeatAmongTheLastFour) {
    const NetErrInfo first = {7, 1, 9001, 120, "connection lost"};
    const NetErrInfo second = {4, 1, 9001, 300, "bad data"};

    NetErrInfoLog(LOG_ERROR, &first, nullptr);
    ASSERT_EQ(m_log.Lines(), std::vector<std::string>{"2:7 (1:9001:120): connection lost"});

    s_now += 1000;
    NetErrInfoLog(LOG_ERROR, &second, nullptr);  // within the minute
    EXPECT_EQ(m_log.Size(), 1u);

    s_now += NET_ERR_LOG_INTERVAL_MS;
    NetErrInfoLog(LOG_ERROR, &first, nullptr);   // still among the last four
    NetErrInfoLog(LOG_ERROR, &second, nullptr);  // and so is this one
    EXPECT_EQ(m_log.Size(), 1u);

    // The same record with another message is another error.
    NetErrInfoLog(LOG_DEBUG, &first, "retry %d of %s", 3, "login");
    ASSERT_EQ(m_log.Size(), 2u);
    EXPECT_EQ(m_log.Lines()[1], "0:7 (1:9001:120): retry 3 of login");

    // Four newer errors push the first one out of the ring.
    for (uint32_t line = 1; line <= 3; ++line) {
        const NetErrInfo other = {7, 1, 9001, 120 + line, "connection lost"};
        NetErrInfoLog(LOG_ERROR, &other, nullptr);
    }
    EXPECT_EQ(m_log.Size(), 2u);
    s_now += NET_ERR_LOG_INTERVAL_MS;
    NetErrInfoLog(LOG_ERROR, &first, nullptr);
    ASSERT_EQ(m_log.Size(), 3u);
    EXPECT_EQ(m_log.Lines()[2], m_log.Lines()[0]);

    // The minute is counted across the wrap of the millisecond clock.
    const NetErrInfo third = {11, 0, 0, 0, nullptr};
    s_now = 0xFFFFFFF0u;
    NetErrInfoLog(LOG_ERROR, &third, nullptr);
    ASSERT_EQ(m_log.Size(), 4u);
    EXPECT_EQ(m_log.Lines()[3], "2:11 (0:0:0): ");
    s_now = NET_ERR_LOG_INTERVAL_MS - 0x20u;
    const NetErrInfo fourth = {12, 0, 0, 0, nullptr};
    NetErrInfoLog(LOG_ERROR, &fourth, nullptr);
    EXPECT_EQ(m_log.Size(), 4u);
}

// A caller that arrives while another is inside (here: from the log
// callback, inside the guarded part) returns without logging or recording.
bool s_reenter;
void ReenteringLog(int, const wchar*) {
    if (!s_reenter)
        return;
    s_reenter = false;
    const NetErrInfo inner = {21, 0, 0, 0, "inner"};
    NetErrInfoLog(LOG_ERROR, &inner, nullptr);
}

TEST_F(NetErrInfoLogTest, CallersInsideAnotherCallSkipLogging) {
    s_now += 10 * NET_ERR_LOG_INTERVAL_MS;
    LogAddCallback(ReenteringLog);
    s_reenter = true;
    const NetErrInfo outer = {20, 0, 0, 0, "outer"};
    NetErrInfoLog(LOG_ERROR, &outer, nullptr);
    LogRemoveCallback(ReenteringLog);
    EXPECT_FALSE(s_reenter);
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:20 (0:0:0): outer"});

    // The inner error was not remembered, so it logs once the minute is over.
    s_now += NET_ERR_LOG_INTERVAL_MS;
    const NetErrInfo inner = {21, 0, 0, 0, "inner"};
    NetErrInfoLog(LOG_ERROR, &inner, nullptr);
    ASSERT_EQ(m_log.Size(), 2u);
    EXPECT_EQ(m_log.Lines()[1], "2:21 (0:0:0): inner");
}

}  // namespace
