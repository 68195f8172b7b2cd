// Fuzzes the .MODEL decoder, then builds the processor-side buffers of what it accepts and
// poses and skins it once, so an accepted model is also safe to use.
#include "Graphics/Model/ModelFile.h"
#include "Graphics/Model/ModelInstance.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TModel3D model;
    if (ParseModelFile(data, size, model.file) != 0)
        return 0;
    model.name = MakeNameKey("FUZZ");
    model.BuildFromFile();
    TModelInstanceState state;
    state.Init(&model);
    UpdateInstance(state, TPoseRequest{}, 1.0f, 1);
    for (size_t i = 0; i < model.file.refMeshes.size(); ++i)
        RefMeshWorldPositions(state, 1.0f, i, kIdentityMatrix);
    return 0;
}
