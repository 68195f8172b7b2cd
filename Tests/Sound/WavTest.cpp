/*
 * Builds WAV files byte by byte in memory and checks which of them ParseWav accepts and what it
 * reads from them. The small builders nest: a format body or sample bytes go into a chunk, and the
 * chunks go into a RIFF file. Each table entry spoils or varies one such file, and a single
 * parameterised test runs them all, comparing accepted sound with the same generated pattern. A
 * last test goes through real files instead, from MakeWavFile to LoadWav.
 */
#include "Sound/Wav.h"
#include "Base/LittleEndian.h"
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using TBytes = std::vector<uint8_t>;

// The low byte goes first, as RIFF stores its numbers: 0x1234 becomes 34 12.
void PutU16(TBytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(TBytes& b, uint32_t v)
{
    PutU16(b, static_cast<uint16_t>(v));
    PutU16(b, static_cast<uint16_t>(v >> 16));
}

// A chunk: id, size (the body's unless given), body, and a pad byte after an odd body.
TBytes Chunk(const char* id, const TBytes& body, int64_t size = -1)
{
    TBytes c(id, id + 4);
    // The parameter is 64 bits wide so that a false size such as 0xFFFFFFF0 stays positive and is
    // written as given, while -1 still means the real length.
    PutU32(c, size < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size));
    c.insert(c.end(), body.begin(), body.end());
    // The pad byte is not counted in the size field: a 5-byte body declares 5 but takes 14 bytes
    // with its header and pad.
    if (body.size() & 1)
        c.push_back(0);
    return c;
}

TBytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0)
{
    TBytes b;
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU32(b, rate * channels * bits / 8);
    PutU16(b, static_cast<uint16_t>(channels * bits / 8));
    PutU16(b, bits);
    b.resize(b.size() + extra, 0);
    return b;
}

TBytes Samples(size_t n)
{
    TBytes pcm(n);
    // Since 13 is odd, the values (1, 14, 27, ...) repeat only after 256 bytes, so a copy that
    // starts a few bytes off does not match. A shorter run is also the beginning of a longer one.
    for (size_t i = 0; i < n; ++i)
        pcm[i] = static_cast<uint8_t>(i * 13 + 1);
    return pcm;
}

TBytes Riff(const std::vector<TBytes>& chunks, const char* form = "WAVE")
{
    TBytes body(form, form + 4);
    for (const TBytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    TBytes file = {'R', 'I', 'F', 'F'};
    // The size counts the form word and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    PutU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TBytes Extensible(uint16_t subFormat)
{
    TBytes fmt = Fmt(0xFFFE, 2, 44100, 16, 24);
    fmt[16] = 22; // size of the extension
    // The 16 plain bytes are followed by the extension's size, the valid bits and the channel mask
    // (2 + 2 + 4), so the sub-format begins at 24.
    WriteU16LE(fmt.data() + 24, subFormat);
    return fmt;
}

struct TWavCase
{
    const char* name;
    // Called inside the test body, so the table holds only the recipe and the file is built when
    // its case runs.
    std::function<TBytes()> make;
    bool parses;
    uint16_t channels = 0;
    uint16_t bits = 0;
    size_t pcmBytes = 0;
};

class WavCases : public testing::TestWithParam<TWavCase>
{
};

TEST_P(WavCases, ParsesOnlyWellFormedPcm)
{
    const TBytes file = GetParam().make();
    TWavData wav;
    ASSERT_EQ(ParseWav(file.data(), file.size(), wav), GetParam().parses);
    if (!GetParam().parses)
        return;
    EXPECT_EQ(wav.format.channels, GetParam().channels);
    EXPECT_EQ(wav.format.bitsPerSample, GetParam().bits);
    ASSERT_EQ(wav.pcm.size(), GetParam().pcmBytes);
    const TBytes expected = Samples(GetParam().pcmBytes);
    EXPECT_EQ(wav.pcm, expected);
}

const TWavCase kWavCases[] = {
    {"CanonicalMono16",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(64))});
     },
     true, 1, 16, 64},
    {"Stereo8WithOddChunksAround",
     []
     {
         // The odd bodies before the data test the pad bytes: LIST starts at 12 and the next chunk
         // at 26, where stepping by the declared size alone would land on 25.
         return Riff({Chunk("LIST", Samples(5)), Chunk("fmt ", Fmt(1, 2, 11025, 8, 2)), Chunk("fact", Samples(3)),
                      Chunk("data", Samples(40)), Chunk("cue ", Samples(7))});
     },
     true, 2, 8, 40},
    {"ExtensiblePcm",
     [] {
         return Riff({Chunk("fmt ", Extensible(1)), Chunk("data", Samples(32))});
     },
     true, 2, 16, 32},
    {"PartialLastFrameDropped",
     [] {
         // A stereo 16-bit frame takes 4 bytes, so 10 bytes hold two whole frames and the 2 bytes
         // left over are dropped.
         return Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16)), Chunk("data", Samples(10))});
     },
     true, 2, 16, 8},
    {"NotRiff",
     []
     {
         TBytes f = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(8))});
         f[0] = 'X';
         return f;
     },
     false},
    {"NotWave",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(8))}, "AVI ");
     },
     false},
    {"RiffSizePastFileEnd",
     []
     {
         TBytes f = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(8))});
         // The right value is 8 less than the file's length; this 52-byte file therefore claims to
         // end at 60.
         WriteU32LE(f.data() + 4, static_cast<uint32_t>(f.size()));
         return f;
     },
     false},
    {"DataSizePastFileEnd",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(8), 9000)});
     },
     false},
    {"HugeChunkSizeBeforeFmt",
     [] {
         // The JUNK body starts at 20, and 20 + 0xFFFFFFF0 wraps round to 4 in 32 bits, which
         // would send a 32-bit position backwards.
         return Riff({Chunk("JUNK", Samples(4), 0xFFFFFFF0u), Chunk("fmt ", Fmt(1, 1, 22050, 16))});
     },
     false},
    {"FmtTooShort",
     [] {
         return Riff({Chunk("fmt ", Samples(12)), Chunk("data", Samples(8))});
     },
     false},
    {"FloatSamples",
     [] {
         return Riff({Chunk("fmt ", Fmt(3, 1, 22050, 32)), Chunk("data", Samples(8))});
     },
     false},
    {"CompressedExtensible",
     [] {
         return Riff({Chunk("fmt ", Extensible(2)), Chunk("data", Samples(8))});
     },
     false},
    {"NoChannels",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 0, 22050, 16)), Chunk("data", Samples(8))});
     },
     false},
    {"SixChannels",
     [] {
         // 24 bytes are two whole six-channel frames, so the data's length gives no reason of its
         // own to refuse the file.
         return Riff({Chunk("fmt ", Fmt(1, 6, 22050, 16)), Chunk("data", Samples(24))});
     },
     false},
    {"TwentyFourBits",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 24)), Chunk("data", Samples(9))});
     },
     false},
    {"ZeroRate",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), Chunk("data", Samples(8))});
     },
     false},
    {"DataBeforeFmtOnly",
     [] {
         return Riff({Chunk("data", Samples(8)), Chunk("fmt ", Fmt(1, 1, 22050, 16))});
     },
     false},
    {"NoData", [] { return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16))}); }, false},
    {"EmptyData",
     [] {
         return Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", {})});
     },
     false},
    {"HeaderOnly", [] { return TBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; }, false},
    {"Truncated",
     []
     {
         TBytes f = Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(8))});
         // Keeps the 12-byte RIFF header and the format chunk's 8-byte header, but nothing of its
         // body.
         f.resize(20);
         return f;
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Wav, WavCases, testing::ValuesIn(kWavCases),
                         [](const testing::TestParamInfo<TWavCase>& info) { return std::string(info.param.name); });

TEST(Wav, WrittenFileReadsBackThroughTheFileLayerByUpperCasedPath)
{
    // The folder is declared first so that the working folder is restored before the temporary one
    // is removed.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    const TBytes pcm = Samples(100);
    Platform::TPcmFormat format;
    format.channels = 2;
    const TBytes file = MakeWavFile(format, pcm.data(), pcm.size());
    // The name on disk is in mixed case, while the load below asks for "shot" and MakeWavPath
    // gives SHOT.WAV, so on a case-sensitive disk the file layer has to match names regardless of
    // case.
    folder.Write("DATA/SOUND/FX/Shot.wav", AsText(file));

    EXPECT_EQ(MakeWavPath("DATA/SOUND/FX/Shot"), "DATA/SOUND/FX/SHOT.WAV");
    EXPECT_EQ(MakeWavPath("data/sound/fx/shot.wav"), "DATA/SOUND/FX/SHOT.WAV");
    TWavData wav;
    ASSERT_TRUE(LoadWav("DATA/SOUND/FX/shot", wav));
    EXPECT_EQ(wav.format.channels, 2);
    EXPECT_EQ(wav.format.sampleRate, 22050u);
    EXPECT_EQ(wav.pcm, pcm);
    EXPECT_FALSE(LoadWav("DATA/SOUND/FX/missing", wav));
}
} // namespace
