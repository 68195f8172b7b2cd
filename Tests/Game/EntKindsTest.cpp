// The entity kinds' names: every code of the table by name in any case, and names and codes
// outside it.
#include "Game/Ent/EntKinds.h"

#include <gtest/gtest.h>

#include <string>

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
