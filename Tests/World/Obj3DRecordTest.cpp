/*
 * Saves 3D visuals to a byte buffer and loads them into fresh ones, to check that a record is read
 * to its exact end, that a damaged one changes nothing in the reader, and how a scale factor is
 * applied. Visual and Saved build the two ends. The damage cases patch or shorten a good record at
 * fixed offsets, so a change to the layout written by Save has to be followed there.
 */
#include "Base/ByteBuffer.h"
#include "Base/RecordStream.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
std::unique_ptr<CVI_Obj3D> Visual(bool withController)
{
    auto visual = std::make_unique<CVI_Obj3D>();
    if (withController)
        visual->animCtrl = std::make_unique<TAnimCtrl>();
    return visual;
}

CByteBuffer Saved(CVI_Obj3D& visual)
{
    CByteBuffer bytes;
    CBufferRecordStream out(bytes, false);
    visual.Save(out);
    return bytes;
}
} // namespace

TEST(Obj3DRecord, ARecordReadsBackWhateverControllerTheReaderHas)
{
    struct TCase
    {
        const char* name;
        bool writerHasController, readerHasController;
    } cases[] = {
        {"both without", false, false},
        {"both with", true, true},
        {"written with, read without", true, false},
        {"written without, read with", false, true},
    };
    for (const TCase& c : cases)
    {
        // Every value set here differs from a fresh visual's, so a field that Load skipped would
        // show.
        auto writer = Visual(c.writerHasController);
        writer->visible = 0;
        writer->SetScale(2.5f);
        writer->SetPosDir({1.0f, 2.0f, 3.0f}, {0.1f, 0.2f, 0.3f});
        CByteBuffer bytes = Saved(*writer);
        // A second record behind it shows whether the first was read exactly to its end.
        CBufferRecordStream more(bytes, false);
        more.WriteU32(0xC0FFEEu);

        auto reader = Visual(c.readerHasController);
        CBufferRecordStream in(bytes, true);
        reader->Load(in);
        EXPECT_FALSE(in.Failed()) << c.name;
        EXPECT_EQ(reader->loadFailed, 0) << c.name;
        // Reads from where Load stopped: a controller part skipped or read wrongly would leave the
        // stream off this marker.
        EXPECT_EQ(in.ReadU32(), 0xC0FFEEu) << c.name;
        EXPECT_EQ(reader->visible, 0) << c.name;
        EXPECT_FLOAT_EQ(reader->scale, 2.5f) << c.name;
        EXPECT_FLOAT_EQ(reader->position.y, 2.0f) << c.name;
        EXPECT_FLOAT_EQ(reader->angles.z, 0.3f) << c.name;
        // Load has to bring the drawing matrix up to date too; its translation row carries the x
        // of 1 unscaled, although the scale is 2.5.
        EXPECT_FLOAT_EQ(reader->drawMatrix.At(3, 0), 1.0f) << c.name;
    }
}

TEST(Obj3DRecord, ADamagedRecordFailsAndLeavesTheVisualAsItWas)
{
    auto writer = Visual(true);
    writer->SetPosDir({5.0f, 6.0f, 7.0f}, {});
    const CByteBuffer whole = Saved(*writer);
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the position", std::vector<uint8_t>(whole.Data(), whole.Data() + whole.Size() - 12)},
        {"a flag byte neither 0 nor 1",
         [&]
         {
             std::vector<uint8_t> b(whole.Data(), whole.Data() + whole.Size());
             // Byte 4 holds a flag, for which Load accepts no value but 0 and 1.
             b[4] = 7;
             return b;
         }()},
        {"a name longer than a name key",
         [&]
         {
             std::vector<uint8_t> b(whole.Data(), whole.Data() + whole.Size());
             b[5] = 200; // the length's low byte
             return b;
         }()},
        {"a scale of zero",
         [&]
         {
             std::vector<uint8_t> b(whole.Data(), whole.Data() + whole.Size());
             // The scale is the four bytes that start eight from the end, and four zero bytes read
             // as 0.0f. Counting from the end works whatever the length of the name stored
             // earlier.
             std::fill(b.end() - 8, b.end() - 4, uint8_t{0});
             return b;
         }()},
    };
    for (const TCase& c : cases)
    {
        // A reader without a controller can load an undamaged record written with one, so each
        // failure below comes from the damage alone.
        auto reader = Visual(false);
        // A position that is neither the writer's nor a fresh visual's, so both a partly applied
        // record and a reset would be noticed.
        reader->SetPosDir({-1.0f, -1.0f, -1.0f}, {});
        CByteBuffer bytes = CByteBuffer::View(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        CBufferRecordStream in(bytes, true);
        reader->Load(in);
        EXPECT_TRUE(in.Failed()) << c.name;
        EXPECT_EQ(reader->loadFailed, 1) << c.name;
        EXPECT_FLOAT_EQ(reader->position.x, -1.0f) << c.name;
        EXPECT_FLOAT_EQ(reader->scale, 1.0f) << c.name;
    }
}

TEST(Obj3DScale, OnlyAPositiveFactorChangesTheScale)
{
    CVI_Obj3D visual;
    visual.baseScale = 2.0f;
    for (float factor : {0.0f, -1.0f})
    {
        visual.SetScale(factor);
        // A refused factor does not even bring in the base scale: the result is still 1, not 2.
        EXPECT_FLOAT_EQ(visual.scale, 1.0f) << factor;
    }
    visual.SetScale(1.5f);
    // The scale is base times factor, 2 * 1.5 = 3, and reaches the drawing matrix without a call
    // to SetPosDir.
    EXPECT_FLOAT_EQ(visual.scale, 3.0f);
    EXPECT_FLOAT_EQ(visual.drawMatrix.At(0, 0), 3.0f);
}
