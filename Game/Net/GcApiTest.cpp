/*
 * Tests the configuration data store through the API's test seams, without a server. Data are
 * delivered as the login would deliver them, RecordSend collects what would be sent, and the test
 * itself completes the pending request. A second test expects an oversized save to stop at an
 * assert.
 */
#include "Game/Net/GcApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::vector<uint8_t>> s_sent;

void RecordSend(uint32_t bytes, const void* data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    s_sent.emplace_back(p, p + bytes);
}

std::vector<uint8_t> Held() {
    TFArray<uint8_t> data;
    GcApiGetConfigData(&data);
    return std::vector<uint8_t>(data.Ptr(), data.Ptr() + data.Count());
}

}  // namespace

TEST(GcApiConfigDataTest, SendsOnlyChangesAndRefusesWhilePending) {
    const uint8_t login[] = {1, 2, 3};
    GcApiReceiveConfigData(sizeof(login), login);
    GcApiSetConfigDataSendHook(RecordSend);
    s_sent.clear();

    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), Held());
    EXPECT_EQ(1, GcApiSetConfigData(sizeof(login), login));  // equal: nothing sent
    EXPECT_TRUE(s_sent.empty());

    const uint8_t changed[] = {4, 5};
    EXPECT_EQ(1, GcApiSetConfigData(sizeof(changed), changed));
    ASSERT_EQ(1u, s_sent.size());
    EXPECT_EQ((std::vector<uint8_t>{4, 5}), s_sent[0]);
    // Pending: even equal data is refused.
    EXPECT_EQ(0, GcApiSetConfigData(sizeof(changed), changed));
    EXPECT_EQ(0, GcApiSetConfigData(sizeof(login), login));
    // Ends the pending store with result 0. Equal data is then accepted again, without a second
    // send.
    GcApiConfigDataRequestDone(0);
    EXPECT_EQ((std::vector<uint8_t>{4, 5}), Held());
    EXPECT_EQ(1, GcApiSetConfigData(sizeof(changed), changed));
    EXPECT_EQ(1u, s_sent.size());

    // Oversized data from the server is not taken.
    std::vector<uint8_t> big(GC_CONFIG_DATA_BYTES + 1, 7);
    GcApiReceiveConfigData(static_cast<uint32_t>(big.size()), big.data());
    // The delivery was 1025 bytes, one over the limit. The earlier {4, 5} is not kept either.
    EXPECT_TRUE(Held().empty());
    // The hook outlives the test unless it is taken out.
    GcApiSetConfigDataSendHook(nullptr);
}

TEST(GcApiConfigDataDeathTest, OversizedSaveAsserts) {
    std::vector<uint8_t> big(GC_CONFIG_DATA_BYTES + 1, 7);
    // Matches the assert's text, so renaming that member breaks this test.
    EXPECT_DEATH(GcApiSetConfigData(static_cast<uint32_t>(big.size()), big.data()),
                 "bytes <= sizeof\\(trans->m_configData\\)");
}
