// .MODEL and .ANIM decoding: every version and vertex kind reads back what the writer wrote, and
// damaged files are refused as a whole with a reason.
#include "Graphics/Model/ModelFile.h"
#include "Base/LittleEndian.h"
#include "Graphics/Model/ModelFileWriter.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace ModelFixtures;

// One row of the round-trip table. `hasMagic`, `version` and `flag` choose the layout that
// FullModel is asked for. `expectedFlagAfterRead` is compared with the flag the parser reports and
// also decides which tangent value is expected.
struct TVersionCase
{
    const char* name;
    bool hasMagic;
    uint32_t version;
    uint8_t flag;
    size_t expectedFlagAfterRead;
};

class ModelRoundTrip : public ::testing::TestWithParam<TVersionCase>
{
};

TEST_P(ModelRoundTrip, ReadsBackWhatTheWriterWrote)
{
    const TVersionCase& c = GetParam();
    const TModelFile written = FullModel(c.hasMagic, c.version, c.flag);
    const std::vector<uint8_t> bytes = Bytes(written);
    TModelFile read;
    std::string error;
    ASSERT_EQ(ParseModelFile(bytes.data(), bytes.size(), read, &error), 0) << error;
    // Writing the parsed model again and comparing bytes covers everything the writer stores. A
    // mistake made alike by reader and writer would still pass, so the named fields below are
    // checked on their own.
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.hasMagic, c.hasMagic);
    EXPECT_EQ(read.vertexFlag, c.expectedFlagAfterRead);
    // Size checks before an index use ASSERT: a wrong count ends the test instead of letting the
    // next line read past the vector.
    ASSERT_EQ(read.skeleton.bones.size(), 2u);
    EXPECT_EQ(NameKeyText(read.skeleton.bones[1].name), "ARM");
    EXPECT_EQ(read.skeleton.roots, std::vector<uint32_t>{0});
    ASSERT_EQ(read.staticMeshes.size(), 2u);
    EXPECT_EQ(read.staticMeshes[1].bone, 1);
    EXPECT_EQ(read.staticMeshes[0].material.colour, "Hull.bmp");
    ASSERT_EQ(read.skinnedMeshes.size(), 1u);
    EXPECT_EQ(read.skinnedMeshes[0].vertices[2].influenceCount, 2u);
    // Reference meshes are stored only from version 3 on, so the older layouts and the headerless
    // one must read back with none.
    EXPECT_EQ(read.refMeshes.size(), c.hasMagic && c.version >= 3 ? 1u : 0u);
    // Short vertices carry no tangent: it reads back as zero.
    const float tangent = c.expectedFlagAfterRead ? 1.0f : 0.0f;
    EXPECT_EQ(read.staticMeshes[0].vertices[0].tangent.x, tangent);
    EXPECT_EQ(read.skinnedMeshes[0].vertices[0].slots[0].tangent.x, tangent);
}

// Versions 0 and 1 appear only with flag 1. For version 1 a flag of 0 could not be tested here,
// because the writer refuses it, as WriterRefusesWhatTheFormatCannotHold checks.
INSTANTIATE_TEST_SUITE_P(
    EveryVersionAndVertexKind, ModelRoundTrip,
    ::testing::Values(TVersionCase{"Headerless", false, 0, 0, 0}, TVersionCase{"Version0", true, 0, 1, 1},
                      TVersionCase{"Version1", true, 1, 1, 1}, TVersionCase{"Version2Short", true, 2, 0, 0},
                      TVersionCase{"Version2Long", true, 2, 1, 1}, TVersionCase{"Version3Short", true, 3, 0, 0},
                      TVersionCase{"Version3Long", true, 3, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFile, VertexSizesFollowTheFlag)
{
    // Two models that differ only in one static and one skinned vertex: the size difference is
    // the vertex record of each kind.
    for (uint8_t flag : {0, 1})
    {
        TModelFile one = FullModel(true, 2, flag);
        TModelFile two = one;
        two.staticMeshes[0].vertices.push_back(SV(3, 3, 3));
        // No index refers to the added vertices, so the index lists keep their length and only the
        // vertex records grow the file.
        two.skinnedMeshes[0].vertices.push_back(two.skinnedMeshes[0].vertices[0]);
        // Long records add one tangent of 12 bytes to a static vertex (44 - 32) and 120 bytes to a
        // skinned one (452 - 332), which is 12 bytes for each of ten influence slots. The slots
        // therefore take up space whether used or not.
        EXPECT_EQ(Bytes(two).size() - Bytes(one).size(), flag ? 44u + 452u : 32u + 332u);
    }
}

TEST(ModelFile, ObjectsMayComeInAnyOrder)
{
    // A version 2 file whose skinned record comes before the static one.
    TModelFile f = FullModel(true, 2, 0);
    TModelFile skinnedOnly = f;
    skinnedOnly.staticMeshes.clear();
    TModelFile staticOnly = f;
    staticOnly.skinnedMeshes.clear();
    // Only one static record is kept, so that the count patched in below can be 1.
    staticOnly.staticMeshes.resize(1);
    std::vector<uint8_t> a = Bytes(skinnedOnly), b = Bytes(staticOnly);
    // Header and skeleton are shared; counts sit just before the first record.
    const size_t countsAt = Bytes(TModelFile{true, 2, 0, TwoBones(), {}, {}, {}}).size() - 8;
    std::vector<uint8_t> mixed(a.begin(), a.end());
    // `mixed` already holds header, skeleton, counts 0 and 1, and the skinned record. Skipping the
    // 8 bytes of counts in `b` appends its static record alone.
    mixed.insert(mixed.end(), b.begin() + static_cast<long>(countsAt) + 8, b.end());
    // The static count comes first and goes from 0 to 1; the skinned count four bytes later is
    // already 1. Without this patch the appended record would exceed the declared total.
    WriteU32LE(&mixed[countsAt], 1);
    TModelFile read;
    std::string error;
    ASSERT_EQ(ParseModelFile(mixed.data(), mixed.size(), read, &error), 0) << error;
    EXPECT_EQ(read.staticMeshes.size(), 1u);
    EXPECT_EQ(read.skinnedMeshes.size(), 1u);
}

struct TDamageCase
{
    const char* name;
    // Changes the model in memory before it is written, so the damage reaches the parser through
    // the writer, which has to store it unchecked.
    std::function<void(TModelFile&)> damage;
};

class ModelRefusal : public ::testing::TestWithParam<TDamageCase>
{
};

TEST_P(ModelRefusal, DamagedModelIsRefusedWhole)
{
    // Version 3 is needed because two rows of the table damage a reference mesh, which older
    // versions do not store.
    TModelFile f = FullModel(true, 3, 0);
    GetParam().damage(f);
    const std::vector<uint8_t> bytes = Bytes(f);
    TModelFile read;
    std::string error;
    EXPECT_NE(ParseModelFile(bytes.data(), bytes.size(), read, &error), 0);
    EXPECT_FALSE(error.empty());
    // A refusal must not hand back the part that was decoded before the damage was found.
    EXPECT_TRUE(read.skeleton.bones.empty() && read.staticMeshes.empty() && read.skinnedMeshes.empty());
}

// Each row damages a model that loads unharmed in the Version3Short round trip, so the refusal
// comes from that one change. With two bones, index 2 is the first out of range, while -1 is the
// valid "no parent". InfluenceBoneBeyondBones picks vertex 2 because it has two influences, which
// makes slot 1 a used one.
INSTANTIATE_TEST_SUITE_P(
    Table, ModelRefusal,
    ::testing::Values(
        TDamageCase{"ParentBeyondBones", [](TModelFile& f) { f.skeleton.bones[1].parent = 2; }},
        TDamageCase{"ParentBelowMinusOne", [](TModelFile& f) { f.skeleton.bones[1].parent = -2; }},
        TDamageCase{"OwnParent", [](TModelFile& f) { f.skeleton.bones[1].parent = 1; }},
        TDamageCase{"ChildBeyondBones", [](TModelFile& f) { f.skeleton.bones[0].children = {5}; }},
        TDamageCase{"ChildOfAnotherBone", [](TModelFile& f) { f.skeleton.bones[1].children = {0}; }},
        TDamageCase{"ChildListedTwice",
                    [](TModelFile& f) {
                        // Bone 1 really is a child of bone 0, so each entry is valid alone and
                        // only the repetition is wrong.
                        f.skeleton.bones[0].children = {1, 1};
                    }},
        TDamageCase{"RootBeyondBones", [](TModelFile& f) { f.skeleton.roots = {2}; }},
        TDamageCase{"RootWithParent", [](TModelFile& f) { f.skeleton.roots = {1}; }},
        TDamageCase{"RootListedTwice",
                    [](TModelFile& f) {
                        // Two entries do not exceed the two bones, so a limit on the list's length
                        // would not catch this; the repeated root itself must be noticed.
                        f.skeleton.roots = {0, 0};
                    }},
        TDamageCase{"MoreRootsThanBones",
                    [](TModelFile& f) {
                        f.skeleton.roots = {0, 0, 0};
                    }},
        TDamageCase{"StaticIndexBeyondVertices", [](TModelFile& f) { f.staticMeshes[0].indices[2] = 3; }},
        TDamageCase{"SkinnedIndexBeyondVertices", [](TModelFile& f) { f.skinnedMeshes[0].indices[0] = 9; }},
        TDamageCase{"RefIndexBeyondVertices", [](TModelFile& f) { f.refMeshes[0].indices[1] = 1; }},
        TDamageCase{"ElevenInfluences", [](TModelFile& f) { f.skinnedMeshes[0].vertices[0].influenceCount = 11; }},
        TDamageCase{"InfluenceBoneBeyondBones",
                    [](TModelFile& f) { f.skinnedMeshes[0].vertices[2].slots[1].bone = 2; }},
        TDamageCase{"StaticBoneBeyondBones", [](TModelFile& f) { f.staticMeshes[1].bone = 2; }},
        TDamageCase{"RefBoneBeyondBones", [](TModelFile& f) { f.refMeshes[0].bone = -3; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModelFile, UnusedInfluenceSlotsAreNotChecked)
{
    // The fixture's unused slots name bone 7 of a two-bone skeleton: only used slots count.
    const std::vector<uint8_t> bytes = Bytes(FullModel(true, 3, 1));
    TModelFile read;
    EXPECT_EQ(ParseModelFile(bytes.data(), bytes.size(), read), 0);
}

TEST(ModelFile, EveryTruncationIsRefused)
{
    // The two models cover the longest layout, with reference meshes and long vertices, and the
    // headerless one, where no magic marks the start.
    for (const TModelFile& f : {FullModel(true, 3, 1), FullModel(false, 0, 0)})
    {
        const std::vector<uint8_t> bytes = Bytes(f);
        for (size_t n = 0; n < bytes.size(); ++n)
        {
            TModelFile read;
            // The whole buffer is passed with a shorter length, so the refusal must come from `n`.
            // Prefix 0 is the empty file; the full length is left out because it has to load.
            EXPECT_NE(ParseModelFile(bytes.data(), n, read), 0) << "prefix " << n;
        }
    }
}

// Patches the u32 at `at`, parses and expects a refusal.
void ExpectRefusedWithCount(std::vector<uint8_t> bytes, size_t at, uint32_t value)
{
    // `bytes` is this function's own copy, so callers can reuse their buffer for the next patch.
    // The four bytes from `at` must lie inside it.
    WriteU32LE(&bytes[at], value);
    TModelFile read;
    std::string error;
    EXPECT_NE(ParseModelFile(bytes.data(), bytes.size(), read, &error), 0) << "value " << value;
    EXPECT_FALSE(error.empty());
}

TEST(ModelFile, CountsBeyondTheFileOrTheDeclaredTotalsAreRefused)
{
    const TModelFile f = FullModel(true, 3, 0);
    const std::vector<uint8_t> bytes = Bytes(f);
    TModelFile empty = f;
    empty.staticMeshes.clear();
    empty.skinnedMeshes.clear();
    empty.refMeshes.clear();
    // A version 3 file without meshes ends in its three u32 counts, so 12 bytes back from its end
    // is where the static count stands. The offset holds for `bytes` too, since everything before
    // the counts is the same.
    const size_t counts = Bytes(empty).size() - 12; // static, skinned, reference counts
    // Two static records are present: a declared total of 1 (with the total kept by a larger
    // skinned count) must not let the second one in, nor may huge counts allocate.
    std::vector<uint8_t> shifted = bytes;
    // The skinned count goes from 1 to 2 while the next line lowers the static count from 2 to 1,
    // so the sum stays 3 and only the count of each kind can reveal the mismatch.
    WriteU32LE(&shifted[counts + 4], 2);
    ExpectRefusedWithCount(shifted, counts, 1);
    ExpectRefusedWithCount(bytes, counts, 0xFFFFFFFFu);
    // 0x40000000 times 4 is 2^32, which becomes 0 in 32 bits, so a size check must not multiply in
    // that width.
    ExpectRefusedWithCount(bytes, counts + 8, 0x40000000u);
    // Offset 9 follows the magic (4 bytes), the version (4) and the flag (1).
    ExpectRefusedWithCount(bytes, 9, 0x10000000u); // bone count
    // The first static record's vertex count: kind bytes, name and triangle count before it.
    ExpectRefusedWithCount(bytes, counts + 12 + 2 + 32 + 4, 0x7FFFFFFFu);
}

TEST(ModelFile, SkeletonWithoutBonesHasNoRootList)
{
    TModelFile f;
    f.version = 2;
    // Bone -1 attaches the mesh to no bone, the only valid choice when the skeleton has none.
    f.staticMeshes = {StaticTriangle("box", -1)};
    const std::vector<uint8_t> bytes = Bytes(f);
    // magic, version, flag, bone count 0, then directly the two mesh counts.
    EXPECT_EQ(ReadU32LE(&bytes[9]), 0u);
    // Offset 13 comes right after the bone count. A stored root count would put 0 here instead of
    // the one static mesh.
    EXPECT_EQ(ReadU32LE(&bytes[13]), 1u);
    TModelFile read;
    EXPECT_EQ(ParseModelFile(bytes.data(), bytes.size(), read), 0);
    EXPECT_EQ(read.staticMeshes.size(), 1u);
}

TEST(ModelFile, WriterRefusesWhatTheFormatCannotHold)
{
    std::vector<uint8_t> out;
    TModelFile refsInV2 = FullModel(true, 2, 0);
    // Reference meshes in a version 2 model make the writer fail rather than drop them silently.
    refsInV2.refMeshes = {RefPoint()};
    EXPECT_FALSE(WriteModelFile(refsInV2, out));
    TModelFile longName = FullModel(true, 3, 0);
    longName.staticMeshes[0].material.bump = std::string(64, 'x');
    EXPECT_FALSE(WriteModelFile(longName, out));
    EXPECT_FALSE(WriteModelFile(FullModel(true, 1, 0), out));
}

// `frames` and `keys` are separate because a track may hold fewer keys than the animation has
// frames.
TAnimFile TwoBoneAnim(uint32_t frames, size_t keys)
{
    TAnimFile a;
    a.frameCount = frames;
    a.tracks = {Track(static_cast<int>(keys), 1.0f, 0.1f), Track(static_cast<int>(keys), 0.5f, 0.0f)};
    return a;
}

TEST(AnimFile, RoundTripsAndKeepsEveryKey)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteAnimFile(TwoBoneAnim(5, 3), bytes));
    TAnimFile read;
    std::string error;
    // The 2 is the skeleton's bone count, which the number of tracks must match.
    ASSERT_EQ(ParseAnimFile(bytes.data(), bytes.size(), 2, read, &error), 0) << error;
    EXPECT_EQ(read.frameCount, 5u);
    ASSERT_EQ(read.tracks[0].size(), 3u);
    // The first track moves 1.0 along x per key, so key 2 stands at 2 * 1.0 = 2.0.
    EXPECT_FLOAT_EQ(read.tracks[0][2].At(3, 0), 2.0f);
    std::vector<uint8_t> again;
    ASSERT_TRUE(WriteAnimFile(read, again));
    EXPECT_EQ(again, bytes);
}

TEST(AnimFile, RefusesMismatchedOrEmptyAnimations)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(WriteAnimFile(TwoBoneAnim(4, 4), good));
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t bones;
    };
    std::vector<uint8_t> noFrames = good, noKeys = good, hugeKeys = good;
    WriteU32LE(&noFrames[4], 0);
    WriteU32LE(&noKeys[8], 0);
    // Offset 4 holds the frame count and offset 8 the first track's key count. At 64 bytes for a
    // 4x4 float matrix, 0x08000000 keys make 2^33 bytes, which is 0 in 32 bits.
    WriteU32LE(&hugeKeys[8], 0x08000000u);
    // The first row uses undamaged bytes: only the bone count of 3 passed with them is wrong for
    // two tracks.
    const std::vector<TCase> cases = {{"other bone count", good, 3},
                                      {"no frames", noFrames, 2},
                                      {"track without keys", noKeys, 2},
                                      {"keys beyond the file", hugeKeys, 2},
                                      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), 2},
                                      {"empty", {}, 2}};
    for (const TCase& c : cases)
    {
        TAnimFile read;
        std::string error;
        // For the "empty" row data() may be null with size 0, so the length has to be checked
        // before any byte is read.
        EXPECT_NE(ParseAnimFile(c.bytes.data(), c.bytes.size(), c.bones, read, &error), 0) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(read.tracks.empty()) << c.name;
    }
}
} // namespace
