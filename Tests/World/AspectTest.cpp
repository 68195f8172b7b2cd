// Aspects read from DTB text: every field's default, the keys that change them, animations with
// their frame limits, force modes, blending and effects, 2D animations, every refusal with the
// file, line and key it names, and the manager's files: order, look-up, duplicates, kept trees
// and the chain of the three files that stops at the first failure.
#include "Graphics/World/Aspect.h"
#include "Base/Dtb.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Shader.h"
#include "Graphics/World/VisualizationMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// An aspect file's text parsed; Block() is its first top-level block.
struct TParsed
{
    // A parse failure is recorded with EXPECT, since the ASSERT macros return from the function
    // they stand in and cannot be used in a constructor. The test therefore goes on after a syntax
    // error, and later checks may fail as a consequence of it.
    explicit TParsed(const std::string& text)
    {
        reader = std::make_unique<CDtbReader>();
        EXPECT_EQ(reader->ParseText(text), 0) << reader->SyntaxError();
    }
    // The node is reached through the reader's root, so use it only while this object lives.
    const TDtbNode* Block(uint32_t i = 0) const { return reader->Root()->Child(i); }

    std::unique_ptr<CDtbReader> reader;
};

// Reads the block of "[ .<name> { <keys> } ]" as a record: the result, the error flag and the
// error text.
template <typename TRecord> struct TReadBlock
{
    TReadBlock(const char* name, const std::string& keys) : parsed(std::string("[ .") + name + " { " + keys + " } ]")
    {
        // The read runs in the constructor body, when flag and error already hold their initial
        // values. A flag of 1 seen later was therefore set by the read itself.
        result = record.ReadFromDTB(parsed.Block(), TAspectErrors{&flag, &error});
    }

    // Declared before the record because members are destroyed in reverse order: a record's
    // customDtb points into this tree, so the tree has to go last.
    TParsed parsed;
    TRecord record;
    // Starts at a value that is neither the 0 of success nor the 1 of a refusal.
    int result = -1;
    int32_t flag = 0;
    std::string error;
};

// An aspect named A.
struct TRead : TReadBlock<TAspect>
{
    explicit TRead(const std::string& keys) : TReadBlock("A", keys) {}
    // Another name for the base's record, not a copy, so it is valid only as long as this object.
    const TAspect& aspect = record;
};

// An animation named WALK.
struct TReadAnim : TReadBlock<TAnimAspect>
{
    explicit TReadAnim(const std::string& keys) : TReadBlock("WALK", keys) {}
    const TAnimAspect& anim = record;
};

TEST(Aspect, ABlockWithOnlyAModelKeepsEveryOtherDefault)
{
    // The model name is given in mixed case because names are stored in upper case: "050_House"
    // has to come back as "050_HOUSE".
    TRead read(".MODEL3D \"050_House\"");
    ASSERT_EQ(read.result, 0) << read.error;
    const TAspect& a = read.aspect;
    EXPECT_STREQ(a.name.text, "A");
    EXPECT_STREQ(a.model.text, "050_HOUSE");
    EXPECT_TRUE(a.modelLowDetail.IsEmpty());
    EXPECT_TRUE(a.modelSimple.IsEmpty());
    EXPECT_TRUE(a.animations.empty());
    EXPECT_FALSE(a.anim2D.has_value());
    EXPECT_EQ(a.shader, 0);
    // Exact float comparison is fine here, as these are untouched defaults rather than computed
    // values.
    EXPECT_EQ(a.sizeWorld[0], 0.0f);
    EXPECT_EQ(a.sizeWorld[1], 0.0f);
    EXPECT_EQ(a.hasSizeWorld, 0);
    EXPECT_EQ(a.sizeWorldImage2[0], 0.0f);
    EXPECT_EQ(a.hasSizeWorldImage2, 0);
    EXPECT_EQ(a.shadow, ASPECT_SHADOW_NONE);
    EXPECT_EQ(a.shadowSize, 150.0f);
    EXPECT_EQ(a.shadowTexSize, 0);
    EXPECT_EQ(a.scale, 1.0f);
    EXPECT_EQ(a.fixedScale, 0);
    EXPECT_EQ(a.posRel.z, 0.0f);
    EXPECT_EQ(a.posRelMax.z, 0.0f);
    EXPECT_EQ(a.hasPosRelMax, 0);
    EXPECT_EQ(a.camOrientedOffset[1], 0.0f);
    EXPECT_EQ(a.hasAltOffset, 0);
    EXPECT_EQ(a.altOffsetCriteria, 0);
    EXPECT_EQ(a.angRel.z, 0.0f);
    EXPECT_EQ(a.orientable, 1);
    EXPECT_EQ(a.fade, 0);
    EXPECT_EQ(a.alphaSort, 0);
    EXPECT_EQ(a.alphaVarCam, 0);
    EXPECT_EQ(a.nearAlpha + a.farAlpha + a.nearDist + a.farDist, 0.0f);
    EXPECT_EQ(a.allowAlphaVarCamToAltImage, 1);
    EXPECT_EQ(a.visCriteria, 0);
    EXPECT_TRUE(a.texBlock.IsEmpty());
    EXPECT_EQ(a.skeletonCtrl, -1);
    EXPECT_EQ(a.customDtb, nullptr);
    EXPECT_EQ(a.useClickArea, 0);
    EXPECT_EQ(a.clickAreaLayer, 0);
    EXPECT_EQ(a.hasClickAreaLayer, 0);
}

TEST(Aspect, KeysSetTheirFields)
{
    // The values vary in case and wording on purpose. YES, yes and TRUE all switch a field on,
    // "low" is stored as "LOW", and the shader and controller names are recognised in mixed or
    // lower case. Most values differ from the defaults checked in the test above, so a key that is
    // ignored shows up as a failure.
    TRead read(".MODEL3DLD \"low\" .MODEL3D_SIMPLE \"simple\" .SCALE 2.5 .FIXED_SCALE YES .FADE yes .ALPHASORT TRUE "
               ".ORIENTABLE NO .POS_REL ( 1 2 3 ) .POS_REL_MAX ( 4 5 6 ) .ANG_REL ( 0 0 90 ) "
               ".POS_CAMORIENTED_OFFSET ( 7 8 ) .SHADOW YES .SHADOW_SIZE 40 .SHADOWTEX_SIZE 3 "
               ".VISCRITERIA \"BUNKER\" .TEXBLOCK \"SPRITES_MISC\" .SHADER \"Sprites\" .SKELETON_CTRL \"tank\" "
               ".ALLOW_ALPHAVARCAM_TO_ALT_IMAGE NO "
               ".ALPHAVARCAM { .NEAR_ALPHA 0.2 .FAR_ALPHA 1 .NEAR_DIST 100 .FAR_DIST 900 } "
               ".POS_CAMORI_OFFSET_ALT ( ( 3 140 ) \"DIVISION_FLAG\" ) .USE_CLICKAREA YES .CA_LAYER 4 "
               ".CUSTOM_DTB { .ANY ( 1 2 ) }");
    ASSERT_EQ(read.result, 0) << read.error;
    const TAspect& a = read.aspect;
    EXPECT_STREQ(a.modelLowDetail.text, "LOW");
    EXPECT_STREQ(a.modelSimple.text, "SIMPLE");
    EXPECT_EQ(a.scale, 2.5f);
    EXPECT_EQ(a.fixedScale, 1);
    EXPECT_EQ(a.fade, 1);
    EXPECT_EQ(a.alphaSort, 1);
    EXPECT_EQ(a.orientable, 0);
    EXPECT_EQ(a.posRel.y, 2.0f);
    EXPECT_EQ(a.posRelMax.z, 6.0f);
    EXPECT_EQ(a.hasPosRelMax, 1);
    EXPECT_EQ(a.angRel.z, 90.0f);
    EXPECT_EQ(a.camOrientedOffset[1], 8.0f);
    EXPECT_EQ(a.shadow, ASPECT_SHADOW_ON);
    EXPECT_EQ(a.shadowSize, 40.0f);
    EXPECT_EQ(a.shadowTexSize, 3);
    // Compared with the parser's own answer rather than a number, so the test holds whatever value
    // BUNKER maps to. It proves that the key reaches the parser, not that the parser is right.
    EXPECT_EQ(a.visCriteria, ParseVisCriteria("BUNKER"));
    EXPECT_STREQ(a.texBlock.text, "SPRITES_MISC");
    EXPECT_EQ(a.shader, SHADER_SPRITES);
    EXPECT_EQ(a.skeletonCtrl, ParseSkeletonCtrlType("TANK"));
    EXPECT_EQ(a.allowAlphaVarCamToAltImage, 0);
    EXPECT_EQ(a.alphaVarCam, 1);
    // Exact equality holds only if the parsed text rounds to the same float as the literal 0.2f. A
    // reader that computes the value another way could miss it by the last bit.
    EXPECT_EQ(a.nearAlpha, 0.2f);
    EXPECT_EQ(a.farDist, 900.0f);
    // The alternative offset is a nested list: the inner pair ( 3 140 ) gives the two offsets and
    // the name after it the criteria. BadKeysFailNamingWhatIsWrong covers the forms with the name
    // or the inner list left out.
    EXPECT_EQ(a.hasAltOffset, 1);
    EXPECT_EQ(a.altOffset[0], 3.0f);
    EXPECT_EQ(a.altOffset[1], 140.0f);
    EXPECT_EQ(a.altOffsetCriteria, ParseVisCriteria("DIVISION_FLAG"));
    EXPECT_EQ(a.useClickArea, 1);
    EXPECT_EQ(a.clickAreaLayer, 4);
    EXPECT_EQ(a.hasClickAreaLayer, 1);
    // An ASSERT, because the next line searches below this node. The node belongs to the tree held
    // by read, which is still alive here.
    ASSERT_NE(a.customDtb, nullptr);
    EXPECT_NE(FindDtbChild(a.customDtb, "ANY", nullptr, false), nullptr);
}

// The world sizes: SIZE_WORLD (integers) sets the flag, SIZEX_WORLD only the width; the second
// image follows the first unless it is given.
TEST(Aspect, WorldSizesAndTheSecondImageFollowTheirKeys)
{
    // When SIZE_WORLD ( 30 20 ) meets SIZEX_WORLD 99 the width stays 30, so the pair wins over the
    // single width. The second image follows the first as a whole or not at all: with
    // SIZEX_WORLD_IMAGE2 7 it becomes 7 by 0 with its flag clear, and does not borrow the height
    // 20. A size given only for the second image leaves the first one alone.
    struct TCase
    {
        const char* keys;
        float w, h;
        uint8_t has;
        float w2, h2;
        uint8_t has2;
    } cases[] = {
        {".SIZEX_WORLD 12.5", 12.5f, 0.0f, 0, 12.5f, 0.0f, 0},
        {".SIZE_WORLD ( 30 20 )", 30.0f, 20.0f, 1, 30.0f, 20.0f, 1},
        {".SIZE_WORLD ( 30 20 ) .SIZEX_WORLD 99", 30.0f, 20.0f, 1, 30.0f, 20.0f, 1},
        {".SIZE_WORLD ( 30 20 ) .SIZEX_WORLD_IMAGE2 7", 30.0f, 20.0f, 1, 7.0f, 0.0f, 0},
        {".SIZEX_WORLD 5 .SIZE_WORLD_IMAGE2 ( 8 9 )", 5.0f, 0.0f, 0, 8.0f, 9.0f, 1},
        {"", 0.0f, 0.0f, 0, 0.0f, 0.0f, 0},
    };
    for (const TCase& c : cases)
    {
        TRead read(c.keys);
        // A failed ASSERT leaves the whole test, so the rows after it are not run; the keys in the
        // message tell which row it was.
        ASSERT_EQ(read.result, 0) << c.keys << ": " << read.error;
        const TAspect& a = read.aspect;
        EXPECT_EQ(a.sizeWorld[0], c.w) << c.keys;
        EXPECT_EQ(a.sizeWorld[1], c.h) << c.keys;
        EXPECT_EQ(a.hasSizeWorld, c.has) << c.keys;
        EXPECT_EQ(a.sizeWorldImage2[0], c.w2) << c.keys;
        EXPECT_EQ(a.sizeWorldImage2[1], c.h2) << c.keys;
        EXPECT_EQ(a.hasSizeWorldImage2, c.has2) << c.keys;
    }
}

TEST(Aspect, ClickLayerIsReadOnlyWithAClickArea)
{
    // The layer key alone is passed over: neither the value nor its flag is stored. The flag is
    // what tells a layer given as 0 from no layer at all.
    TRead without(".CA_LAYER 4");
    EXPECT_EQ(without.aspect.clickAreaLayer, 0);
    EXPECT_EQ(without.aspect.hasClickAreaLayer, 0);
    // Having the USE_CLICKAREA key is not enough; its value must be a yes before the layer is
    // read.
    TRead off(".USE_CLICKAREA NO .CA_LAYER 4");
    EXPECT_EQ(off.aspect.hasClickAreaLayer, 0);
}

// Every refusal fails the aspect, sets the caller's flag and names the key, the line and the
// routine that refused it; an effect's refusal is read inside an animation.
TEST(Aspect, BadKeysFailNamingWhatIsWrong)
{
    // Both strings are looked for as parts of the error text. The routine is given as a prefix
    // such as "TAnim2D::", which shows that the refusal came from the nested reader and was passed
    // up through the aspect. ALL_BITMAP_NUMBERS together with BITMAP is reported under the name
    // ALL_BITMAPS. The long model name has 32 characters, one more than the 31 allowed.
    struct TCase
    {
        const char* keys;
        const char* named;
        const char* routine;
    } cases[] = {
        {".MODEL3D \"\"", "MODEL3D", "TAspect::"},
        {".MODEL3DLD ( a b )", "MODEL3DLD", "TAspect::"},
        {".MODEL3D_SIMPLE { }", "MODEL3D_SIMPLE", "TAspect::"},
        {".TEXBLOCK \"\"", "TEXBLOCK", "TAspect::"},
        {".MODEL3D \"A_MODEL_NAME_OF_THIRTY_TWO_CHARS\"", "longer than 31", "TAspect::"},
        {".SHADER \"NoSuchShader\"", "SHADER", "TAspect::"},
        {".SKELETON_CTRL \"HORSE\"", "SKELETON_CTRL", "TAspect::"},
        {".POS_CAMORI_OFFSET_ALT ( ( 1 2 ) )", "POS_CAMORI_OFFSET_ALT", "TAspect::"},
        {".POS_CAMORI_OFFSET_ALT ( 1 \"CITY\" )", "POS_CAMORI_OFFSET_ALT", "TAspect::"},
        {".POS_REL ( 1 2 )", "POS_REL", "TAspect::"},
        {".SIZE_WORLD 12", "SIZE_WORLD", "TAspect::"},
        {".CUSTOM_DTB 3", "CUSTOM_DTB", "TAspect::"},
        {".ALPHAVARCAM { .NEAR_ALPHA ( 1 ) }", "NEAR_ALPHA", "TAspect::"},
        {".ANIMATIONS 3", "ANIMATIONS", "TAspect::"},
        {".ANIM2D { .BITMAP \"X\" .ALL_BITMAPS YES }", "ALL_BITMAPS", "TAnim2D::"},
        {".ANIM2D { .BITMAP \"X\" .ALL_BITMAP_NUMBERS YES }", "ALL_BITMAPS", "TAnim2D::"},
        {".ANIM2D { .BITMAP \"\" }", "BITMAP", "TAnim2D::"},
        {".ANIM2D 3", "ANIM2D", "TAnim2D::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FORCESTATIC ( 1 ) } }", "FORCESTATIC", "ReadForceStaticVal"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .FRAME_START 1 } } }", "TYPE", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"EXPLOSION\" } } }", "EXPLOSION", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE ( 1 ) } } }", "TYPE", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"BONEPARTICLE\" .PSYS \"Smoke\" } } }", "BONE", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"SOUND\" } } }", "SOUND", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"AMBIENT_SOUND\" } } }", "SOUND", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"TEXTURE\" .TEXTURE \"\" } } }", "TEXTURE", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .FX { .TYPE \"PARTICLE\" .PSYS ( 1 ) } } }", "PSYS", "TFXAspect::"},
        {".ANIMATIONS { .W { .FILE \"F\" .MESH_CONTROL { .FRAME 2 } } }", "MESH", "TAnimAspect::"},
    };
    for (const TCase& c : cases)
    {
        // The whole row is read as an aspect even when the fault lies in an effect, so the result
        // and flag checked below also show that the failure travels from the effect through the
        // animation to the aspect.
        TRead read(c.keys);
        EXPECT_EQ(read.result, 1) << c.keys;
        EXPECT_EQ(read.flag, 1) << c.keys;
        EXPECT_NE(read.error.find(c.named), std::string::npos) << c.keys << ": " << read.error;
        EXPECT_NE(read.error.find(c.routine), std::string::npos) << c.keys << ": " << read.error;
        // The line number stands between colons in the message. It is 1 for each row because
        // TReadBlock puts the text on a single line.
        EXPECT_NE(read.error.find(":1: "), std::string::npos) << read.error;
    }
}

TEST(Aspect, LongBlockNamesAreRefusedNotCut)
{
    TParsed parsed("[ .AN_ASPECT_NAME_OF_THIRTY_TWO_CHAR { .MODEL3D \"M\" } ]");
    TAspect aspect;
    std::string error;
    // The flag pointer is null here, so a caller that wants only the error text can leave the flag
    // out.
    EXPECT_EQ(aspect.ReadFromDTB(parsed.Block(), TAspectErrors{nullptr, &error}), 1);
    EXPECT_NE(error.find("longer than 31"), std::string::npos) << error;
    // The name stays empty after the refusal. A name cut to 31 characters could otherwise collide
    // with another aspect's.
    EXPECT_TRUE(aspect.name.IsEmpty());
}

TEST(AnimAspect, AnEntryWithOnlyAFileKeepsItsDefaults)
{
    // FILE is the one key an animation cannot do without;
    // AFailingEffectStopsTheAnimationsThatFollow checks the refusal when it is absent.
    TReadAnim read(".FILE \"walk\"");
    ASSERT_EQ(read.result, 0) << read.error;
    const TAnimAspect& a = read.anim;
    EXPECT_STREQ(a.name.text, "WALK");
    EXPECT_STREQ(a.file.text, "WALK");
    EXPECT_EQ(a.frameStart, 0);
    // A final frame of -1 sets no upper limit, as the first row of FrameLimitsMustBeInOrder shows.
    EXPECT_EQ(a.frameFinal, -1);
    EXPECT_EQ(a.frameLoopStart, 0);
    EXPECT_EQ(a.fps, 25);
    EXPECT_TRUE(a.effects.empty());
    EXPECT_TRUE(a.keyframes.empty());
    EXPECT_TRUE(a.meshControls.empty());
    EXPECT_EQ(a.forceMode, ANIM_FORCE_NONE);
    EXPECT_EQ(a.blendTime, 0.0f);
    EXPECT_EQ(a.useInterpolation, 1);
    EXPECT_EQ(a.loop, 0);
    EXPECT_EQ(a.inverted, 0);
}

// The blend time counts only with USE_BLEND (0.5 s unless BLEND_TIME says); the force mode comes
// from its two switches.
TEST(AnimAspect, BlendTimeAndForceModeFollowTheirSwitches)
{
    // BLEND_TIME 1.2 gives 0 by itself and 1.2 once USE_BLEND is on, even though USE_BLEND comes
    // second in the text: the result must not be settled while BLEND_TIME is being read. The two
    // force switches combine into a mode of their own, so with both on neither single mode is
    // right.
    struct TCase
    {
        const char* keys;
        float blend;
        int32_t mode;
    } cases[] = {
        {".USE_BLEND TRUE", 0.5f, ANIM_FORCE_NONE},
        {".BLEND_TIME 1.2", 0.0f, ANIM_FORCE_NONE},
        {".BLEND_TIME 1.2 .USE_BLEND YES", 1.2f, ANIM_FORCE_NONE},
        {".BLEND_TIME 1.2 .USE_BLEND NO", 0.0f, ANIM_FORCE_NONE},
        {".FORCESTATIC TRUE", 0.0f, ANIM_FORCE_STATIC},
        {".FORCENOTURN TRUE", 0.0f, ANIM_FORCE_NOTURN},
        {".FORCESTATIC TRUE .FORCENOTURN TRUE", 0.0f, ANIM_FORCE_STATIC_NOTURN},
        {".FORCESTATIC NO .FORCENOTURN NO", 0.0f, ANIM_FORCE_NONE},
    };
    for (const TCase& c : cases)
    {
        // FILE is put in front of each row because an animation without it is refused, which would
        // hide the keys under test.
        TReadAnim read(std::string(".FILE \"F\" ") + c.keys);
        ASSERT_EQ(read.result, 0) << c.keys;
        EXPECT_EQ(read.anim.blendTime, c.blend) << c.keys;
        EXPECT_EQ(read.anim.forceMode, c.mode) << c.keys;
    }
}

TEST(AnimAspect, FrameLimitsMustBeInOrder)
{
    // The start may not exceed the final frame, and the loop start must lie between them, both
    // ends included: 10, 20 with a loop start of 20 passes and 21 fails. With a final frame of -1
    // the upper limit falls away, so a loop start of 40 is valid. A loop start that is not given
    // takes the value of the start, hence 10 in the second row.
    struct TCase
    {
        const char* keys;
        bool valid;
        int32_t loopStart;
    } cases[] = {
        {".FRAME_START 10 .FRAME_FINAL -1 .FRAME_LOOP_START 40", true, 40},
        {".FRAME_START 10", true, 10},
        {".FRAME_START 10 .FRAME_FINAL 20 .FRAME_LOOP_START 20", true, 20},
        {".FRAME_START 10 .FRAME_FINAL 9", false, 10},
        {".FRAME_START 10 .FRAME_LOOP_START 9", false, 9},
        {".FRAME_START 10 .FRAME_FINAL 20 .FRAME_LOOP_START 21", false, 21},
        {".FRAME_START -2", false, -2},
        {".FRAME_FINAL -5", false, 0},
    };
    for (const TCase& c : cases)
    {
        TReadAnim read(std::string(".FILE \"F\" ") + c.keys);
        EXPECT_EQ(read.result == 0, c.valid) << c.keys;
        // Checked for refused rows too: the values are stored before they are judged, so
        // FRAME_START -2 leaves -2 as the loop start in the failed record.
        EXPECT_EQ(read.anim.frameLoopStart, c.loopStart) << c.keys;
        if (!c.valid)
            EXPECT_NE(read.error.find("ReadFrameLimitsFromDTB"), std::string::npos) << read.error;
    }
}

TEST(AnimAspect, KeyFramesMeshControlsAndSwitches)
{
    // MESH_CONTROL may be repeated; each block adds one entry in the order of the text. The second
    // leaves out FRAME and so gets 0, while a block without MESH is refused.
    TReadAnim read(".FILE \"F\" .FPS 12 .LOOP YES .INVERTED YES .USE_INTERPOLATION NO .KEYFRAMES ( \"step\" \"land\" ) "
                   ".MESH_CONTROL { .MESH \"muzzle\" .FRAME 3 } .MESH_CONTROL { .MESH \"exhaust\" }");
    ASSERT_EQ(read.result, 0) << read.error;
    const TAnimAspect& a = read.anim;
    EXPECT_EQ(a.fps, 12);
    EXPECT_EQ(a.loop, 1);
    EXPECT_EQ(a.inverted, 1);
    EXPECT_EQ(a.useInterpolation, 0);
    // An ASSERT, since the next line indexes the vector and would read past its end if an entry
    // were missing.
    ASSERT_EQ(a.keyframes.size(), 2u);
    EXPECT_STREQ(a.keyframes[1].text, "LAND");
    ASSERT_EQ(a.meshControls.size(), 2u);
    EXPECT_STREQ(a.meshControls[0].mesh.text, "MUZZLE");
    EXPECT_EQ(a.meshControls[0].frame, 3);
    EXPECT_EQ(a.meshControls[1].frame, 0);
}

// Each effect type reads the keys it takes and no others.
TEST(FXAspect, EachTypeReadsItsOwnKeys)
{
    // The first three effects also carry keys that their type does not take, such as SOUND and
    // TEXTURE on the BONEPARTICLE. These are passed over without an error, and the checks below
    // expect the fields to keep their defaults. The lower-case "particle" shows that type names
    // ignore case.
    TReadAnim read(".FILE \"F\" "
                   ".FX { .TYPE \"BONEPARTICLE\" .PSYS \"MuzzleFlashBig\" .BONE \"cannon\" .FRAME_START 2 "
                   "      .FRAME_FINAL 9 .DIR_ANG ( 90 0 ) .PROBABILITY 0.5 .SOUND \"GUN_TANK\" .TEXTURE \"t.bmp\" } "
                   ".FX { .TYPE \"particle\" .PSYS \"Smoke\" .FRAME_START 4 .BONE \"cannon\" } "
                   ".FX { .TYPE \"SOUND\" .SOUND \"GUN_TANK\" .FRAME_START 1 .PSYS \"Smoke\" } "
                   ".FX { .TYPE \"TEXTURE\" .TEXTURE \"Soldier_Axis.bmp\" .ONLYONCE YES } "
                   ".FX { .TYPE \"AMBIENT_SOUND\" .SOUND \"ENGINE_TANK\" .FADEIN_TIME 1 .FADEOUT_TIME 2 }");
    ASSERT_EQ(read.result, 0) << read.error;
    const std::vector<TFXAspect>& fx = read.anim.effects;
    ASSERT_EQ(fx.size(), 5u);
    EXPECT_EQ(fx[0].type, FX_BONEPARTICLE);
    // Particle system and texture names keep the case they are written in, unlike the bone name
    // below, which is stored in upper case. Code that compares them has to allow for the
    // difference.
    EXPECT_EQ(fx[0].particleSystem, "MuzzleFlashBig");
    EXPECT_STREQ(fx[0].bone.text, "CANNON");
    EXPECT_EQ(fx[0].frameStart, 2);
    EXPECT_EQ(fx[0].frameFinal, 9);
    // DIR_ANG is written in degrees and stored in radians, so 90 becomes about 1.5707963. The
    // conversion rounds, which is why a tolerance is used here and exact equality elsewhere.
    EXPECT_NEAR(fx[0].dirAng[0], 1.5707963f, 1e-6f);
    EXPECT_EQ(fx[0].probability, 0.5f);
    EXPECT_TRUE(fx[0].sound.IsEmpty());
    EXPECT_TRUE(fx[0].texture.empty());
    EXPECT_EQ(fx[1].type, FX_PARTICLE);
    // The text does give FRAME_START 4; the -1 is the default that remains because the key is not
    // read for this type.
    EXPECT_EQ(fx[1].frameStart, -1) << "a particle effect takes no frames";
    EXPECT_TRUE(fx[1].bone.IsEmpty());
    EXPECT_EQ(fx[2].type, FX_SOUND);
    EXPECT_STREQ(fx[2].sound.text, "GUN_TANK");
    EXPECT_TRUE(fx[2].particleSystem.empty());
    EXPECT_EQ(fx[3].texture, "Soldier_Axis.bmp");
    EXPECT_EQ(fx[3].onlyOnce, 1);
    EXPECT_EQ(fx[3].probability, 1.0f);
    EXPECT_EQ(fx[4].fadeInTime, 1.0f);
    EXPECT_EQ(fx[4].fadeOutTime, 2.0f);
}

// A failing effect fails its animation, and the aspect reads no animation after it.
TEST(Aspect, AFailingEffectStopsTheAnimationsThatFollow)
{
    // IDLE reads well. FIRE is added to the list and then fails at its first effect, which has no
    // SOUND, so its valid second effect and the whole of DEAD are never read. That leaves two
    // animations, the last of them incomplete.
    TRead read(".ANIMATIONS { .IDLE { .FILE \"IDLE\" } .FIRE { .FILE \"FIRE\" .FX { .TYPE \"SOUND\" } "
               ".FX { .TYPE \"SOUND\" .SOUND \"GUN_TANK\" } } .DEAD { .FILE \"DEAD\" } }");
    EXPECT_EQ(read.result, 1);
    ASSERT_EQ(read.aspect.animations.size(), 2u);
    EXPECT_STREQ(read.aspect.animations[1].name.text, "FIRE");
    // The single entry is the failing effect itself: it stays in the list, so the contents of a
    // failed record must not be taken as valid.
    EXPECT_EQ(read.aspect.animations[1].effects.size(), 1u) << "reading stops at the failing effect";
    TRead noFile(".ANIMATIONS { .IDLE { .LOOP YES } }");
    EXPECT_EQ(noFile.result, 1);
    EXPECT_NE(noFile.error.find("FILE"), std::string::npos) << noFile.error;
}

TEST(Anim2D, DefaultsAndWhatClearsTheSingleBitmap)
{
    // It is the presence of a range key that clears the flag, not its value: ALL_BITMAP_NUMBERS NO
    // gives 0 just as ALL_BITMAPS YES does. The empty row also shows that BITMAP may be left out,
    // while an empty BITMAP is refused.
    struct TCase
    {
        const char* keys;
        uint8_t single;
    } cases[] = {
        {"", 1}, {".FIRST_BITMAP 2", 0}, {".LAST_BITMAP 3", 0}, {".ALL_BITMAP_NUMBERS NO", 0}, {".ALL_BITMAPS YES", 0},
    };
    for (const TCase& c : cases)
    {
        TParsed parsed(std::string("[ .ANIM2D { ") + c.keys + " } ]");
        TAnim2D anim;
        // Called without the error targets, which are optional here.
        ASSERT_EQ(anim.ReadFromDTB(parsed.Block()), 0) << c.keys;
        EXPECT_EQ(anim.singleBitmap, c.single) << c.keys;
    }
    TRead read(
        ".ANIM2D { .TEXBLOCK \"PARTICLES\" .BITMAP \"FIRE\" .FIRST_BITMAP 0 .LAST_BITMAP 7 .FPS 12 .PINGPONG YES "
        ".RANDOM_START YES }");
    ASSERT_EQ(read.result, 0) << read.error;
    // The value is dereferenced on the next line, so the test has to stop here if no animation was
    // stored.
    ASSERT_TRUE(read.aspect.anim2D.has_value());
    const TAnim2D& a = *read.aspect.anim2D;
    EXPECT_STREQ(a.texBlock.text, "PARTICLES");
    EXPECT_STREQ(a.bitmap.text, "FIRE");
    EXPECT_EQ(a.lastBitmap, 7);
    EXPECT_EQ(a.fps, 12);
    EXPECT_EQ(a.pingPong, 1);
    EXPECT_EQ(a.randomStart, 1);
    EXPECT_EQ(a.allBitmapNumbers, 0);
    // An object that has read nothing shows the defaults come from the type itself and not from
    // ReadFromDTB.
    TAnim2D fresh;
    EXPECT_EQ(fresh.fps, 25);
    EXPECT_EQ(fresh.firstBitmap, 0);
    EXPECT_EQ(fresh.singleBitmap, 1);
}

// The manager's files under a working folder of their own.
class AspectFiles : public testing::Test
{
protected:
    void Write(const char* name, const std::string& text) { folder.Write(std::string(kAspectFolder) + name, text); }

    TestSupport::CTempFolder folder;
    // Declared after folder because it is built from its path. On destruction it goes first,
    // before the folder it refers to.
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    // GoogleTest builds a new fixture for each test, so the manager starts empty and names used in
    // one test cannot clash with those of another.
    CAspectMgr manager;
};

TEST_F(AspectFiles, AspectsAreFoundByNameInReadingOrder)
{
    // The blocks stand on separate lines with CR LF ends, the form in which the tests below also
    // count line numbers.
    Write("ONE.dtb", "[\r\n .Tank { .MODEL3D \"T\" }\r\n .CITY { .MODEL3D \"C\" }\r\n]\r\n");
    ASSERT_EQ(LoadAspectFile(manager, "ONE.dtb"), 0) << manager.LastError();
    ASSERT_EQ(manager.Aspects().size(), 2u);
    EXPECT_STREQ(manager.Aspects()[0]->name.text, "TANK");
    // Compares addresses: the look-up must return the manager's own object, not an equal one. The
    // lower-case "tank" finds the block written as "Tank", since both become "TANK".
    EXPECT_EQ(manager.Find("tank"), manager.Aspects()[0].get());
    EXPECT_STREQ(manager.Find(MakeNameKey("CITY"))->model.text, "C");
    EXPECT_EQ(manager.Find("NOTHING"), nullptr);
    // A parsed tree is kept only for the sake of customDtb pointers. Neither aspect has one, so
    // the tree need not outlive the load.
    EXPECT_EQ(manager.KeptTrees(), 0u) << "no aspect points into the tree";
}

// A failing aspect is kept and ends the file; a second aspect of a name already read is
// dropped and ends the file too; both name the file and the line.
TEST_F(AspectFiles, AFailureOrADuplicateEndsTheFile)
{
    Write("BAD.dtb", "[\r\n .A { }\r\n .B { .SHADER \"none such\" }\r\n .C { }\r\n]\r\n");
    EXPECT_EQ(LoadAspectFile(manager, "BAD.dtb"), 1);
    ASSERT_EQ(manager.Aspects().size(), 2u);
    EXPECT_STREQ(manager.Aspects()[1]->name.text, "B");
    EXPECT_NE(manager.LastError().find("BAD.dtb:3: TAspect::ReadFromDTB"), std::string::npos) << manager.LastError();

    // A separate manager is needed: the first one already holds an A and would refuse the next
    // file at its first block.
    CAspectMgr again;
    // The second block is written .a to show that names differing only in case are duplicates. The
    // first one read stays in place, so A must still have the model FIRST.
    Write("DUP.dtb", "[\r\n .A { .MODEL3D \"FIRST\" }\r\n .a { .MODEL3D \"SECOND\" }\r\n .C { }\r\n]\r\n");
    EXPECT_EQ(LoadAspectFile(again, "DUP.dtb"), 1);
    ASSERT_EQ(again.Aspects().size(), 1u);
    EXPECT_STREQ(again.Find("A")->model.text, "FIRST");
    EXPECT_NE(again.LastError().find("DUP.dtb:3"), std::string::npos) << again.LastError();
    EXPECT_NE(again.LastError().find("already defined"), std::string::npos) << again.LastError();
}

TEST_F(AspectFiles, CustomBlocksKeepTheirTreeUntilRelease)
{
    Write("CUSTOM.dtb", "[\r\n .A { .CUSTOM_DTB { .LABEL \"x\" } }\r\n]\r\n");
    Write("PLAIN.dtb", "[\r\n .B { }\r\n]\r\n");
    // The order matters: the plain file is loaded second, so a count of 1 shows both that it adds
    // no tree and that it does not push out the one already kept.
    ASSERT_EQ(LoadAspectFile(manager, "CUSTOM.dtb"), 0);
    ASSERT_EQ(LoadAspectFile(manager, "PLAIN.dtb"), 0);
    EXPECT_EQ(manager.KeptTrees(), 1u);
    // This pointer leads into the kept tree, so it is used only before Release(), which drops the
    // tree along with the aspects pointing into it.
    const TDtbNode* label = FindDtbChild(manager.Find("A")->customDtb, "LABEL", nullptr, false);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->value, "x");
    manager.Release();
    EXPECT_EQ(manager.KeptTrees(), 0u);
    EXPECT_TRUE(manager.Aspects().empty());
}

// The three files in order; a missing, empty, unparsable or failing file stops the chain.
TEST_F(AspectFiles, TheChainStopsAtTheFirstFileThatFails)
{
    // An empty named string marks the row that succeeds, with the three aspects G, U and GR. The
    // unparsable text leaves 0 aspects although .G comes before the break, so nothing is taken
    // from a text that does not parse; a text that parses but has a bad key leaves the failing G,
    // hence 1. The last row shows that names must be unique across the files, not just within one.
    struct TCase
    {
        const char* generic; // null: missing
        const char* units;
        size_t aspects;
        const char* named;
    } cases[] = {
        {"[ .G { } ]", "[ .U { } ]", 3, ""},
        {nullptr, "[ .U { } ]", 0, "ASP_Generic.dtb is missing or empty"},
        {"", "[ .U { } ]", 0, "ASP_Generic.dtb is missing or empty"},
        {"[ .G { ", "[ .U { } ]", 0, "ASP_Generic.dtb"},
        {"[ .G { .SKELETON_CTRL \"X\" } ]", "[ .U { } ]", 1, "SKELETON_CTRL"},
        {"[ .G { } ]", nullptr, 1, "ASP_Units.dtb is missing or empty"},
        {"[ .G { } ]", "[ .G { } ]", 1, "already defined"},
    };
    for (const TCase& c : cases)
    {
        // Each row gets a folder of its own, so a file written for an earlier row cannot stand in
        // for one that this row leaves out. The fixture's folder and manager are not used here.
        TestSupport::CTempFolder own;
        TestSupport::CScopedWorkingFolder in(own.Path());
        if (c.generic)
            own.Write(std::string(kAspectFolder) + "ASP_Generic.dtb", c.generic);
        if (c.units)
            own.Write(std::string(kAspectFolder) + "ASP_Units.dtb", c.units);
        // The third file is present and valid in each row, so GR can be absent only because the
        // chain stopped earlier.
        own.Write(std::string(kAspectFolder) + "ASP_Units_Groups.dtb", "[ .GR { } ]");
        CAspectMgr chain;
        // The first character of named tells the outcome: a terminating zero means success and a
        // result of 0, anything else means 1.
        EXPECT_EQ(LoadAspectFiles(chain), *c.named ? 1 : 0) << c.named;
        EXPECT_EQ(chain.Aspects().size(), c.aspects) << c.named;
        EXPECT_EQ(chain.Find("GR") != nullptr, !*c.named) << c.named;
        // Searching for an empty string always succeeds, so this check has no effect on the
        // successful row.
        EXPECT_NE(chain.LastError().find(c.named), std::string::npos) << chain.LastError();
    }
}
} // namespace
