// Effects: an effect file (EffectSource.h) compiled on the device, one program per technique.
// Parameters and techniques are addressed by handles looked up once by name (0 = none). Values
// set on the effect are kept by it and sent to the technique's program when its pass begins (and
// at once while a pass is open), so they may be set before or after the technique is chosen.
// Begin saves the device states the technique's pass sets and End restores them. Every call
// answers an ERenderResult; a handle of the wrong kind, an array longer than declared or a call
// out of order is InvalidCall. The effect must not outlive its device. Main thread only.
#pragma once

#include "Platform/EffectSource.h"
#include "Platform/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Platform
{
class CRenderDevice;
class CRenderTexture;

using TEffectHandle = uint32_t;

// What drawing code asks of an effect; the device's effects implement it, tests may stand in.
class CRenderEffect
{
public:
    virtual ~CRenderEffect() = default;

    // Handle of a parameter or technique by exact name; 0 when the effect has none.
    virtual TEffectHandle GetParameterByName(const char* name) = 0;
    virtual TEffectHandle GetTechniqueByName(const char* name) = 0;
    // Chooses the technique that Begin runs; refused between Begin and End.
    virtual ERenderResult SetTechnique(TEffectHandle technique) = 0;
    // Starts the chosen technique (saving the states its pass sets); passes receives 1.
    virtual ERenderResult Begin(uint32_t* passes) = 0;
    // Sets the pass states and the program and sends every parameter value to it.
    virtual ERenderResult BeginPass(uint32_t pass) = 0;
    // Sends the parameter values again (values set during a pass are sent at once anyway).
    virtual ERenderResult CommitChanges() = 0;
    // Returns the device to its built-in drawing.
    virtual ERenderResult EndPass() = 0;
    // Restores the states Begin saved.
    virtual ERenderResult End() = 0;

    virtual ERenderResult SetFloat(TEffectHandle parameter, float value) = 0;
    virtual ERenderResult SetVector(TEffectHandle parameter, const float value[4]) = 0;
    virtual ERenderResult SetVectorArray(TEffectHandle parameter, const float* values, uint32_t count) = 0;
    virtual ERenderResult SetMatrix(TEffectHandle parameter, const TRenderMatrix& value) = 0;
    virtual ERenderResult SetMatrixArray(TEffectHandle parameter, const TRenderMatrix* values, uint32_t count) = 0;
    // The texture a sampler parameter puts on its stage when a pass begins (null: leave the stage).
    virtual ERenderResult SetTexture(TEffectHandle parameter, CRenderTexture* texture) = 0;
};

// Compiles every technique of a parsed effect. On failure `errors` names the file, the technique
// and the stage, followed by the compiler's text (its line numbers are the file's).
ERenderResult CreateRenderEffect(CRenderDevice& device, const TEffectSource& source,
                                 std::unique_ptr<CRenderEffect>& out, std::string* errors);
// Reads and compiles an effect file's text; a reading fault is reported as "FILE:LINE: what".
ERenderResult LoadRenderEffect(CRenderDevice& device, std::string_view fileName, std::string_view text,
                               std::unique_ptr<CRenderEffect>& out, std::string* errors);
} // namespace Platform
