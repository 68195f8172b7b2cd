// The entity kinds' names: every code of the table by name in any case, and names and codes
// outside it; the ordinal text of unit numbers.
#include "Game/Ent/EntKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(EntKinds, NamesAndCodesRoundTripInAnyCase)
{
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
    {
        std::string lower = EntKindName(kind);
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_EQ(EntKindFromName(EntKindName(kind)), kind);
        EXPECT_EQ(EntKindFromName(lower.c_str()), kind) << lower;
    }
    EXPECT_STREQ(EntKindName(ENT_MINEFIELD), "MINEFIELD");
    EXPECT_EQ(EntKindName(21), nullptr);
    EXPECT_EQ(EntKindName(-1), nullptr);
    EXPECT_EQ(EntKindFromName("FORTRESS"), -1);
    EXPECT_EQ(EntKindFromName(nullptr), -1);
    EXPECT_TRUE(IsUnitKind(ENT_BATTALION));
    EXPECT_FALSE(IsUnitKind(ENT_GROUP));
}

// The teens of every hundred take "th"; the last digit chooses the suffix of the others.
TEST(EntKinds, OrdinalTextFollowsEnglishUsage)
{
    const std::pair<int32_t, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},       {11, "11th"},   {12, "12th"},
        {13, "13th"},   {14, "14th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"},   {101, "101st"},
        {102, "102nd"}, {103, "103rd"}, {104, "104th"}, {111, "111th"},   {112, "112th"}, {113, "113th"},
        {121, "121st"}, {0, "0th"},     {110, "110th"}, {1011, "1011th"}, {-1, "-1st"},   {-12, "-12th"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(OrdinalText(number), text) << number;
}
