/*
 * Encodes the picture in memory with its full mip chain, then writes it in one piece; the file is
 * closed whether or not that worked.
 */
#include "Graphics/DdsFile.h"

#include "Base/DataFile.h"

bool WriteDdsFile(const std::string& path, const TDecodedImage& image, Platform::ETextureFormat format)
{
    const std::vector<uint8_t> bytes = EncodeDdsWithMips(image, format, 0);
    TDataFile file;
    const bool written =
        OpenDataFileForWrite(path.c_str(), file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    return written;
}
