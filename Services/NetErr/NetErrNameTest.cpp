#include "Services/NetErr/NetErrName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Name(int32_t code) {
    return NetErrGetName(code);
}

}  // namespace

TEST(NetErrName, Lookup) {
    struct Case {
        int32_t code;
        const wchar* name;
    } cases[] = {
        {-1, u"Pending"},
        {NET_SUCCESS, u"Success"},
        {1, u"ErrCanceled"},
        {33, u"NetErrGameFull"},
        {67, u"ErrEmailNotConfimred"},
        {138, u"ErrChatTextValidationFailed"},
        {199, u"ErrAcctNameOpponentplayedUsRecently"},
        {225, u"ErrIpBlockTemporary"},
        {900, u"ErrSqlTimeout"},
        {1005, u"ErrLockPending"},
        {1042, u"ErrNoReadyServers"},
        {3000, u"ErrSqlFault"},
        {3042, u"ErrRoleExists"},
        {3100, u"ErrSessionTimeout"},
        {3102, u"ErrSessionNotFound"},
        {3300, u"ErrNeedSecondToken"},
        {3317, u"ErrBadPhoneNumber"},
        // Below the first row, in the gaps, above the last row.
        {-2, u"ErrUnknown"},
        {INT32_MIN, u"ErrUnknown"},
        {60, u"ErrUnknown"},
        {65, u"ErrUnknown"},
        {226, u"ErrUnknown"},
        {899, u"ErrUnknown"},
        {1043, u"ErrUnknown"},
        {3043, u"ErrUnknown"},
        {3312, u"ErrUnknown"},
        {3318, u"ErrUnknown"},
        {4000, u"ErrUnknown"},
        {INT32_MAX, u"ErrUnknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(c.code), std::u16string(c.name)) << c.code;
    // The table's own text, the same every time.
    EXPECT_EQ(NetErrGetName(42), NetErrGetName(42));
}

TEST(NetErrName, NamesUnderTwoCodes) {
    EXPECT_EQ(Name(23), u"ErrCharNotFound");
    EXPECT_EQ(Name(3037), u"ErrCharNotFound");
    EXPECT_EQ(Name(34), u"ErrTransPending");
    EXPECT_EQ(Name(3006), u"ErrTransPending");
    EXPECT_EQ(Name(14), u"ErrTokenInvalid");
    EXPECT_EQ(Name(3303), u"ErrTokenInvalid");
}

TEST(NetErrName, EveryRowIsFoundInItsGroup) {
    // 258 rows in the groups -1 to 225, 900 to 1042, 3000 to 3042, 3100 to
    // 3102 and 3300 to 3317; a row lost or misplaced by the sort shows here.
    struct Group {
        int32_t first;
        int32_t last;
        uint32_t rows;
    } groups[] = {{-1, 225, 169}, {900, 1042, 26}, {3000, 3042, 43}, {3100, 3102, 3}, {3300, 3317, 17}};
    uint32_t total = 0;
    for (const Group& g : groups) {
        uint32_t named = 0;
        for (int32_t code = g.first; code <= g.last; ++code)
            named += Name(code) != u"ErrUnknown";
        EXPECT_EQ(named, g.rows) << g.first;
        EXPECT_NE(Name(g.first), u"ErrUnknown");
        EXPECT_NE(Name(g.last), u"ErrUnknown");
        total += named;
    }
    EXPECT_EQ(total, 258u);
    uint32_t outside = 0;
    for (int32_t code = -100; code <= 5000; ++code) {
        const bool inGroup = (code >= -1 && code <= 225) || (code >= 900 && code <= 1042) ||
                             (code >= 3000 && code <= 3042) || (code >= 3100 && code <= 3102) ||
                             (code >= 3300 && code <= 3317);
        outside += !inGroup && Name(code) != u"ErrUnknown";
    }
    EXPECT_EQ(outside, 0u);
}

TEST(NetErrName, SortingAgainChangesNothing) {
    NetErrSortNames();
    NetErrSortNames();
    EXPECT_EQ(Name(-1), u"Pending");
    EXPECT_EQ(Name(3317), u"ErrBadPhoneNumber");
    EXPECT_EQ(Name(65), u"ErrUnknown");
}
