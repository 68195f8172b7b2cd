// Map labels laid out around their marks: the first label keeps its place under its mark, a label
// that would cover a label taken before it or any mark moves over, right or left of its own mark,
// and one with no free place is left out; labels of marks far apart all stay under them.
#include "Modes/LabelLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A 20 x 20 icon centred on (x, y) with a 40 x 12 label.
TMapLabel At(int32_t x, int32_t y)
{
    return {{x - 10, y - 10, 20, 20}, 40, 12};
}

constexpr int32_t kUnder = 12;

TEST(LabelLayout, ThePlacesRunUnderOverRightAndLeftOfTheMark)
{
    const std::vector<TScreenRect> places = LabelPlaces(At(100, 100), kUnder);
    const std::vector<TScreenRect> expected = {{80, 112, 40, 12},
                                               {80, 100 - 10 - kLabelGap - 12, 40, 12},
                                               {110 + kLabelGap, 94, 40, 12},
                                               {90 - kLabelGap - 40, 94, 40, 12}};
    EXPECT_EQ(places, expected);
}

TEST(LabelLayout, RectanglesOverlapOnlyWhenTheyShareAPixel)
{
    const TScreenRect a{0, 0, 10, 10};
    const struct
    {
        TScreenRect b;
        bool overlap;
    } cases[] = {
        {{9, 9, 5, 5}, true},   {{10, 0, 5, 5}, false}, {{0, 10, 5, 5}, false},
        {{-5, -5, 6, 6}, true}, {{2, 2, 0, 5}, false},  {{-20, 3, 100, 2}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectsOverlap(a, c.b), c.overlap) << c.b.x << " " << c.b.y << " " << c.b.w << " " << c.b.h;
}

TEST(LabelLayout, StackedMarksSpreadTheirLabelsAndDropThoseWithoutRoom)
{
    // Five icons on one spot: four places around it, so the fifth label is left out.
    const std::vector<TMapLabel> labels(5, At(200, 200));
    const std::vector<TScreenRect> places = LayOutLabels(labels, kUnder);
    ASSERT_EQ(places.size(), 5u);
    const std::vector<TScreenRect> around = LabelPlaces(labels[0], kUnder);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(places[i], around[i]) << "label " << i;
    EXPECT_EQ(places[4].w, 0);
    EXPECT_EQ(places[4].h, 0);
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(RectsOverlap(places[i], places[j])) << i << " and " << j;
}

TEST(LabelLayout, ALabelMovesOnlyAsFarAsItsNeighboursAsk)
{
    // The second icon 40 pixels under the first: both labels hang under their icons. The third
    // icon beside the first finds its under place taken by the first's label and goes over its
    // icon.
    const std::vector<TMapLabel> labels = {At(100, 100), At(100, 140), At(120, 100)};
    const std::vector<TScreenRect> places = LayOutLabels(labels, kUnder);
    EXPECT_EQ(places[0], LabelPlaces(labels[0], kUnder)[0]);
    EXPECT_EQ(places[1], LabelPlaces(labels[1], kUnder)[0]);
    EXPECT_EQ(places[2], LabelPlaces(labels[2], kUnder)[1]);
}

TEST(LabelLayout, ALabelKeepsOffTheOtherIcons)
{
    // The second icon stands where the first's label would hang: that label goes over its icon.
    const std::vector<TMapLabel> labels = {At(100, 100), At(100, 120)};
    const std::vector<TScreenRect> places = LayOutLabels(labels, kUnder);
    EXPECT_EQ(places[0], LabelPlaces(labels[0], kUnder)[1]);
    EXPECT_EQ(places[1], LabelPlaces(labels[1], kUnder)[0]);
    for (const TScreenRect& place : places)
        for (const TMapLabel& label : labels)
            EXPECT_FALSE(RectsOverlap(place, label.mark));
}

TEST(LabelLayout, MarksFarApartKeepTheirLabelsUnderThem)
{
    const std::vector<TMapLabel> labels = {At(50, 50), At(300, 50), At(50, 300)};
    const std::vector<TScreenRect> places = LayOutLabels(labels, kUnder);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(places[i], LabelPlaces(labels[i], kUnder)[0]) << i;
}
} // namespace
