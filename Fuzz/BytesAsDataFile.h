// The fuzz targets' input as a file of the file layer: the bytes opened in memory as a loose
// file for reading, so a reader of data files runs on them as it runs on a file on disk.
#pragma once

#include "Base/DataFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Opens `bytes` as a loose file for reading; the caller keeps the bytes while the file is open.
// False when there are no bytes.
inline bool OpenBytesAsDataFile(std::vector<uint8_t>& bytes, TDataFile& file)
{
    file.usePack = 0;
    file.loose = bytes.empty() ? nullptr : ::fmemopen(bytes.data(), bytes.size(), "rb");
    return file.loose != nullptr;
}

// Opens the input as a loose file, hands it to `read` and closes it; false (nothing read) when
// there are no bytes.
template <typename TRead> bool ReadBytesAsDataFile(const uint8_t* data, size_t size, TRead read)
{
    std::vector<uint8_t> bytes(data, data + size);
    TDataFile file;
    if (!OpenBytesAsDataFile(bytes, file))
        return false;
    read(file);
    CloseDataFile(file);
    return true;
}
