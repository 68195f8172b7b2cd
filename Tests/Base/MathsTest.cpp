/*
 * Compares matrix, vector, colour and plane geometry helpers with results worked out by hand. A
 * typical test fills a local table of named cases, calls the helper for each row and hands the
 * row's name to the failure message, so a new case is a new row. ExpectVec3 and ExpectMatrix
 * compare component by component within kTol, while EXPECT_EQ is kept for values that must come
 * out exactly. Helpers that write to an out parameter are wrapped in lambdas called on the spot,
 * so that their result can sit in a table row.
 */
#include "Base/Maths.h"

#include "Base/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
// An absolute tolerance: it absorbs the tiny remainder that the cosine of a float quarter turn
// leaves in place of 0. From 128 upwards neighbouring floats are about 1.5e-5 apart, so there a
// result has to match exactly.
constexpr float kTol = 1e-5f;
const float kHalfRoot2 = std::sqrt(0.5f);

void ExpectVec3(const TVec3& got, const TVec3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.z, want.z, kTol) << what;
}

// Goes through BuildTransformFromAngles with the x and y angles at zero, so a fault in that
// function also shows up in the tests that use this helper for their expected values.
TMatrix4 RotZ(float a, TVec3 position = {})
{
    TMatrix4 m;
    BuildTransformFromAngles({0, 0, a}, position, m);
    return m;
}

void ExpectMatrix(const TMatrix4& got, const TMatrix4& want, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], kTol) << what << " element " << i;
}

TEST(Matrix, IdentityOnEitherSideReturnsTheOther)
{
    const TMatrix4& identity = InitIdentityMatrix();
    TMatrix4 m;
    // Three unequal angles and a position leave no symmetry in the matrix, so a product that
    // transposed it or dropped a row would be noticed.
    BuildTransformFromAngles({0.3f, -1.1f, 2.0f}, {5, 6, 7}, m);
    TMatrix4 left, right;
    MultiplyMatrix(identity, m, left);
    MultiplyMatrix(m, identity, right);
    ExpectMatrix(left, m, "I x M");
    ExpectMatrix(right, m, "M x I");
}

TEST(Matrix, ProductAppliesTheLeftMatrixFirst)
{
    // With row vectors the left factor acts first: (1,0,0) turns to (0,1,0) and then moves to
    // (10,1,0). The other order would move it to (11,0,0) and turn that to (0,11,0).
    TMatrix4 turn = RotZ(kPi / 2), move;
    SetIdentityMatrix(move);
    move.At(3, 0) = 10;
    TMatrix4 turnThenMove;
    MultiplyMatrix(turn, move, turnThenMove);
    ExpectVec3(TransformPoint({1, 0, 0}, turnThenMove), {10, 1, 0}, "rotate, then translate");
}

// Points are row vectors and z is up; the y angle is applied negated.
// Each elementary rotation turns one axis towards the next; translation moves points, not directions.
TEST(Matrix, ElementaryMatricesAgainstHandComputedPoints)
{
    struct TCase
    {
        const char* name;
        TMatrix4 m;
        // One input goes through both TransformPoint and TransformNormal; the two expected results
        // part company in the translation row alone.
        TVec3 point, expectedPoint, expectedDirection;
    } cases[] = {
        {"ZQuarterTurnsXToY", RotationMatrixZ(kPi / 2), {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"XQuarterTurnsYToZ", RotationMatrixX(kPi / 2), {0, 1, 0}, {0, 0, 1}, {0, 0, 1}},
        {"YQuarterTurnsZToX", RotationMatrixY(kPi / 2), {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
        {"TranslationMovesPointsOnly", TranslationMatrix(10, -2, 3), {1, 2, 3}, {11, 0, 6}, {1, 2, 3}},
    };
    for (const TCase& c : cases)
    {
        ExpectVec3(TransformPoint(c.point, c.m), c.expectedPoint, c.name);
        ExpectVec3(TransformNormal(c.point, c.m), c.expectedDirection, c.name);
        EXPECT_EQ(c.m.At(3, 3), 1.0f) << c.name;
    }
}

// For p' = p * R + t the inverse is the transposed R with -t * transposed R in row 3. This holds
// for rotations and moves; a scaled matrix would not be undone by transposing.
TEST(Matrix, TransposedRotationIsTheInverseOfARotationWithTranslation)
{
    struct TCase
    {
        const char* name;
        TMatrix4 m;
    } cases[] = {
        {"identity", kIdentityMatrix},
        {"translation only", TranslationMatrix(-40, 7, 1e4f)},
        {"angles and position",
         []
         {
             TMatrix4 m;
             BuildTransformFromAngles({0.3f, -1.1f, 2.0f}, {5, 6, 7}, m);
             return m;
         }()},
        {"axis rotation then a move",
         MultiplyMatrix(MatrixRotationAxis({1, 2, 3}, 2.5f), TranslationMatrix(10, -20, 30))},
    };
    for (const TCase& c : cases)
    {
        const TMatrix4 inverse = TransposeRotation(c.m);
        // Both orders are checked, because a wrongly turned translation row would leave an offset
        // in the product.
        ExpectMatrix(MultiplyMatrix(c.m, inverse), kIdentityMatrix, c.name);
        ExpectMatrix(MultiplyMatrix(inverse, c.m), kIdentityMatrix, c.name);
        ExpectVec3(Vec3TransformCoord(Vec3TransformCoord({1, 2, 3}, c.m), inverse), {1, 2, 3}, c.name);
        EXPECT_EQ(inverse.At(0, 3), 0.0f) << c.name;
        EXPECT_EQ(inverse.At(3, 3), 1.0f) << c.name;
    }
}

// Rodrigues' rotation for row vectors: a positive angle turns counter-clockwise seen from the
// axis' tip, and the axis is normalised first.
TEST(Matrix, AxisRotationAgainstHandComputedPoints)
{
    struct TCase
    {
        const char* name;
        TVec3 axis;
        float angle;
        TVec3 point, expected;
    } cases[] = {
        {"z turns x to y", {0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
        {"long z axis", {0, 0, 7}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
        {"x turns y to z", {1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
        {"negative angle", {0, 0, 1}, -kPi / 2, {1, 0, 0}, {0, -1, 0}},
        {"point on the axis stays", {1, 1, 1}, 1.3f, {2, 2, 2}, {2, 2, 2}},
        {"third of a turn about the diagonal", {1, 1, 1}, 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
    };
    for (const TCase& c : cases)
    {
        const TMatrix4 m = MatrixRotationAxis(c.axis, c.angle);
        ExpectVec3(Vec3TransformCoord(c.point, m), c.expected, c.name);
        // The matrix has no translation, so the point and the direction transforms must agree.
        ExpectVec3(Vec3TransformNormal(c.point, m), c.expected, c.name);
        EXPECT_EQ(m.At(3, 3), 1.0f) << c.name;
    }
}

TEST(Matrix, TransformFromAnglesAgainstHandComputedPoints)
{
    struct TCase
    {
        const char* name;
        TVec3 angles, position, point, expected;
    } cases[] = {
        {"ZQuarterTurnsXToY", {0, 0, kPi / 2}, {}, {1, 0, 0}, {0, 1, 0}},
        {"XQuarterTurnsYToZ", {kPi / 2, 0, 0}, {}, {0, 1, 0}, {0, 0, 1}},
        {"YAngleIsNegated", {0, kPi / 2, 0}, {}, {1, 0, 0}, {0, 0, 1}},
        {"XThenZ", {kPi / 2, 0, kPi / 2}, {}, {0, 1, 0}, {0, 0, 1}},
        {"XThenZOnX", {kPi / 2, 0, kPi / 2}, {}, {1, 0, 0}, {0, 1, 0}},
        {"PositionInRow3", {0, 0, kPi}, {100, 200, 5}, {1, 2, 3}, {99, 198, 8}},
    };
    for (const TCase& c : cases)
    {
        TMatrix4 m;
        BuildTransformFromAngles(c.angles, c.position, m);
        ExpectVec3(TransformPoint(c.point, m), c.expected, c.name);
        EXPECT_EQ(m.At(3, 3), 1.0f) << c.name;
    }
}

TEST(Matrix, SlerpOfTransformsAgainstHandComputedValues)
{
    const TMatrix4 identity = RotZ(0), quarter = RotZ(kPi / 2, {10, 20, 30});
    struct TCase
    {
        const char* name;
        TMatrix4 got, expected;
    } cases[] = {
        {"HalfwayIsAnEighthTurn",
         [&]
         {
             TMatrix4 out;
             // The weight counts from the first transform to the second. At 0.5 the quarter turn
             // halves to an eighth and the position (10,20,30) to (5,10,15).
             LerpTransform(out, 0.5f, identity, quarter);
             return out;
         }(),
         RotZ(kPi / 4, {5, 10, 15})},
        {"EndsAreExact",
         [&]
         {
             TMatrix4 out;
             LerpTransform(out, 1.0f, identity, quarter);
             return out;
         }(),
         quarter},
        {"ThreeWay",
         [&]
         {
             TMatrix4 out;
             // The expected values follow from chaining: halfway from the base to the first pose
             // is an eighth turn at (4,0,0), and halfway from there to the second is a sixteenth
             // turn at (2,4,0). Blending the two poses first would give (2,2,0).
             LerpTransform3(out, RotZ(0), 0.5f, 0.5f, RotZ(kPi / 2, {8, 0, 0}), RotZ(0, {0, 8, 0}));
             return out;
         }(),
         RotZ(kPi / 8, {2, 4, 0})},
        {"FourWayOpposedQuarterTurnsMeetAtIdentity",
         [&]
         {
             TMatrix4 out;
             // Weights of 1 take each pair wholly to its second pose, and 0.5 mixes those two. The
             // poses lie a half turn apart, where both arcs are equally long; the expected one
             // passes through the identity.
             LerpTransform4(out, RotZ(0), RotZ(kPi / 2, {4, 0, 0}), 1.0f, 1.0f, 0.5f, RotZ(0),
                            RotZ(-kPi / 2, {0, 4, 0}));
             return out;
         }(),
         RotZ(0, {2, 2, 0})},
        {"ShorterArcAcrossTheHalfTurn",
         [&]
         {
             TMatrix4 out;
             // The angles are 162 and -162 degrees. Averaging the numbers would give 0, but the
             // shorter arc is the 36 degrees across the half turn, with 180 in its middle.
             LerpTransform(out, 0.5f, RotZ(kPi * 0.9f), RotZ(-kPi * 0.9f));
             return out;
         }(),
         RotZ(kPi)},
    };
    for (const TCase& c : cases)
        ExpectMatrix(c.got, c.expected, c.name);
}

TEST(Matrix, RotationFromQuaternionKeepsRow3)
{
    TMatrix4 m = RotZ(0.7f, {1, 2, 3});
    m.At(3, 3) = 1.0f;
    // The quaternion is given as x, y, z, w and holds the sine and cosine of half the angle, so
    // kPi / 4 here means a quarter turn. The earlier 0.7 turn must vanish while the position
    // (1,2,3) survives.
    SetMatrixRotationFromQuaternion({0, 0, std::sin(kPi / 4), std::cos(kPi / 4)}, m);
    ExpectMatrix(m, RotZ(kPi / 2, {1, 2, 3}), "quarter turn about z");
}

TEST(Vectors, NormaliseScalesInPlaceAndCopies)
{
    TVec3 v{3, 0, 4}, out;
    // The input is itself scaled, here by 1/5, and the result is also written to the second
    // argument; a caller that needs the old vector has to keep a copy.
    Vec3Normalize(v, out);
    ExpectVec3(v, {0.6f, 0, 0.8f}, "in place");
    ExpectVec3(out, {0.6f, 0, 0.8f}, "copy");
    TVec3 zero{}, z;
    Vec3Normalize(zero, z);
    // A non-zero vector is a precondition here. Vec3Normalized, by contrast, returns zero for
    // zero, and Vec3NormalizedOr returns a fallback.
    EXPECT_FALSE(std::isfinite(z.x)) << "callers never pass a zero vector";
    TVec3 about{1, 0, 0};
    TransformVec3(kPi / 2, {0, 0, 5}, about);
    ExpectVec3(about, {0, 1, 0}, "axis is normalised before rotating");
}

TEST(Vectors, ValueHelpersAgainstHandComputedResults)
{
    const TVec3 a{1, 2, 3}, b{-4, 5, 0.5f};
    struct TCase
    {
        const char* name;
        TVec3 got, expected;
    } cases[] = {
        {"add", Vec3Add(a, b), {-3, 7, 3.5f}},
        {"sub", Vec3Sub(a, b), {5, -3, 2.5f}},
        {"scale", Vec3Scale(a, -2), {-2, -4, -6}},
        {"add scaled", Vec3AddScaled(a, b, 2), {-7, 12, 4}},
        {"cross x, y", Vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}},
        {"cross y, x", Vec3Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1}},
        {"cross", Vec3Cross(a, b), {2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4}},
    };
    for (const TCase& c : cases)
        ExpectVec3(c.got, c.expected, c.name);
    EXPECT_FLOAT_EQ(Vec3Dot(a, b), -4 + 10 + 1.5f);

    TVec3 v{1, 2, 3};
    // The vector is changed and its new value also returned, so the two are compared with each
    // other afterwards.
    const TVec3 copy = Vec3AddInPlace(v, 0.5f, -2, 10);
    ExpectVec3(v, {1.5f, 0, 13}, "added in place");
    ExpectVec3(copy, v, "and copied out");
}

TEST(Vectors, GroundDistanceIgnoresHeightAndAgreesInTwoAndThreeDimensions)
{
    // A 3-4-5 triangle, the same points lifted to different heights, and the far corners of a
    // map with the "no point" value, whose square still fits a float.
    EXPECT_FLOAT_EQ(Distance2D(TVec3{1, 2, 0}, TVec3{4, 6, 900}), 5.0f);
    // The points are swapped and one lies below zero, so neither the order nor the sign of the
    // height may matter.
    EXPECT_FLOAT_EQ(DistanceSq2D(TVec3{4, 6, -30}, TVec3{1, 2, 0}), 25.0f);
    EXPECT_FLOAT_EQ(Distance2D(TVec2{1, 2}, TVec2{4, 6}), 5.0f);
    EXPECT_FLOAT_EQ(Distance2D(TVec2{-1.0e9f, 0}, TVec2{1.0e9f, 0}), 2.0e9f);
    // Both forms give the same bits for the same ground points, so that code may use either.
    const TVec3 a{123456.7f, -98765.4f, 12}, b{-3.25f, 77777.7f, 0};
    EXPECT_EQ(Distance2D(a, b), Distance2D(TVec2{a.x, a.y}, TVec2{b.x, b.y}));
}

TEST(Vectors, DiffersFromTheEpsilonOnInAnyCoordinate)
{
    // The small steps are taken in z because the stored value there is 0 and the difference is
    // exact. Near 100 neighbouring floats are about 7.6e-6 apart, so a step of 1e-5 could not be
    // hit.
    const TVec3 stored{100, -5, 0};
    struct TCase
    {
        const char* name;
        TVec3 p;
        bool differs;
    } cases[] = {
        {"the same point", {100, -5, 0}, false},
        {"half the epsilon", {100, -5, 0.5e-5f}, false},
        {"just under it, downwards", {100, -5, -0.9e-5f}, false},
        {"the epsilon itself", {100, -5, 1e-5f}, true},
        {"the epsilon downwards", {100, -5, -1e-5f}, true},
        {"another x", {101, -5, 0}, true},
        {"another y", {100, -4.9f, 0}, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Vec3Differs(c.p, stored), c.differs) << c.name;
}

TEST(Vectors, NormalisedOrFallsBackOnVectorsOfNoLength)
{
    const float nan = std::nanf("");
    const TVec3 fallback{0, 0, -1};
    struct TCase
    {
        const char* name;
        TVec3 v;
        float least;
        TVec3 expected;
    } cases[] = {
        {"scaled to unit length", {3, 0, 4}, 0.0f, {0.6f, 0, 0.8f}},
        {"zero", {0, 0, 0}, 0.0f, fallback},
        {"not a number", {nan, 1, 0}, 0.0f, fallback},
        {"shorter than the least length", {0, 2e-6f, 0}, 1e-5f, fallback},
        {"just longer than it", {0, 2e-5f, 0}, 1e-5f, {0, 1, 0}},
    };
    for (const TCase& c : cases)
        ExpectVec3(Vec3NormalizedOr(c.v, fallback, c.least), c.expected, c.name);

    ExpectVec3(Vec3Normalized({0, -5, 0}), {0, -1, 0}, "unit");
    ExpectVec3(Vec3Normalized({0, 0, 0}), {0, 0, 0}, "zero stays zero");
    const TVec2 unit = Vec2NormalizedOr({-3, 4}, {});
    EXPECT_FLOAT_EQ(unit.x, -0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    const TVec2 none = Vec2NormalizedOr({0, 0}, {1, 0});
    // The fallback comes back untouched, hence the exact comparison.
    EXPECT_EQ(none.x, 1.0f);
    EXPECT_EQ(none.y, 0.0f);
}

// The normal points along (b - a) x (c - a), scaled to unit length, and d is minus its dot product
// with a. For the floor that is (1,0,0) x (0,1,0) = (0,0,1) with d = -5; swapping b and c flips
// all the signs.
TEST(Geometry, PlaneThroughThreePointsFacesByTheirOrder)
{
    struct TCase
    {
        const char* name;
        TVec3 a, b, c;
        TPlane expected;
    } cases[] = {
        {"floor at 5, counter-clockwise from above", {0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {0, 0, 1, -5}},
        {"the same points clockwise", {0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {0, 0, -1, 5}},
        {"wall at x = 3, long edges", {3, 0, 0}, {3, 100, 0}, {3, 0, 100}, {1, 0, 0, -3}},
        {"slope", {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {-kHalfRoot2, 0, kHalfRoot2, 0}},
    };
    for (const TCase& c : cases)
    {
        const TPlane plane = PlaneFromPoints(c.a, c.b, c.c);
        EXPECT_NEAR(plane.a, c.expected.a, kTol) << c.name;
        EXPECT_NEAR(plane.b, c.expected.b, kTol) << c.name;
        EXPECT_NEAR(plane.c, c.expected.c, kTol) << c.name;
        EXPECT_NEAR(plane.d, c.expected.d, kTol) << c.name;
        for (const TVec3& p : {c.a, c.b, c.c})
            EXPECT_NEAR(PlaneDistance(plane, p), 0.0f, 1e-4f) << c.name;
    }
    EXPECT_FLOAT_EQ(PlaneDistance({0, 0, 1, -5}, {7, 8, 12}), 7.0f) << "the distance along a unit normal";
}

// Words spread into red, green, blue, alpha; floats packed from alpha, red, green, blue.
TEST(Colour, FloatsAndWordsConvertByteForByte)
{
    struct TCase
    {
        uint32_t argb;
        float rgba[4];
    } cases[] = {
        {0xFF000000u, {0, 0, 0, 1}},
        {0x00FF0000u, {1, 0, 0, 0}},
        {0x80336699u, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0x80 / 255.0f}},
        {0xFFFFFFFFu, {1, 1, 1, 1}},
    };
    for (const TCase& c : cases)
    {
        float rgba[4];
        ColorToFloat4(c.argb, rgba);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rgba[i], c.rgba[i], 1e-6f) << std::hex << c.argb << " component " << i;
        // The two functions order their floats differently: ColorToFloat4 writes red first,
        // SetFloatColor reads alpha first, so alpha moves from index 3 to 0.
        const float argb[4] = {rgba[3], rgba[0], rgba[1], rgba[2]};
        EXPECT_EQ(SetFloatColor(argb), c.argb) << "packs back with alpha first";
    }
    const float outOfRange[4] = {2.0f, -1.0f, 0.5f, std::nanf("")};
    // Alpha 2.0 is held at 0xFF, red -1.0 at 0, green 0.5 * 255 = 127.5 is cut to 0x7F, and the
    // NaN blue becomes 0.
    EXPECT_EQ(SetFloatColor(outOfRange), 0xFF007F00u) << "held within 0..255, truncated";
}

TEST(Geometry, PointInRectExcludesRightAndBottomEdges)
{
    // Position, then size: the far corner is (15,25). It and the edges through it lie outside, so
    // rectangles laid side by side do not both claim a point on their common edge.
    const TRectF rect{10, 20, 5, 5};
    struct TCase
    {
        TVec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{14.99f, 24.99f}, true}, {{15, 22}, false}, {{12, 25}, false}, {{9.99f, 22}, false}};
    for (const TCase& c : cases)
        EXPECT_EQ(PointInRect(rect, c.p), c.inside) << c.p.x << "," << c.p.y;
    TVec2 corner = RectFarCorner(rect);
    EXPECT_EQ(corner.x, 15);
    EXPECT_EQ(corner.y, 25);
}

TEST(Geometry, PointInConvexPolygons)
{
    const TPolygonI square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    const TPolygonF squareF{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    struct TCase
    {
        TPointI p;
        // Points on an edge or a corner count as inside, unlike the right and bottom edges of
        // PointInRect.
        bool inside;
    } cases[] = {{{5, 5}, true}, {{0, 0}, true}, {{10, 5}, true}, {{11, 5}, false}, {{5, -1}, false}};
    for (const TCase& c : cases)
    {
        EXPECT_EQ(PointInConvexPolygon(square, c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(PointInConvexPolygonF(squareF, {float(c.p.x), float(c.p.y)}), c.inside) << c.p.x << "," << c.p.y;
    }
    const TPolygonI reversed{{{0, 10}, {10, 10}, {10, 0}, {0, 0}}};
    EXPECT_FALSE(PointInConvexPolygon(reversed, {5, 5})) << "the winding decides the inner side";
    // The integer and the float form give opposite answers for a polygon without points, so one
    // cannot replace the other where empty polygons occur.
    EXPECT_TRUE(PointInConvexPolygon(TPolygonI{}, {5, 5}));
    EXPECT_FALSE(PointInConvexPolygonF(TPolygonF{}, {5, 5}));
    // The point (5,1) does lie in the triangle the other corners form. The integer form therefore
    // needs neighbouring points that differ.
    EXPECT_FALSE(PointInConvexPolygon(TPolygonI{{{0, 0}, {0, 0}, {10, 0}, {10, 10}}}, {5, 1}))
        << "a zero-length edge fails the integer test";
}

TEST(Geometry, SegmentCrossings)
{
    struct TCase
    {
        const char* name;
        TSegment2 a, b;
        bool cross;
        TVec2 at;
    } cases[] = {
        {"Crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true, {5, 5}},
        {"TouchingAtAnEnd", {0, 0, 10, 0}, {10, 0, 10, 10}, true, {10, 0}},
        {"Apart", {0, 0, 1, 1}, {5, 0, 6, -1}, false, {}},
        {"ParallelOverlapping", {0, 0, 10, 0}, {5, 0, 15, 0}, false, {}},
        {"Parallel", {0, 0, 10, 0}, {0, 1, 10, 1}, false, {}},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(SegmentsCross2D(c.a, c.b), c.cross) << c.name;
        // The start value matches no expected crossing, so an output that was never written cannot
        // pass; it is read back for crossing pairs alone.
        TVec2 out{-99, -99};
        EXPECT_EQ(IntersectSegments2D({c.a.x0, c.a.y0}, {c.a.x1, c.a.y1}, {c.b.x0, c.b.y0}, {c.b.x1, c.b.y1}, out),
                  c.cross)
            << c.name;
        if (c.cross)
        {
            EXPECT_NEAR(out.x, c.at.x, kTol) << c.name;
            EXPECT_NEAR(out.y, c.at.y, kTol) << c.name;
        }
    }
}

TEST(Geometry, LineMeetsPlane)
{
    TVec3 out;
    // The line is a point and a direction: 10 - 2t = 2 gives t = 4. The direction need not be of
    // unit length, and t may exceed 1.
    ASSERT_TRUE(IntersectLinePlane({{3, 4, 10}, {0, 0, -2}}, {0, 0, 1, -2}, out));
    ExpectVec3(out, {3, 4, 2}, "down onto z = 2");
    ASSERT_TRUE(IntersectLinePlane({{0, 0, 0}, {1, 1, 0}}, {1, 0, 0, -6}, out));
    ExpectVec3(out, {6, 6, 0}, "onto x = 6");
    EXPECT_FALSE(IntersectLinePlane({{0, 0, 5}, {1, 0, 0}}, {0, 0, 1, 0}, out)) << "parallel";
}

TEST(Geometry, ProjectionOnALine)
{
    TVec2 out;
    // The return value is the position along the line in units of its length, 15 * 10 / 100 = 1.5,
    // and the foot may lie past the end.
    EXPECT_NEAR(ProjectPointOnLine2D({0, 0}, {10, 0}, {15, 7}, out), 1.5f, kTol) << "not clamped";
    EXPECT_NEAR(out.x, 15, kTol);
    EXPECT_NEAR(out.y, 0, kTol);
}

TEST(Geometry, RectOverlapsPolygonByCornerPointOrEdge)
{
    const TRectF rect{0, 0, 10, 10};
    struct TCase
    {
        const char* name;
        TPolygonF polygon;
        bool overlaps;
    } cases[] = {
        {"RectInsidePolygon", {{{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}}, true},
        {"PolygonInsideRect", {{{2, 2}, {4, 2}, {3, 4}}}, true},
        {"OnlyAnEdgeCrosses", {{{-5, 4}, {15, 4}, {15, 6}}}, true},
        {"Disjoint", {{{20, 20}, {30, 20}, {25, 30}}}, false},
        {"SharesOnlyTheFarCorner", {{{10, 10}, {20, 10}, {20, 20}}}, true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RectOverlapsPolygon(rect, c.polygon), c.overlaps) << c.name;
}

TEST(Geometry, PathPointsNeedDistanceAndATurn)
{
    struct TCase
    {
        const char* name;
        TPointPath path;
        TVec2 point;
        bool added;
    } cases[] = {
        {"FirstPoint", {}, {0, 0}, true},
        {"Manhattan24Refused", {{0, 0}}, {12, 12}, false},
        {"Manhattan24Point1Accepted", {{0, 0}}, {12.1f, 12}, true},
        {"StraightOnRefused", {{0, 0}, {100, 0}}, {200, 4}, false},
        {"ExactlyFiveOffTheLineRefused", {{0, 0}, {100, 0}}, {200, 5}, false},
        {"SixOffTheLineAccepted", {{0, 0}, {100, 0}}, {200, 6}, true},
    };
    for (const TCase& c : cases)
    {
        // AddPathPoint extends the path it is given, so each case works on a copy and the size is
        // compared with the original; a refused point must leave it unchanged.
        TPointPath path = c.path;
        EXPECT_EQ(AddPathPoint(c.point, path), c.added) << c.name;
        EXPECT_EQ(path.size(), c.path.size() + (c.added ? 1 : 0)) << c.name;
    }
}

TEST(Geometry, ConvexHullOfEightPoints)
{
    const TVec2 square[8] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 5}, {3, 4}, {6, 2}, {2, 8}};
    TPolygonF hull;
    BuildConvexHull8(square, hull);
    // The hull starts at a point of greatest y and runs clockwise with y upwards, the opposite
    // winding to the squares in PointInConvexPolygons.
    const std::vector<std::pair<float, float>> expected = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    ASSERT_EQ(hull.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(hull.points[i].x, expected[i].first) << i;
        EXPECT_EQ(hull.points[i].y, expected[i].second) << i;
    }

    const TVec2 repeated[8] = {{0, 0}, {12, 0}, {5, 10}, {0, 0}, {12, 0}, {5, 10}, {0, 0}, {6, 3}};
    // The four-point hull is still in the output here, so the count of 3 also shows that old
    // points are replaced and not added to.
    BuildConvexHull8(repeated, hull);
    ASSERT_EQ(hull.points.size(), 3u) << "repeated points and inner points drop out";
    EXPECT_EQ(hull.points[0].y, 10);
}

TEST(Geometry, PlaneBasisIsOrthonormalInThePlane)
{
    struct TCase
    {
        const char* name;
        TVec3 n, u, v;
    } cases[] = {
        {"Up", {0, 0, 1}, {kHalfRoot2, kHalfRoot2, 0}, {-kHalfRoot2, kHalfRoot2, 0}},
        {"AlongXFallsBackToSolvingX", {1, 0, 0}, {0, kHalfRoot2, kHalfRoot2}, {0, -kHalfRoot2, kHalfRoot2}},
        {"AlongYFallsBackToSolvingY", {0, 2, 0}, {kHalfRoot2, 0, kHalfRoot2}, {kHalfRoot2, 0, -kHalfRoot2}},
    };
    for (const TCase& c : cases)
    {
        TVec3 u, v;
        BuildPlaneBasis(c.n, u, v);
        ExpectVec3(u, c.u, c.name);
        ExpectVec3(v, c.v, c.name);
    }
    TVec3 n{1, 2, 3}, u, v;
    BuildPlaneBasis(n, u, v);
    EXPECT_NEAR(u.x * n.x + u.y * n.y + u.z * n.z, 0, 1e-4f);
    EXPECT_NEAR(v.x * n.x + v.y * n.y + v.z * n.z, 0, 1e-4f);
    EXPECT_NEAR(u.x * v.x + u.y * v.y + u.z * v.z, 0, 1e-4f);
    EXPECT_NEAR(Vec3Length(v), 1, 1e-4f);
}
} // namespace
