// The fourteen effect wrappers, one class per row of the shader table: what each looks up in its
// effect (its parameters, in the handle order its enumeration gives, its techniques and its
// vertex declaration) and where each parameter takes its value from: the scene values inside
// Begin, the shared per-draw inputs (g_shaderGlobals) in Activate. They own nothing beyond what
// CShader holds for them.
#pragma once

#include "Graphics/Shader.h"

#include <memory>

// Row 0: no effect and no techniques; activating it leaves the device as the caller set it.
class CSH_None : public CShader
{
public:
    explicit CSH_None(TShaderTable& table);
    // Keeps the index and loads nothing; always 0.
    int Init(const char* fileName, int index) override;
    // There is no effect file to read.
    int Load() override { return 0; }
    // Without an effect there is no technique or pass to close.
    void End() override {}
    void BeginPass(int) override {}
    void EndPass() override {}
    // Nothing is held on the device, so a reset changes nothing.
    void OnDeviceReset() override {}
    void OnDeviceLost() override {}
    // No parameters.
    void SetSceneParams() override {}
};

// Row 1: merges a colour over 2D drawing (the cursor's flash), technique "_2D".
class CSH_MergeColor : public CShader
{
public:
    enum EParam
    {
        PARAM_COLOR,
    };
    explicit CSH_MergeColor(TShaderTable& table);
    // The merge colour from the shared colour.
    void SetSceneParams() override;
};

// Row 2: the terrain's techniques (water, attributes, simple and complex terrain, traces).
class CSH_Terrain : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_FADE_NOISE,
        PARAM_FADE_MAP,
        PARAM_TIME,
        PARAM_POS_CAM,
        PARAM_VEC_SHINE,
        PARAM_WEATHER,
        PARAM_LIGHT_DIR,
        PARAM_LIGHT_COLOR,
        PARAM_AMBIENT,
        PARAM_VERT_WORLD_DIST,
        PARAM_VERT_TEX_DIST,
        PARAM_SUPPLY_GRID,
    };
    explicit CSH_Terrain(TShaderTable& table);
    // View-projection, fades by camera height, camera, shine, clock, sun, ambient, weather and
    // the vertex spacings and the supply overlay's grid; then the terrain declaration.
    void SetSceneParams() override;
};

// Row 3: ground decals that fade with their age.
class CSH_Decals : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_TIME_ACT,
        PARAM_MULT_COLOR,
    };
    explicit CSH_Decals(TShaderTable& table);
    // View-projection and the colour factor.
    void SetSceneParams() override;
    // The decal's age on the running game's clock.
    void SetObjectParams() override;
};

// Row 4: forest billboards and their shadows.
class CSH_Forest : public CShader
{
public:
    enum EParam
    {
        PARAM_CAM_RIGHT,
        PARAM_CAM_UP,
        PARAM_CAM_POS,
        PARAM_VP,
        PARAM_LIGHT_FACTOR,
        PARAM_FADE_NOISE,
        PARAM_DIR_SHADOW,
        PARAM_DIR_RIGHT_SHADOW,
        PARAM_SHADOW_INTENSITY,
        PARAM_WINDOW_ORIGIN,
        PARAM_TREE_RECTS,
    };
    explicit CSH_Forest(TShaderTable& table);
    // Camera axes and position, view-projection, light factor, fade by height, shadow direction
    // and intensity, the forest window, the tree kinds' picture rectangles; then the forest
    // declaration.
    void SetSceneParams() override;
};

// Row 5: roads.
class CSH_Roads : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_SCALE_ZOOM,
    };
    explicit CSH_Roads(TShaderTable& table);
    // View-projection and the camera's zoom scale; then the roads declaration.
    void SetSceneParams() override;
};

// Row 6: rivers, their texture fading as the camera zooms out.
class CSH_Rivers : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_SCALE_ZOOM,
        PARAM_DESP_TEX_V,
        PARAM_TEX_INTENSITY,
    };
    explicit CSH_Rivers(TShaderTable& table);
    // View-projection, zoom scale and texture intensity; then the rivers declaration.
    void SetSceneParams() override;
    // The texture scroll from the shared uv shift.
    void SetObjectParams() override;
};

// Row 7: the arrows of planned moves.
class CSH_MoveArrow : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_SCALE_ZOOM,
        PARAM_COLOR,
        PARAM_SIZE,
    };
    explicit CSH_MoveArrow(TShaderTable& table);
    // View-projection and zoom scale; then the move-arrow declaration.
    void SetSceneParams() override;
    // The arrow's colour and size from the shared inputs.
    void SetObjectParams() override;
};

// Row 8: models, one at a time or up to 40 copies in one draw ("Instancing").
class CSH_3DModel : public CShader
{
public:
    enum EParam
    {
        PARAM_LIGHT_COLOR,
        PARAM_AMBIENT,
        PARAM_WVP,
        PARAM_SHADOW_SIZE,
        PARAM_SHADOW_TEXEL_SIZE,
        PARAM_HIGHLIGHT,
        PARAM_LIGHT_DIR,
        PARAM_ALPHA,
        PARAM_WVP_ARRAY,
        PARAM_FACTOR_ARRAY,
        PARAM_LIGHT_DIR_ARRAY,
    };
    explicit CSH_3DModel(TShaderTable& table);
    // Nothing: every value of a model is per object.
    void SetSceneParams() override;
    // The instance arrays for "Instancing", else the object's matrix, shadow, alpha, highlight
    // and light in its own frame; the light colours in both cases.
    void SetObjectParams() override;
};

// Row 9: the arrows showing a unit's direction.
class CSH_DirArrow : public CShader
{
public:
    enum EParam
    {
        PARAM_WVP,
        PARAM_COLOR,
        PARAM_LENGTH_SCALE,
    };
    explicit CSH_DirArrow(TShaderTable& table);
    // World x view-projection; then the direction-arrow declaration.
    void SetSceneParams() override;
    // The arrow's colour and length from the shared inputs.
    void SetObjectParams() override;
};

// Row 10: plain world geometry in one colour, with or without a texture.
class CSH_Generic : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_COLOR,
    };
    explicit CSH_Generic(TShaderTable& table);
    // View-projection.
    void SetSceneParams() override;
    // The shared colour.
    void SetObjectParams() override;
};

// Row 11: sprites.
class CSH_Sprites : public CShader
{
public:
    enum EParam
    {
        PARAM_VP,
        PARAM_SPRITE_RIGHT,
        PARAM_SPRITE_UP,
    };
    explicit CSH_Sprites(TShaderTable& table);
    // View-projection; the particle record's declaration for the particles' technique.
    void SetSceneParams() override;
    // The camera axes particle sprites face (from the globals).
    void SetObjectParams() override;
};

// Row 12: bump-mapped models, lit in their own frame with the camera carried into it.
class CSH_3DModelBump : public CShader
{
public:
    enum EParam
    {
        PARAM_WVP,
        PARAM_WORLD,
        PARAM_LIGHT_DIR,
        PARAM_LIGHT_COLOR,
        PARAM_AMBIENT,
        PARAM_POS_CAM,
    };
    explicit CSH_3DModelBump(TShaderTable& table);
    // The bump declaration.
    void SetSceneParams() override;
    // Matrices, light colours, the light and the scene's camera in the object's frame.
    void SetObjectParams() override;
};

// Row 13: the weather layers scrolling over the map.
class CSH_Weather : public CShader
{
public:
    enum EParam
    {
        PARAM_UV_DESP,
        PARAM_UV_DESP2,
        PARAM_UV_DESP_ALPHA,
        PARAM_GLOBAL_ALPHA,
    };
    explicit CSH_Weather(TShaderTable& table);
    // The three uv shifts and the global alpha from the shared inputs.
    void SetSceneParams() override;
};

// The wrapper of a shader index (row 0 and any unknown index: CSH_None).
std::unique_ptr<CShader> MakeShaderWrapper(int index, TShaderTable& table);

// The light direction n in an object's own frame: n times the rotation part of the inverse of
// the world matrix, normalised (n itself when the matrix cannot be inverted).
TVec3 LightInObjectFrame(const TMatrix4& world, const float n[3]);
