// The shipped data the selection and the entity panels read from the build's DATA.PACK: the
// retreat flag look and picture of every entity kind that gets a unit panel, the pennant of every
// country in the SPRITES_MISC block, and a text for every message and group word of the selection.
#include "../Graphics/GraphicsFixture.h"
#include "Base/NameTables.h"
#include "Base/StringTables.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Itf/EntItfCtr.h"
#include "Game/Itf/MultiSelection.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/Aspect.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// GoogleTest builds a new fixture for each test, so the pack member is constructed before SetUp
// asks whether it is open.
class ShippedPanelData : public testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, so a build without the pack
        // reports skipped tests, not failed ones.
        if (!pack.IsOpen())
            GTEST_SKIP() << "the build made no DATA.PACK";
        InitNameTables();
    }

    GraphicsTest::CRunFolderPack pack;
};

TEST_F(ShippedPanelData, EveryUnitPanelKindHasItsRetreatFlagAndEveryCountryItsPennant)
{
    CAspectMgr aspects;
    ASSERT_EQ(LoadAspectFiles(aspects), 0) << aspects.LastError();
    CDevice3D device{TDevice3DSettings{}};
    TTexBlockOptions options;
    // Only the block's entries are looked up by name here, so no textures are needed.
    options.makeTextures = false;
    CTexBlockMgr blocks(device, options);
    ASSERT_EQ(blocks.LoadDTB(), 0) << blocks.LastError();
    TTexBlock* sprites = blocks.FindBlock(MakeNameKey("SPRITES_MISC"));
    ASSERT_NE(sprites, nullptr);

    int32_t unitPanels = 0;
    for (int32_t kind = 0; kind < kEntKindCount; ++kind)
    {
        const std::unique_ptr<CEntItfCtr> panel = CreateEntItfCtr(kind);
        // The null test comes first because a kind may have no controller to ask for its code.
        if (!panel || panel->KindCode() != EIC_UNIT)
            continue;
        ++unitPanels;
        // One string serves both lookups: a kind named BATTALION needs FLEE_FLAG_BATTALION as a
        // look and as a sprite entry.
        const std::string flag = std::string("FLEE_FLAG_") + EntKindName(kind);
        const TAspect* look = aspects.Find(flag.c_str());
        // This must stop the test, since the look is dereferenced next; the EXPECT checks let the
        // loop go on to the remaining kinds.
        ASSERT_NE(look, nullptr) << flag;
        EXPECT_GT(look->sizeWorld[0], 0.0f) << flag << ": the panel's sprite takes its size from the look";
        EXPECT_STREQ(look->texBlock.text, "SPRITES_MISC") << flag;
        EXPECT_NE(sprites->FindFirstEntry(MakeNameKey(flag.c_str())), nullptr) << flag;
    }
    // Without this count the loop would pass with nothing checked if no kind gave a unit panel.
    EXPECT_GE(unitPanels, 3) << "divisions, regiments and battalions have unit panels";

    for (int32_t country = 0; country < kCountryCount; ++country)
    {
        const std::string pennant = "FLAG3_" + NameKeyText(GetCountryNameKey(country));
        EXPECT_NE(sprites->FindFirstEntry(MakeNameKey(pennant.c_str())), nullptr) << pennant;
    }
}

TEST_F(ShippedPanelData, EverySelectionMessageAndGroupWordHasAText)
{
    CStringTables strings;
    ASSERT_EQ(strings.LoadTranslatedStrings(), 0);
    ASSERT_EQ(strings.LoadStringsDtb(), 0);
    for (const char* key :
         {kErrMultiselAlive, kErrMultiselPlayer, kErrMultiselParatrooper, kErrMultiselSpecialArms, kErrMultiselCurrent,
          kErrMultiselTooFar, kErrMultiselSomeTooFar, "GROUP_WORD", "MULTISEL_WORD", "ALLIES", "AXIS", "NEUTRAL"})
    {
        const char* text = strings.Translate(MakeNameKey(key), nullptr);
        // A null text must end the test here, because building a std::string from null is
        // undefined; keys after the first missing one stay unchecked.
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GT(std::string(text).size(), 0u) << key;
    }
}
} // namespace
