// The shipped aspect files load from DATA.PACK, hold the looks the game asks for, and every name
// they give resolves in the pack: models (and their bones), animations the model can play, its
// texture pictures, particle systems, global sounds, texture blocks with their pictures, and
// visibility rows.
#include "../Graphics/GraphicsFixture.h"
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Graphics/Device3D.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/VisualizationMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
// The names of GlobalSounds.DTB.
std::set<std::string> GlobalSoundNames()
{
    std::set<std::string> names;
    CDtbReader reader;
    EXPECT_EQ(OpenDtbFileInDir("DATA/SOUND/", reader, "GlobalSounds.DTB", false), 0);
    const TDtbNode* root = reader.Root();
    for (uint32_t i = 0; root && i < root->childCount; ++i)
        if (const TDtbNode* name = FindDtbChild(root->Child(i), "NAME", nullptr, false))
            names.insert(NameKeyText(MakeNameKey(name->value)));
    return names;
}

// The pictures of a block named "<prefix>_<n>" with n in first..last.
int32_t NumberedPictures(const TTexBlock& block, const TNameKey& prefix, int32_t first, int32_t last)
{
    const std::string start = NameKeyText(prefix) + "_";
    int32_t count = 0;
    for (const TTexEntry& entry : block.entries)
    {
        if (std::strncmp(entry.name.text, start.c_str(), start.size()) != 0)
            continue;
        const int32_t n = std::atoi(entry.name.text + start.size());
        count += n >= first && n <= last;
    }
    return count;
}

class ShippedAspects : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!pack.IsOpen())
            GTEST_SKIP() << "the build made no DATA.PACK";
        ASSERT_EQ(LoadAspectFiles(aspects), 0) << aspects.LastError();
    }

    GraphicsTest::CRunFolderPack pack;
    CAspectMgr aspects;
};

TEST_F(ShippedAspects, HoldTheLooksOfPlacesUnitsAndGroups)
{
    for (const char* name : {"CITY",
                             "TOWN",
                             "VILLAGE",
                             "BRIDGE_LIGHT",
                             "BRIDGE_HEAVY",
                             "BUNKER",
                             "SUPPLY_DEPOT",
                             "AIRFIELD",
                             "MINEFIELD",
                             "ROAD_DOMINATION_ICON",
                             "INFANTRY_ALLIES",
                             "INFANTRY_AXIS",
                             "ARMOUR_ALLIES",
                             "ARMOUR_AXIS",
                             "ARTILLERY",
                             "TRUCKS",
                             "DIVISION_ALLIES",
                             "DIVISION_AXIS",
                             "REGIMENT_ALLIES",
                             "REGIMENT_AXIS",
                             "AIRGROUP_FIGHTERS",
                             "AIRGROUP_BOMBERS",
                             "AIRGROUP_TRANSPORTS"})
        EXPECT_NE(aspects.Find(name), nullptr) << name;
    for (const char* soldier : {"INFANTRY_ALLIES", "INFANTRY_AXIS"})
    {
        std::set<std::string> names;
        for (const TAnimAspect& anim : aspects.Find(soldier)->animations)
            names.insert(anim.name.text);
        EXPECT_EQ(names, (std::set<std::string>{"WALK", "IDLE", "DEAD"})) << soldier;
    }
    for (const char* tank : {"ARMOUR_ALLIES", "ARMOUR_AXIS"})
        EXPECT_EQ(aspects.Find(tank)->skeletonCtrl, ParseSkeletonCtrlType("TANK")) << tank;
    const TAspect* road = aspects.Find("ROAD_DOMINATION_ICON");
    ASSERT_TRUE(road->anim2D.has_value());
    EXPECT_STREQ(road->anim2D->bitmap.text, "ICON_ROADSUPPLIES");
    EXPECT_STREQ(road->texBlock.text, "SPRITES_MISC");
}

TEST_F(ShippedAspects, EveryModelAnimationBoneTextureAndEffectResolves)
{
    const std::set<std::string> sounds = GlobalSoundNames();
    CModelMgr models;
    for (const std::unique_ptr<TAspect>& aspect : aspects.Aspects())
    {
        const std::string name = aspect->name.text;
        for (const TNameKey* key : {&aspect->model, &aspect->modelLowDetail, &aspect->modelSimple})
            if (!key->IsEmpty())
            {
                TModel3D* model = models.FindOrLoad(*key);
                EXPECT_TRUE(model->loadError.empty()) << name << ": " << model->loadError;
            }
        if (aspect->model.IsEmpty())
        {
            EXPECT_TRUE(aspect->animations.empty()) << name;
            continue;
        }
        const TModel3D& model = *models.FindModel(aspect->model);
        std::set<std::string> bones;
        for (const TModelBone& bone : model.file.skeleton.bones)
            bones.insert(NameKeyText(bone.name));
        for (const TAnimAspect& anim : aspect->animations)
        {
            EXPECT_TRUE(CModelMgr::LoadAnimFile(NameKeyText(anim.file), model)) << name << " " << anim.name.text;
            for (const TFXAspect& fx : anim.effects)
            {
                if (!fx.particleSystem.empty())
                    EXPECT_TRUE(DataFileExists(kParticleFolder, "PSYS_" + fx.particleSystem + ".DTB", true))
                        << name << ": " << fx.particleSystem;
                if (fx.type == FX_BONEPARTICLE)
                    EXPECT_EQ(bones.count(NameKeyText(fx.bone)), 1u) << name << ": " << fx.bone.text;
                if (fx.type == FX_SOUND || fx.type == FX_AMBIENT_SOUND)
                    EXPECT_EQ(sounds.count(NameKeyText(fx.sound)), 1u) << name << ": " << fx.sound.text;
                if (fx.type == FX_TEXTURE)
                    EXPECT_TRUE(DataFileExists(model.Folder(), fx.texture, true)) << name << ": " << fx.texture;
            }
        }
    }
}

TEST_F(ShippedAspects, EverySpriteNamesABlockAndItsPictures)
{
    CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    for (const std::unique_ptr<TAspect>& aspect : aspects.Aspects())
    {
        const std::string name = aspect->name.text;
        if (!aspect->texBlock.IsEmpty())
            EXPECT_NE(blocks.FindBlock(aspect->texBlock), nullptr) << name;
        if (!aspect->anim2D)
            continue;
        const TAnim2D& anim = *aspect->anim2D;
        EXPECT_TRUE(aspect->sizeWorld[0] > 0.0f) << name << ": a sprite needs its size";
        TTexBlock* block = blocks.FindBlock(anim.texBlock);
        ASSERT_NE(block, nullptr) << name << ": " << anim.texBlock.text;
        if (anim.singleBitmap)
            EXPECT_NE(block->FindFirstEntry(anim.bitmap), nullptr) << name << ": " << anim.bitmap.text;
        else
            EXPECT_EQ(NumberedPictures(*block, anim.bitmap, anim.firstBitmap, anim.lastBitmap),
                      anim.lastBitmap - anim.firstBitmap + 1)
                << name << ": " << anim.bitmap.text;
    }
}

// A visibility name that is no row reads as NO_CRITERIA without a word: the files name rows only.
TEST_F(ShippedAspects, EveryVisibilityNameIsARow)
{
    for (const char* file : kAspectFiles)
    {
        CDtbReader reader;
        ASSERT_EQ(OpenDtbFileInDir(kAspectFolder, reader, file, false), 0) << file;
        const TDtbNode* root = reader.Root();
        for (uint32_t i = 0; i < root->childCount; ++i)
        {
            if (const TDtbNode* row = FindDtbChild(root->Child(i), "VISCRITERIA", nullptr, false))
                EXPECT_GT(ParseVisCriteria(row->value), 0) << file << " " << root->Child(i)->name;
            if (const TDtbNode* alt = FindDtbChild(root->Child(i), "POS_CAMORI_OFFSET_ALT", nullptr, false))
                EXPECT_GT(ParseVisCriteria(alt->Child(1)->value), 0) << file << " " << root->Child(i)->name;
        }
    }
}
} // namespace
