#pragma once
// Checks of token tables against the rows they were built from.

#include "Core/Basics/Str.h"
#include "Services/TokenTable/TokenTable.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace TestSupport {

// Every row is found by its keyword and by its value; where rows share a
// keyword or a value the first one wins.
template <typename C, size_t N>
void ExpectRows(const TTokenTable<C>* table, const TTokenPair<C> (&rows)[N], size_t expectedRows) {
    EXPECT_EQ(expectedRows, N);
    for (size_t i = 0; i < N; ++i) {
        size_t byKey = 0;
        while (StrCmpI(rows[byKey].string, rows[i].string))
            ++byKey;
        size_t byValue = 0;
        while (rows[byValue].value != rows[i].value)
            ++byValue;
        uint32_t value = 0;
        EXPECT_TRUE(TokenTableFind(table, rows[i].string, &value)) << i;
        EXPECT_EQ(rows[byKey].value, value) << i;
        const C* key = nullptr;
        EXPECT_TRUE(TokenTableFindName(table, rows[i].value, &key)) << i;
        EXPECT_EQ(rows[byValue].string, key) << i;
    }
}

}  // namespace TestSupport
