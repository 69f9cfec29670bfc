/*
 * Checks that a picture's identity rests on its two numbers alone: 0xFFFFFFFF in either one makes
 * it invalid, zero is valid, and the path plays no part in comparison.
 */
#include "ID.h"

#include <gtest/gtest.h>

TEST(ID, InitMarksInvalidAndEitherNumberAloneInvalidates) {
    TID id{3, 4, QStringLiteral("a.jpg")};
    EXPECT_TRUE(IsValidID(id));
    InitID(id);
    EXPECT_FALSE(IsValidID(id));
    EXPECT_EQ(id.ID, 0xFFFFFFFFu);
    EXPECT_EQ(id.group, 0xFFFFFFFFu);
    EXPECT_TRUE(id.Path.isEmpty());

    EXPECT_FALSE(IsValidID(TID{0xFFFFFFFFu, 0, {}}));
    EXPECT_FALSE(IsValidID(TID{0, 0xFFFFFFFFu, {}}));
    EXPECT_TRUE(IsValidID(TID{0, 0, {}}));
}

TEST(ID, SamePictureWhenNumbersMatchWhateverThePath) {
    EXPECT_EQ((TID{1, 2, QStringLiteral("x")}), (TID{1, 2, QStringLiteral("y")}));
    EXPECT_FALSE((TID{1, 2, {}}) == (TID{1, 3, {}}));
    EXPECT_FALSE((TID{1, 2, {}}) == (TID{2, 2, {}}));
}
