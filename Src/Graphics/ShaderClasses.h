// The fourteen effect wrappers: what each looks up in its effect (TShaderClassInfo) and where each
// parameter takes its value from (the scene values inside Begin, the shared inputs in Activate).
#pragma once

#include "Graphics/Shader.h"

#include <memory>

// Row 0: no effect and no techniques; activating it leaves the device as the caller set it.
class CSH_None : public CShader
{
public:
    explicit CSH_None(TShaderTable& table);
    int Init(const char* fileName, int index) override;
    int Load() override { return 0; }
    void End() override {}
    void BeginPass(int) override {}
    void EndPass() override {}
    void OnDeviceReset() override {}
    void OnDeviceLost() override {}
    void SetSceneParams() override {}
};

// Wrappers that set only per-frame values.
#define VELMARRA_SCENE_SHADER(Name)                                                                                    \
    class Name : public CShader                                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(TShaderTable& table);                                                                            \
        void SetSceneParams() override;                                                                                \
    }
// Wrappers that also set per-object values.
#define VELMARRA_OBJECT_SHADER(Name)                                                                                   \
    class Name : public CShader                                                                                        \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(TShaderTable& table);                                                                            \
        void SetSceneParams() override;                                                                                \
        void SetObjectParams() override;                                                                               \
    }

VELMARRA_SCENE_SHADER(CSH_MergeColor);
VELMARRA_SCENE_SHADER(CSH_Terrain);
VELMARRA_OBJECT_SHADER(CSH_Decals);
VELMARRA_SCENE_SHADER(CSH_Forest);
VELMARRA_SCENE_SHADER(CSH_Roads);
VELMARRA_OBJECT_SHADER(CSH_Rivers);
VELMARRA_OBJECT_SHADER(CSH_MoveArrow);
VELMARRA_OBJECT_SHADER(CSH_3DModel);
VELMARRA_OBJECT_SHADER(CSH_DirArrow);
VELMARRA_OBJECT_SHADER(CSH_Generic);
VELMARRA_SCENE_SHADER(CSH_Sprites);
VELMARRA_OBJECT_SHADER(CSH_3DModelBump);
VELMARRA_SCENE_SHADER(CSH_Weather);

#undef VELMARRA_SCENE_SHADER
#undef VELMARRA_OBJECT_SHADER

// The wrapper of a shader index (row 0 and any unknown index: CSH_None).
std::unique_ptr<CShader> MakeShaderWrapper(int index, TShaderTable& table);

// The light direction n in an object's own frame: n times the rotation part of the inverse of
// the world matrix, normalised (n itself when the matrix cannot be inverted).
TVec3 LightInObjectFrame(const TMatrix4& world, const float n[3]);
