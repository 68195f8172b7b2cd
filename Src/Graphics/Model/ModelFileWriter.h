// Writers of .MODEL and .ANIM bytes, the exact inverse of the decoders in ModelFile.h: what they
// write reads back to an equal record. Used by the model generator and the tests; the game never
// writes model files. A record the format cannot hold is refused with a reason.
#pragma once

#include "Graphics/Model/ModelFile.h"

#include <string>
#include <vector>

// Encodes a model; false (with the reason) when reference meshes are given for a version that
// has none, or a field does not fit its slot (a material name over 63 characters).
bool WriteModelFile(const TModelFile& model, std::vector<uint8_t>& out, std::string* error = nullptr);
// Encodes an animation: the track count as the bone count, then each track's keys.
bool WriteAnimFile(const TAnimFile& anim, std::vector<uint8_t>& out, std::string* error = nullptr);
