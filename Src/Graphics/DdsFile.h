// Writing a picture as a DDS file, for the data generators: the picture in a texture format with
// its whole mip chain, written through the file layer (which makes the missing folders). Reports
// failure by its answer; writes nothing else.
#pragma once

#include "Graphics/ImageCodecs.h"

#include <string>

// Writes `image` in `format` with every mip level to the loose file `path`; false when it cannot.
bool WriteDdsFile(const std::string& path, const TDecodedImage& image, Platform::ETextureFormat format);
