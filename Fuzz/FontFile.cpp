// Fuzzes the font file reader on both formats: any key-value text with any small picture. The
// reader must never read outside the picture it holds, and whatever font it accepts must measure,
// wrap and build vertices without fault.
// Input: byte 0 picks the format (low bit), bytes 1 and 2 the picture's width and height (1..64),
// then one byte per pixel (by the low three bits: transparent, white, start marker, end marker,
// shadow black, grey; missing bytes are transparent), then the font file's text.
#include "Base/TextHelpers.h"
#include "Graphics/Font.h"
#include "Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const uint32_t palette[8] = {0x00000000u, 0xFFFFFFFFu, 0xFF00FF00u, 0xFFFF0000u,
                                        0xFF000000u, 0x80808080u, 0x00FFFFFFu, 0xFF00FF00u};
    const int32_t format = data[0] & 1;
    TImage picture;
    picture.width = 1 + data[1] % 64;
    picture.height = 1 + data[2] % 64;
    picture.pixels.assign(size_t{picture.width} * picture.height, 0);
    size_t at = 3;
    for (uint32_t& pixel : picture.pixels)
        if (at < size)
            pixel = palette[data[at++] & 7];
    CKeyValueText file;
    file.SetText(std::string_view(reinterpret_cast<const char*>(data + at), size - at));
    file.Parse();
    CFont font;
    TImage texture;
    if (font.Parse(
            format, file, [&picture](const char*, TImage& out) { return out = picture, 0; }, texture) != 0 ||
        font.Complete() != 0)
        return 0;
    const std::string_view text("Valmont \xE9 AAAA BBBBBBBB g\x01 end");
    int32_t w = 0, h = 0;
    TPointI offset;
    font.MeasureText(text, w, h, &offset);
    font.GetTextBox(text, 10, 20);
    for (int32_t width : {-5, 0, 1, 30, 1000})
        font.WrapText(text, width);
    std::vector<TVertex2DTex> vertices;
    font.BuildBlockVertices(text, 0xFFFFFFFFu, vertices, 0, 0);
    if (vertices.size() != text.size() * 4)
        __builtin_trap();
    return 0;
}
