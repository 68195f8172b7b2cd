// The shipped aspect files load from DATA.PACK, hold the looks the game asks for, and every name
// they give resolves in the pack: models (and their bones), animations the model can play, its
// texture pictures, particle systems, global sounds, texture blocks with their pictures, and
// visibility rows. Every look an entity script's representations name is one of them, on its
// side, in a kind the representation container makes.
#include "../Graphics/GraphicsFixture.h"
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/PackFile.h"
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
#include <map>
#include <set>
#include <string>

namespace
{
// The names of GlobalSounds.DTB.
std::set<std::string> GlobalSoundNames()
{
    // Names go through the name key and back, the same way the effects' sound names do before they
    // are looked up, so both sides compare in one form. The function returns a value, so it can
    // only use EXPECT; the loop tests the root itself and yields an empty set when there is none.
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
    // The underscore is part of what must match, so the pictures of "SMOKEY_1" are not counted for
    // the prefix "SMOKE".
    const std::string start = NameKeyText(prefix) + "_";
    int32_t count = 0;
    for (const TTexEntry& entry : block.entries)
    {
        if (std::strncmp(entry.name.text, start.c_str(), start.size()) != 0)
            continue;
        // Reads the digits after the underscore. With a range of 1 to 3, "SMOKE_2" adds one and
        // "SMOKE_4" adds nothing. Two entries of the same number would both count, and the caller
        // compares the total with last - first + 1.
        const int32_t n = std::atoi(entry.name.text + start.size());
        count += n >= first && n <= last;
    }
    return count;
}

// The representation slots the scripts may fill today, with the kind each makes when its entry
// gives no TYPE (null: TYPE required), and the kinds an entry may ask for: the 3D ones, the
// sprite kinds, the bars, the ground area and the name plate.
const std::map<std::string, const char*> kModelSlots = {
    {"GROUP", nullptr},
    {"MODEL_GROUP", nullptr},
    {"MARKER", "3DMODEL"},
    {"MARKER_BATTALION", "3DMODEL"},
    {"MODEL", "3DMODEL"},
    {"STATUS_MODEL", "STATUS_MODEL"},
    // The sprite kinds' slots.
    {"FLAG", "SPRITE"},
    {"FLAG_SURRENDER", "SPRITE"},
    {"ARM", "SPRITE"},
    {"ARM_NEAR", "SPRITE"},
    {"ICON", "SPRITE"},
    {"WARNINGICON", "SPRITE"},
    {"ADJACENCY_ICON", "SPRITE"},
    {"BOMBING_ICON", "SPRITE"},
    {"SUPPLIES_ICON", "SPRITE"},
    {"SUPPLIES_ICON_CROSS", "SPRITE"},
    {"DISCOVERYICON", "DISCOVERY ICON"},
    {"SHOOTABLEICON", "SHOOTABLE_BY_ARTILLERY"},
    {"STATUSICON_BG", "MULTISPRITE"},
    {"STATUSICON_STATE", "MULTISPRITE"},
    {"STATUSICON_TERRAIN", "MULTISPRITE"},
    {"STATUSICON_INFORTRESS", "MULTISPRITE"},
    {"STATUSICON_FOREST", "MULTISPRITE"},
    {"ICON_COUNTRY", "MULTISPRITE"},
    {"BAR", "BAR"},
    {"BAR_FORTIFYING", "BAR"},
    {"BAR_HOLDING", "BAR"},
    {"BAR_DESTRUCT_TIME", "BAR"},
    {"BAR_TASK_TIME", "BAR"},
    {"BAR_INTEGRITY", "BAR"},
    {"BAR_RELOADINGTIME", "BAR"},
    {"AREA", "AREA"},
    {"NAMEPLATE", "NAMEPLATE"},
    {"AIRGROUP", "AIRGROUP"},
};
// Matched exactly, spaces included. No slot makes 3DGROUP or CITY by default, so an entry gets
// those two only by giving its TYPE.
const std::set<std::string> kModelKinds = {
    "3DMODEL", "3DGROUP", "STATUS_MODEL", "SPRITE",    "MULTISPRITE", "DISCOVERY ICON", "SHOOTABLE_BY_ARTILLERY",
    "CITY",    "BAR",     "AREA",         "NAMEPLATE", "AIRGROUP"};
// The most models one group may hold.
constexpr int kGroupModelsMax = 64;

// What one script's representations name, gathered for the checks.
struct TScriptLooks
{
    std::string script;
    std::string side; // "ALLIES", "AXIS" or empty, from the script's FACTION
    // Looks named anywhere in the script: by entries, group lines, plane types and status records.
    std::vector<std::string> aspects;
    // The group lines' share of the aspects, held a second time because only these are checked for
    // the tank controller.
    std::vector<std::string> groupAspects;
    // Models named directly rather than through an aspect: MODEL3D values and the settlement
    // lists.
    std::vector<std::string> models;
    // Slot names as found after a friend or foe wrapper is opened, never the wrapper's own name.
    std::set<std::string> slots;
    // Names of the blocks inside STATUS_MODEL entries, such as HOLD.
    std::set<std::string> statuses;
    // The pictures the sprite kinds show: the entry's aspect (whose block stands in when the
    // entry names none), the block and the picture.
    struct TPicture
    {
        std::string aspect, block, image;
    };
    std::vector<TPicture> pictures;
};

// The value text of a child, or empty.
std::string ValueOf(const TDtbNode* block, const char* key)
{
    // A child that is a list or a block gives the same empty text as a missing one, so callers
    // treat both as not given.
    const TDtbNode* node = FindDtbChild(block, key, nullptr, false);
    return node && node->kind == DTB_VALUE ? node->value : "";
}

// Reads a 3D group entry: its lines are lists of an aspect name and a count of at least one.
void ReadGroup(const TDtbNode* entry, TScriptLooks& looks)
{
    // The ASSERTs here leave this helper only; the reading of the script's other entries goes on,
    // with the failure recorded.
    const TDtbNode* lines = FindDtbChild(entry, "MODELS", nullptr, false);
    ASSERT_TRUE(lines && lines->kind != DTB_VALUE && lines->childCount > 0) << looks.script << ": a group needs MODELS";
    int total = 0;
    for (uint32_t i = 0; i < lines->childCount; ++i)
    {
        const TDtbNode* line = lines->Child(i);
        // Both values must be there before Child(0) and Child(1) are read.
        ASSERT_EQ(CheckDtbListSize(line, 2, nullptr), 0) << looks.script << ": MODELS line " << i;
        // Text without a number reads as 0 and fails the check for at least one.
        const int count = std::atoi(line->Child(1)->value);
        EXPECT_GE(count, 1) << looks.script << ": MODELS line " << i;
        total += count;
        looks.aspects.push_back(line->Child(0)->value);
        looks.groupAspects.push_back(line->Child(0)->value);
    }
    // The limit holds for the sum over the lines: lines of 40 and 30 pass one by one but make 70,
    // over 64.
    EXPECT_LE(total, kGroupModelsMax) << looks.script;
    // A missing value reads as 0. A missing RADIUS_MIN then fails the check above 0, and a missing
    // RADIUS fails against a proper minimum.
    const float radius = std::strtof(ValueOf(entry, "RADIUS").c_str(), nullptr);
    const float radiusMin = std::strtof(ValueOf(entry, "RADIUS_MIN").c_str(), nullptr);
    EXPECT_GT(radiusMin, 0.0f) << looks.script;
    EXPECT_GE(radius, radiusMin) << looks.script;
}

// A settlement's building models and their low models: HOUSES and FARMS hold three values an
// entry (model, weight triple, low model), and HOUSES is never empty.
void ReadSettlementModels(const TDtbNode* entry, TScriptLooks& looks)
{
    const TDtbNode* models = FindDtbChild(entry, "MODELS", nullptr, false);
    ASSERT_NE(models, nullptr) << looks.script;
    for (const char* key : {"HOUSES", "FARMS"})
    {
        const TDtbNode* list = FindDtbChild(models, key, nullptr, false);
        ASSERT_NE(list, nullptr) << looks.script << ": " << key;
        EXPECT_EQ(list->childCount % 3, 0u) << looks.script << ": " << key;
        // Asked of both lists, so a settlement must name at least one farm as well as one house.
        EXPECT_GT(list->childCount, 0u) << looks.script << ": " << key;
        // Takes the first and third value of each three: with six values these are 0 and 2, then 3
        // and 5, and the weights at 1 and 4 are passed over. Testing i + 2 keeps an incomplete
        // last entry from being read past the end.
        for (uint32_t i = 0; i + 2 < list->childCount; i += 3)
            for (uint32_t name : {i, i + 2})
                if (list->Child(name)->kind == DTB_VALUE)
                    looks.models.push_back(list->Child(name)->value);
    }
}

// Gathers the looks of a script's REPRESENTATIONS block, entry by entry, with the friend and foe
// wrappers opened as the container opens them (their first child only).
TScriptLooks ReadScriptLooks(const std::string& script, const TDtbNode* root)
{
    TScriptLooks looks;
    looks.script = script;
    const std::string faction =
        NameKeyText(MakeNameKey(ValueOf(FindDtbChild(root, "ENTITY", nullptr, false), "FACTION")));
    // Any other faction, or none, leaves the side empty, which later bars the script from naming
    // either side's looks.
    looks.side = faction == "ALLIES" ? "ALLIES" : faction == "AXIS" ? "AXIS" : "";
    const TDtbNode* block = FindDtbChild(root, "REPRESENTATIONS", nullptr, false);
    // Only recorded, since a function that returns a value cannot use ASSERT; the loop's own test
    // of the block then keeps it from running.
    EXPECT_NE(block, nullptr) << script;
    for (uint32_t i = 0; block && i < block->childCount; ++i)
    {
        const TDtbNode* entry = block->Child(i);
        const std::string name = entry->name;
        // From here on the entry is the wrapped one, so its slot name, TYPE and looks are read as
        // if it stood in the block directly. An empty wrapper has nothing to check.
        if (name == "FRIEND_REPR" || name == "FOE_REPR")
        {
            if (entry->childCount == 0)
                continue;
            entry = entry->Child(0);
        }
        const auto slot = kModelSlots.find(entry->name);
        if (slot == kModelSlots.end())
        {
            // An unknown slot has no default kind to go on with, so it is reported and the rest of
            // the entry is left unread.
            ADD_FAILURE() << script << ": " << entry->name << " is no slot of a 3D kind (names are exact case)";
            continue;
        }
        looks.slots.insert(slot->first);
        const std::string type = ValueOf(entry, "TYPE");
        // A TYPE in the entry wins over the slot's default. A slot whose default is null gives an
        // empty kind without one, which the next check reports: a GROUP entry has to say what it
        // is.
        const std::string kind = type.empty() ? (slot->second ? slot->second : "") : type;
        EXPECT_EQ(kModelKinds.count(kind), 1u) << script << ": " << slot->first << " makes \"" << kind << "\"";
        for (const char* key : {"ASPECT", "ASPECT_MARKER"})
            if (const std::string aspect = ValueOf(entry, key); !aspect.empty())
                looks.aspects.push_back(aspect);
        if (const std::string model = ValueOf(entry, "MODEL3D"); !model.empty())
            looks.models.push_back(model);
        if (kind == "3DGROUP")
            ReadGroup(entry, looks);
        const std::string aspect = ValueOf(entry, "ASPECT");
        // The entry's TEXBLOCK text; until the end of this pass it hides the REPRESENTATIONS node
        // of the same name.
        const std::string block = ValueOf(entry, "TEXBLOCK");
        // IMAGE is gathered even when empty, so that an entry without it still reaches the picture
        // check; IMAGE2 is optional and counts only when given.
        if (kind == "SPRITE" || kind == "SHOOTABLE_BY_ARTILLERY")
            for (const char* key : {"IMAGE", "IMAGE2"})
                if (const std::string image = ValueOf(entry, key); !image.empty() || std::string(key) == "IMAGE")
                    looks.pictures.push_back({aspect, block, image});
        // The picture's name is fixed for this kind; the entry only chooses the block, by itself
        // or through its aspect.
        if (kind == "DISCOVERY ICON")
            looks.pictures.push_back({aspect, block, "ICON_DISCOVERY"});
        // Each block inside the entry is a picture of its own. The aspect is left empty because
        // these records must name their block themselves, with nothing to fall back on.
        if (kind == "MULTISPRITE")
            for (uint32_t r = 0; r < entry->childCount; ++r)
                if (const TDtbNode* record = entry->Child(r); record->kind == DTB_BLOCK)
                    looks.pictures.push_back({"", ValueOf(record, "TEXBLOCK"), ValueOf(record, "IMAGE")});
        if (kind == "CITY")
            ReadSettlementModels(entry, looks);
        // All three plane types are required. Their ASPECT and MODEL3D are gathered without a test
        // for empty text, so one left out is still looked up with the rest.
        if (kind == "AIRGROUP")
            for (const char* planes : {"FIGHTERS", "BOMBERS", "TRANSPORTERS"})
            {
                const TDtbNode* type = FindDtbChild(entry, planes, nullptr, false);
                EXPECT_NE(type, nullptr) << script << ": " << planes;
                if (!type)
                    continue;
                looks.aspects.push_back(ValueOf(type, "ASPECT"));
                looks.models.push_back(ValueOf(type, "MODEL3D"));
            }
        // What follows reads the status records, which only this kind has.
        if (kind != "STATUS_MODEL")
            continue;
        for (uint32_t s = 0; s < entry->childCount; ++s)
        {
            const TDtbNode* record = entry->Child(s);
            // Plain values beside the status blocks are the entry's own settings, such as its TYPE
            // or ASPECT, and were read above.
            if (record->kind != DTB_BLOCK)
                continue;
            looks.statuses.insert(record->name);
            for (const char* key : {"ASPECT", "ASPECT_MARKER"})
                if (const std::string aspect = ValueOf(record, key); !aspect.empty())
                    looks.aspects.push_back(aspect);
            if (const std::string model = ValueOf(record, "MODEL3D"); !model.empty())
                looks.models.push_back(model);
        }
    }
    return looks;
}

// Loads the aspect files anew for each test, as the test library makes a fresh fixture every time.
// The tests may therefore use the aspects without checking that the load worked.
class ShippedAspects : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so a build without the pack
        // reports skipped tests and not failed ones.
        if (!pack.IsOpen())
            GTEST_SKIP() << "the build made no DATA.PACK";
        ASSERT_EQ(LoadAspectFiles(aspects), 0) << aspects.LastError();
    }

    // Declared before the aspects, so it is made first and destroyed last.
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
        // Compared as a set: the order in the file is free, but one animation more or fewer than
        // these three fails.
        std::set<std::string> names;
        for (const TAnimAspect& anim : aspects.Find(soldier)->animations)
            names.insert(anim.name.text);
        EXPECT_EQ(names, (std::set<std::string>{"WALK", "IDLE", "DEAD"})) << soldier;
    }
    for (const char* tank : {"ARMOUR_ALLIES", "ARMOUR_AXIS"})
        EXPECT_EQ(aspects.Find(tank)->skeletonCtrl, ParseSkeletonCtrlType("TANK")) << tank;
    const TAspect* road = aspects.Find("ROAD_DOMINATION_ICON");
    // The optional must hold a value before the lines below look into it.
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
        // The detailed, low and simple models may each be left out, but one that is named must
        // load.
        for (const TNameKey* key : {&aspect->model, &aspect->modelLowDetail, &aspect->modelSimple})
            if (!key->IsEmpty())
            {
                // A failed load still gives a model, which carries the reason in its error text.
                TModel3D* model = models.FindOrLoad(*key);
                EXPECT_TRUE(model->loadError.empty()) << name << ": " << model->loadError;
            }
        // Without a model nothing could play an animation, so none may be listed, and the checks
        // below have nothing to work on.
        if (aspect->model.IsEmpty())
        {
            EXPECT_TRUE(aspect->animations.empty()) << name;
            continue;
        }
        // The loop above has already loaded this model, so here it is only looked up.
        const TModel3D& model = *models.FindModel(aspect->model);
        std::set<std::string> bones;
        for (const TModelBone& bone : model.file.skeleton.bones)
            bones.insert(NameKeyText(bone.name));
        for (const TAnimAspect& anim : aspect->animations)
        {
            // The animation is loaded for this very model, so a file that exists but does not suit
            // it is meant to fail as well.
            EXPECT_TRUE(CModelMgr::LoadAnimFile(NameKeyText(anim.file), model)) << name << " " << anim.name.text;
            // Only the name an effect's type uses is checked: a bone for bone particles, a sound
            // for both sound types, a file in the model's own folder for textures. A particle
            // system is checked whenever it is named, whatever the type.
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
    // The test needs only the names in the blocks, so no textures are made for them.
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    for (const std::unique_ptr<TAspect>& aspect : aspects.Aspects())
    {
        const std::string name = aspect->name.text;
        // An aspect may go without a block, but a name that is given must be found.
        if (!aspect->texBlock.IsEmpty())
            EXPECT_NE(blocks.FindBlock(aspect->texBlock), nullptr) << name;
        if (!aspect->anim2D)
            continue;
        const TAnim2D& anim = *aspect->anim2D;
        EXPECT_TRUE(aspect->sizeWorld[0] > 0.0f) << name << ": a sprite needs its size";
        TTexBlock* block = blocks.FindBlock(anim.texBlock);
        // Asserted because the block is used right after; a miss ends the whole test, leaving
        // later aspects unchecked.
        ASSERT_NE(block, nullptr) << name << ": " << anim.texBlock.text;
        // A single picture is found by its full name. A sequence needs every number of its range:
        // first 1 and last 8 ask for 8 pictures.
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
        // Reads the files themselves, since a loaded aspect no longer shows whether NO_CRITERIA
        // was written or came from a name that is no row.
        CDtbReader reader;
        ASSERT_EQ(OpenDtbFileInDir(kAspectFolder, reader, file, false), 0) << file;
        const TDtbNode* root = reader.Root();
        for (uint32_t i = 0; i < root->childCount; ++i)
        {
            // A result above 0 is asked for, so NO_CRITERIA written out in a file fails too; an
            // aspect that wants none leaves the line out.
            if (const TDtbNode* row = FindDtbChild(root->Child(i), "VISCRITERIA", nullptr, false))
                EXPECT_GT(ParseVisCriteria(row->value), 0) << file << " " << root->Child(i)->name;
            // The alternative offset is a list whose second value is the visibility name.
            if (const TDtbNode* alt = FindDtbChild(root->Child(i), "POS_CAMORI_OFFSET_ALT", nullptr, false))
                EXPECT_GT(ParseVisCriteria(alt->Child(1)->value), 0) << file << " " << root->Child(i)->name;
        }
    }
}

TEST_F(ShippedAspects, EveryLookTheEntityScriptsNameExistsOnTheirSide)
{
    // The last part only stands in for a file name; what is wanted is the folder entry, which
    // gives the range of its files.
    const TPackFolder* folder = g_pPackFile->FindPackPath("DATA/SCRIPTS/ENTS/x");
    ASSERT_NE(folder, nullptr);
    CModelMgr models;
    CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    int32_t battalions = 0;
    for (uint32_t f = 0; f < folder->fileCount; ++f)
    {
        // A folder's files stand in a row in the pack's table: with a first file of 100 and a
        // count of 3 they are 100, 101 and 102.
        const std::string file = g_pPackFile->Files()[folder->firstFile + f].name;
        CDtbReader reader;
        ASSERT_EQ(OpenDtbFileInDir("DATA/SCRIPTS/ENTS/", reader, file, false), 0) << file << reader.SyntaxError();
        const TScriptLooks looks = ReadScriptLooks(file, reader.Root());
        for (const std::string& name : looks.aspects)
        {
            const TAspect* aspect = aspects.Find(name.c_str());
            EXPECT_NE(aspect, nullptr) << file << ": no aspect " << name;
            // A name that ends in a side may be used only by a script of that side. INFANTRY_AXIS
            // in a script of the ALLIES compares "_ALLIES" with "_AXIS" and fails, and so it does
            // in a script without a side, where "_" alone is compared. Names without such an
            // ending, like TRUCKS, are free to all.
            const std::string upper = NameKeyText(MakeNameKey(name));
            for (const char* side : {"_ALLIES", "_AXIS"})
                if (upper.size() > std::strlen(side) && upper.ends_with(side))
                    EXPECT_EQ("_" + looks.side, side) << file << ": " << name << " is another side's";
        }
        for (const std::string& name : looks.models)
            EXPECT_TRUE(models.FindOrLoad(MakeNameKey(name))->loadError.empty()) << file << ": model " << name;
        // Every picture a sprite shows is in its block (the entry's, else its aspect's).
        for (const TScriptLooks::TPicture& picture : looks.pictures)
        {
            const TAspect* aspect = picture.aspect.empty() ? nullptr : aspects.Find(picture.aspect.c_str());
            // The entry's own block comes first, even when its aspect has one too; the aspect's is
            // used only when the entry names none.
            const TNameKey blockName = MakeNameKey(!picture.block.empty() ? picture.block.c_str()
                                                   : aspect               ? aspect->texBlock.text
                                                                          : "");
            TTexBlock* block = blocks.FindBlock(blockName);
            // The message gives the block and picture sought; the test stops here because the next
            // check needs the block.
            ASSERT_NE(block, nullptr) << file << ": no block " << blockName.text << " for " << picture.image;
            EXPECT_NE(block->FindFirstEntry(MakeNameKey(picture.image.c_str())), nullptr)
                << file << ": " << blockName.text << " has no " << picture.image;
        }
        // A tank in a group turns its turret and cannon only through the aspect's tank controller.
        for (const std::string& name : looks.groupAspects)
            if (const TAspect* aspect = aspects.Find(name.c_str()); aspect && !aspect->model.IsEmpty())
            {
                const TModel3D* model = models.FindOrLoad(aspect->model);
                bool turret = false;
                for (const TModelBone& bone : model->file.skeleton.bones)
                    turret = turret || NameKeyText(bone.name) == "TURRET";
                // Checked both ways: a model with a TURRET bone needs the tank controller, and a
                // model without that bone must not have it. Aspects that were not found are passed
                // over here, as the first loop has reported them.
                EXPECT_EQ(aspect->skeletonCtrl == ParseSkeletonCtrlType("TANK"), turret) << file << ": " << name;
            }
        // The checks below are for battalion scripts alone, known by how their file name starts,
        // spelled and cased exactly so.
        if (file.rfind("Batallion_", 0) != 0)
            continue;
        ++battalions;
        // These four slots must be there, and others may join them; the statuses below, in
        // contrast, must be exactly the two named.
        for (const char* slot : {"GROUP", "STATUS_MODEL", "MARKER", "MARKER_BATTALION"})
            EXPECT_EQ(looks.slots.count(slot), 1u) << file << ": " << slot;
        EXPECT_EQ(looks.statuses, (std::set<std::string>{"FORTIFIED", "HOLD"})) << file;
        EXPECT_FALSE(looks.side.empty()) << file;
    }
    // Without this, a change in how the files are named would leave the battalion checks unrun and
    // the test still passing.
    EXPECT_GT(battalions, 0);
}
} // namespace
