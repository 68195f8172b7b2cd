// modelgen OUT_DIR: writes every generated model folder (models, textures, animations) under
// OUT_DIR, which stands for DATA/GRAPHICS/3DMODELS/. Each model is read back through the game's
// own decoders before it is written, so a model the game would refuse never reaches the pack.
#include "ModelGen.h"
#include "Graphics/Model/ModelFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ModelGen
{
// Encodes the model, then parses those same bytes into a scratch model that is thrown away. The
// two calls report success in opposite ways: the writer returns true when it worked, the parser
// returns non-zero when it refused. main builds every model before it writes the first file, so an
// exit here leaves OUT_DIR untouched.
void TGenModel::AddModel(const TModelFile& file)
{
    TGenFile out{name + ".MODEL", {}};
    std::string error;
    TModelFile check;
    if (!WriteModelFile(file, out.bytes, &error) || ParseModelFile(out.bytes.data(), out.bytes.size(), check, &error))
    {
        std::fprintf(stderr, "modelgen: %s: %s\n", name.c_str(), error.c_str());
        std::exit(1);
    }
    files.push_back(std::move(out));
}

// The parser is told to expect the track count of anim itself, so this check covers the encoding
// alone. Callers must supply one track per bone of their skeleton, as MakeAnim does by sizing the
// tracks with BONE_COUNT.
void TGenModel::AddAnim(const std::string& fileName, const TAnimFile& anim)
{
    TGenFile out{fileName + ".ANIM", {}};
    std::string error;
    TAnimFile check;
    if (!WriteAnimFile(anim, out.bytes, &error) ||
        ParseAnimFile(out.bytes.data(), out.bytes.size(), static_cast<uint32_t>(anim.tracks.size()), check, &error))
    {
        std::fprintf(stderr, "modelgen: %s/%s: %s\n", name.c_str(), fileName.c_str(), error.c_str());
        std::exit(1);
    }
    files.push_back(std::move(out));
}

void TGenModel::AddAtlas(const std::string& fileName, TRgb main, TRgb mainDark)
{
    // The seed is a hash of the file name, so a texture comes out the same on each run. "ab" gives
    // 97, then 97 * 31 + 98 = 3105; long names simply wrap round. The cast keeps the value the
    // same whether char is signed or not.
    uint32_t seed = 0;
    for (char c : fileName)
        seed = seed * 31u + static_cast<uint8_t>(c);
    files.push_back({fileName, MakeAtlasBmp(main, mainDark, seed)});
}

TMatrix4 TurnableBoneFrame(float x, float y, float z)
{
    TMatrix4 m = TranslationMatrix(x, y, z);
    // With row vectors, row 1 sends the bone's y to (0, 0, -1) and row 2 sends its z to (0, 1, 0).
    // The determinant stays +1, so this is a turn and not a mirroring, and faces keep their
    // winding.
    m.At(1, 1) = 0.0f;
    m.At(1, 2) = -1.0f;
    m.At(2, 1) = 1.0f;
    m.At(2, 2) = 0.0f;
    return m;
}

TModelFile ShortVertexModel()
{
    TModelFile f;
    f.hasMagic = 1;
    f.version = 3;
    f.vertexFlag = 0;
    return f;
}

TGenModel OneMeshModel(const char* name, const char* meshName, const std::string& texture, const CMeshBuilder& mesh,
                       TRgb main, TRgb mainDark, bool axisVariant)
{
    TGenModel model{name, {}};
    TModelFile f = ShortVertexModel();
    f.staticMeshes = {mesh.ToStatic(meshName, texture.c_str(), -1)};
    model.AddModel(f);
    model.AddAtlas(texture, main, mainDark);
    if (axisVariant)
    {
        // "House.bmp" becomes "House_Axis.bmp". The texture name must contain a dot, since insert
        // throws when rfind finds none. The mesh itself names only the plain texture.
        std::string axis = texture;
        axis.insert(axis.rfind('.'), "_Axis");
        model.AddAtlas(axis, kAxisFieldGrey, kAxisFieldGreyDark);
    }
    return model;
}
} // namespace ModelGen

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: modelgen OUT_DIR\n");
        return 2;
    }
    std::vector<ModelGen::TGenModel> models = ModelGen::MakeVehicles();
    // The returned vector lives until the loop ends, so its models can be moved out without
    // copying their file bytes.
    for (ModelGen::TGenModel& m : ModelGen::MakeStructures())
        models.push_back(std::move(m));
    for (ModelGen::TGenModel& m : ModelGen::MakeSettlementBuildings())
        models.push_back(std::move(m));
    for (ModelGen::TGenModel& m : ModelGen::MakeUnitMarks())
        models.push_back(std::move(m));
    models.push_back(ModelGen::MakeSoldier());
    models.push_back(ModelGen::MakeTableBorder());
    models.push_back(ModelGen::MakeCompass());
    size_t written = 0;
    for (const ModelGen::TGenModel& model : models)
    {
        const fs::path folder = fs::path(argv[1]) / model.name;
        fs::create_directories(folder);
        for (const ModelGen::TGenFile& file : model.files)
        {
            std::ofstream out(folder / file.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            // A failed open is caught here too, because writing to a failed stream leaves it
            // failed. Files written before the failure stay on disk.
            if (!out)
            {
                std::fprintf(stderr, "modelgen: cannot write %s\n", (folder / file.name).c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("modelgen: %zu files in %zu model folders\n", written, models.size());
    return 0;
}
