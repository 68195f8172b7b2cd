// The models the generator makes: each is a folder of files (the .MODEL, its textures and
// animations) under DATA/GRAPHICS/3DMODELS/<name>/, built procedurally from fixed shapes so
// the same sources always give the same bytes.
#pragma once

#include "Atlas.h"
#include "MeshBuilder.h"

#include <string>
#include <vector>

namespace ModelGen
{
struct TGenFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct TGenModel
{
    std::string name; // folder and model file name
    std::vector<TGenFile> files;

    // Encodes the model file; aborts the tool when the writer refuses it.
    void AddModel(const TModelFile& file);
    void AddAnim(const std::string& fileName, const TAnimFile& anim);
    // The model's atlas texture in its side colours.
    void AddAtlas(const std::string& fileName, TRgb main, TRgb mainDark);
};

// The frame of bones that code turns: x forward, y down, z to the model's left.
TMatrix4 TurnableBoneFrame(float x, float y, float z);
// A version 3 model of short vertices: textures draw at their best packed and batched.
TModelFile ShortVertexModel();

// A model of one static mesh textured with its atlas in the given colours, and with an
// "<texture>_Axis" variant in field grey when asked.
TGenModel OneMeshModel(const char* name, const char* meshName, const std::string& texture, const CMeshBuilder& mesh,
                       TRgb main, TRgb mainDark, bool axisVariant);

std::vector<TGenModel> MakeVehicles();
std::vector<TGenModel> MakeStructures();
// The settlements' buildings with their low models, and the low models of the house and farm.
std::vector<TGenModel> MakeSettlementBuildings();
TGenModel MakeSoldier();
// The sandbag ring, the foxholes and the two side pennants.
std::vector<TGenModel> MakeUnitMarks();
TGenModel MakeTableBorder();
// The battle view's compass: a rose with a needle over it.
TGenModel MakeCompass();
} // namespace ModelGen
