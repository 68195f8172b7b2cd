/*
 * Turns a parsed effect into one compiled program per technique and runs it on the device.
 * Building fills the parameter and technique lists once, and handles are positions in those lists.
 * Setters copy values into the parameter list, and from there an upload step sends them to the
 * current technique's program, either when a pass begins or at once while one is open. Drawing
 * follows a strict order: choose a technique, Begin, BeginPass, draw, EndPass, End. Two flags and
 * the current technique index enforce that order.
 */
#include "Platform/RenderEffect.h"

#include "Platform/RenderDevice.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

namespace Platform
{
namespace
{
// Set in technique handles and clear in parameter handles, so one kind passed where the other is
// expected is refused instead of picking an unrelated entry.
constexpr TEffectHandle kTechniqueBit = 0x80000000u;

// Prefixes the compiler's lines "0:LINE(COL): ..." with the file name, since #line made the
// numbers the file's.
std::string NameCompilerLines(std::string log, const std::string& fileName)
{
    // The first line has no newline before it, so the loop below cannot match it. With the file
    // name "a.fx", "0:12(5): error" becomes "a.fx:12(5): error".
    if (log.rfind("0:", 0) == 0)
        log.replace(0, 2, fileName + ":");
    // Only a "0:" straight after a newline is replaced, which leaves the same characters inside a
    // message alone. Searching on from at + 1 steps past the newline just handled.
    for (size_t at = log.find("\n0:"); at != std::string::npos; at = log.find("\n0:", at + 1))
        log.replace(at + 1, 2, fileName + ":");
    return log;
}

// A declared parameter with its last value, kept on the CPU so that it can be sent again to
// whichever technique's program runs next.
struct TParamValue
{
    TEffectParamDecl decl;
    std::vector<float> values; // floats of the elements set so far
    uint32_t elements = 0;     // elements set (0: never set)
    // Stored as a bare pointer with no reference taken, so the texture must stay alive for as long
    // as a pass of this effect may upload it.
    CRenderTexture* texture = nullptr;
};

// Copies share the program pointer and do not release it; the effect's destructor does that once
// for each list entry.
struct TTechnique
{
    std::string name;
    TEffectPassStates states;
    CRenderProgram* program = nullptr;
};

struct TSavedState
{
    ERenderState state;
    uint32_t value;
};

// m_inPass is only true while m_begun is, and m_begun only while m_current is a valid index.
// Methods that use the current technique rely on this.
class CDeviceEffect final : public CRenderEffect
{
public:
    explicit CDeviceEffect(CRenderDevice& device) : m_device(device) {}
    ~CDeviceEffect() override
    {
        // The device is still drawing with one of the programs released below, so it is detached
        // first.
        if (m_inPass)
            m_device.SetProgram(nullptr);
        for (TTechnique& t : m_techniques)
            if (t.program)
                t.program->Release();
    }

    // Stops at the first technique that fails. Programs compiled before it are already in the
    // list, so the destructor releases them when the half-built effect is dropped.
    ERenderResult Build(const TEffectSource& source, std::string* errors)
    {
        for (const TEffectParamDecl& p : source.params)
            m_params.push_back({p, {}, 0, nullptr});
        for (const TEffectTechniqueDecl& t : source.techniques)
        {
            TTechnique technique{t.name, t.states, nullptr};
            std::string log;
            const ERenderResult r =
                m_device.CreateProgram(BuildEffectStageSource(source, t, true),
                                       BuildEffectStageSource(source, t, false), &technique.program, &log);
            if (r != ERenderResult::Ok)
            {
                if (errors)
                    *errors = source.fileName + ": technique " + t.name + " (vertex " +
                              source.codes[static_cast<size_t>(t.vertex)].name + ", fragment " +
                              source.codes[static_cast<size_t>(t.fragment)].name + ") does not compile:\n" +
                              NameCompilerLines(log, source.fileName);
                return r;
            }
            m_techniques.push_back(technique);
        }
        return ERenderResult::Ok;
    }

    TEffectHandle GetParameterByName(const char* name) override
    {
        // A null name ends the loop before any comparison and yields 0. Handles are index + 1,
        // which keeps 0 free to mean "none".
        for (size_t i = 0; name && i < m_params.size(); ++i)
            if (m_params[i].decl.name == name)
                return static_cast<TEffectHandle>(i + 1);
        return 0;
    }

    TEffectHandle GetTechniqueByName(const char* name) override
    {
        // The first technique gets 0x80000001, the second 0x80000002.
        for (size_t i = 0; name && i < m_techniques.size(); ++i)
            if (m_techniques[i].name == name)
                return kTechniqueBit | static_cast<TEffectHandle>(i + 1);
        return 0;
    }

    ERenderResult SetTechnique(TEffectHandle technique) override
    {
        // Refused after Begin because the saved states were picked from the current technique; a
        // switch would make the pass set states that End does not restore.
        if (m_begun || !(technique & kTechniqueBit))
            return ERenderResult::InvalidCall;
        // A handle with only the technique bit set wraps to 0xFFFFFFFF here and fails the range
        // check below.
        const TEffectHandle index = (technique & ~kTechniqueBit) - 1;
        if (index >= m_techniques.size())
            return ERenderResult::InvalidCall;
        m_current = static_cast<int>(index);
        return ERenderResult::Ok;
    }

    ERenderResult Begin(uint32_t* passes) override
    {
        if (m_begun || m_current < 0)
            return ERenderResult::InvalidCall;
        m_saved.clear();
        // A negative state value means the technique leaves that state alone, so it is neither
        // saved here nor set in BeginPass. The tests in both methods must stay paired.
        const TEffectPassStates& s = Technique().states;
        if (s.blend >= 0)
            Save({ERenderState::AlphaBlendEnable, ERenderState::SrcBlend, ERenderState::DestBlend});
        if (s.zwrite >= 0)
            Save({ERenderState::ZWriteEnable});
        if (s.ztest >= 0)
            Save({ERenderState::ZEnable});
        if (s.cull >= 0)
            Save({ERenderState::CullMode});
        m_begun = true;
        if (passes)
            *passes = 1;
        return ERenderResult::Ok;
    }

    ERenderResult BeginPass(uint32_t pass) override
    {
        // There is one pass, so 0 is the only index accepted, and it cannot be opened twice
        // without EndPass.
        if (!m_begun || m_inPass || pass != 0)
            return ERenderResult::InvalidCall;
        const TEffectPassStates& s = Technique().states;
        if (s.blend == 0)
            m_device.SetRenderState(ERenderState::AlphaBlendEnable, 0);
        else if (s.blend > 0)
        {
            m_device.SetRenderState(ERenderState::AlphaBlendEnable, 1);
            m_device.SetRenderState(ERenderState::SrcBlend, kBlendSrcAlpha);
            // Blend 1 is ordinary transparency; a greater value adds the source, scaled by its
            // alpha, to what is already there.
            m_device.SetRenderState(ERenderState::DestBlend, s.blend == 1 ? kBlendInvSrcAlpha : kBlendOne);
        }
        if (s.zwrite >= 0)
            m_device.SetRenderState(ERenderState::ZWriteEnable, static_cast<uint32_t>(s.zwrite));
        if (s.ztest >= 0)
            m_device.SetRenderState(ERenderState::ZEnable, static_cast<uint32_t>(s.ztest));
        // The technique counts from 0 and the device enum from 1: 0 gives kCullNone, 1 kCullCW and
        // 2 kCullCCW.
        if (s.cull >= 0)
            m_device.SetRenderState(ERenderState::CullMode, kCullNone + static_cast<uint32_t>(s.cull));
        m_device.SetProgram(Technique().program);
        // Vertex inputs a layout leaves out read as these: white for colours, else zero.
        glVertexAttrib4f(static_cast<GLuint>(VertexAttributeSlot(EDeclUsage::Color, 0)), 1, 1, 1, 1);
        glVertexAttrib4f(static_cast<GLuint>(VertexAttributeSlot(EDeclUsage::Color, 1)), 1, 1, 1, 1);
        // Must be set before CommitChanges, which sends nothing while no pass is open.
        m_inPass = true;
        return CommitChanges();
    }

    ERenderResult CommitChanges() override
    {
        // Not an error outside a pass: the values stay stored and go out with the next BeginPass.
        if (!m_inPass)
            return ERenderResult::Ok;
        for (TParamValue& p : m_params)
            Upload(p);
        return ERenderResult::Ok;
    }

    ERenderResult EndPass() override
    {
        if (!m_inPass)
            return ERenderResult::InvalidCall;
        m_device.SetProgram(nullptr);
        m_inPass = false;
        return ERenderResult::Ok;
    }

    ERenderResult End() override
    {
        if (!m_begun)
            return ERenderResult::InvalidCall;
        // A caller may skip EndPass; the program is then detached here before the states are put
        // back.
        if (m_inPass)
            EndPass();
        // Each state was saved at most once, so the order of restoring does not matter.
        for (const TSavedState& s : m_saved)
            m_device.SetRenderState(s.state, s.value);
        m_saved.clear();
        m_begun = false;
        return ERenderResult::Ok;
    }

    ERenderResult SetFloat(TEffectHandle parameter, float value) override
    {
        return Store(parameter, EEffectParamKind::Float, &value, 1, 1);
    }

    ERenderResult SetVector(TEffectHandle parameter, const float value[4]) override
    {
        return Store(parameter, EEffectParamKind::Vector, value, 1, 4);
    }

    ERenderResult SetVectorArray(TEffectHandle parameter, const float* values, uint32_t count) override
    {
        return Store(parameter, EEffectParamKind::Vector, values, count, 4);
    }

    ERenderResult SetMatrix(TEffectHandle parameter, const TRenderMatrix& value) override
    {
        return Store(parameter, EEffectParamKind::Matrix, &value.m[0][0], 1, 16);
    }

    ERenderResult SetMatrixArray(TEffectHandle parameter, const TRenderMatrix* values, uint32_t count) override
    {
        // The null test comes before the element is addressed; Store then turns the null into
        // InvalidCall.
        return Store(parameter, EEffectParamKind::Matrix, values ? &values[0].m[0][0] : nullptr, count, 16);
    }

    ERenderResult SetTexture(TEffectHandle parameter, CRenderTexture* texture) override
    {
        // Null is a valid texture here, unlike null values in Store. The sampler's stage number is
        // still sent, but the stage keeps its texture.
        TParamValue* p = Param(parameter, EEffectParamKind::Texture);
        if (!p)
            return ERenderResult::InvalidCall;
        p->texture = texture;
        p->elements = 1;
        if (m_inPass)
            Upload(*p);
        return ERenderResult::Ok;
    }

private:
    // Only valid once a technique has been chosen; Begin checks that, and the other callers run
    // after a successful Begin.
    TTechnique& Technique() { return m_techniques[static_cast<size_t>(m_current)]; }

    void Save(std::initializer_list<ERenderState> states)
    {
        for (ERenderState s : states)
            m_saved.push_back({s, m_device.GetRenderState(s)});
    }

    // Checks the handle's range and kind in one place, so each setter answers InvalidCall for a
    // technique handle, an unknown one or a parameter of another kind.
    TParamValue* Param(TEffectHandle handle, EEffectParamKind kind)
    {
        if (handle == 0 || (handle & kTechniqueBit) || handle > m_params.size())
            return nullptr;
        TParamValue& p = m_params[handle - 1];
        return p.decl.kind == kind ? &p : nullptr;
    }

    ERenderResult Store(TEffectHandle handle, EEffectParamKind kind, const float* values, uint32_t count,
                        uint32_t floatsEach)
    {
        TParamValue* p = Param(handle, kind);
        // A declared count of 0 or less marks a single value, so one element is accepted.
        const uint32_t capacity = p && p->decl.count > 0 ? static_cast<uint32_t>(p->decl.count) : 1;
        if (!p || !values || count == 0 || count > capacity)
            return ERenderResult::InvalidCall;
        // Replaces the whole earlier value. Three vectors for a parameter declared with four store
        // 12 floats and elements = 3, and only those three are sent; five would be refused above.
        p->values.assign(values, values + count * floatsEach);
        p->elements = count;
        if (m_inPass)
            Upload(*p);
        return ERenderResult::Ok;
    }

    void Upload(TParamValue& p)
    {
        // A value never set is not sent, which also keeps values[0] below from reading an empty
        // vector. Textures go on regardless, since the sampler needs its stage number even with no
        // texture set.
        if (p.elements == 0 && p.decl.kind != EEffectParamKind::Texture)
            return;
        CRenderProgram* program = Technique().program;
        const char* name = p.decl.name.c_str();
        switch (p.decl.kind)
        {
        case EEffectParamKind::Float:
            program->SetFloat(name, p.values[0]);
            break;
        case EEffectParamKind::Vector:
            program->SetFloats(name, p.values.data(), static_cast<int>(p.elements * 4));
            break;
        case EEffectParamKind::Matrix:
        {
            std::vector<TRenderMatrix> matrices(p.elements);
            // Store kept 16 floats per matrix, so the byte counts match: two matrices are 32
            // floats, or 128 bytes on both sides.
            std::memcpy(matrices.data(), p.values.data(), p.values.size() * sizeof(float));
            program->SetMatrices(name, matrices.data(), static_cast<int>(p.elements));
            break;
        }
        case EEffectParamKind::Texture:
            program->SetInt(name, p.decl.stage);
            if (p.texture)
                m_device.SetTexture(p.decl.stage, p.texture);
            break;
        }
    }

    CRenderDevice& m_device;
    // Filled by Build and never resized afterwards, so handles stay valid for the effect's whole
    // life.
    std::vector<TParamValue> m_params;
    std::vector<TTechnique> m_techniques;
    std::vector<TSavedState> m_saved;
    int m_current = -1;
    bool m_begun = false;
    bool m_inPass = false;
};
} // namespace

ERenderResult CreateRenderEffect(CRenderDevice& device, const TEffectSource& source,
                                 std::unique_ptr<CRenderEffect>& out, std::string* errors)
{
    // Held locally until the build succeeds, so on failure the caller's `out` keeps what it had
    // and the partial effect is destroyed here.
    auto effect = std::make_unique<CDeviceEffect>(device);
    const ERenderResult r = effect->Build(source, errors);
    if (r != ERenderResult::Ok)
        return r;
    out = std::move(effect);
    return ERenderResult::Ok;
}

ERenderResult LoadRenderEffect(CRenderDevice& device, std::string_view fileName, std::string_view text,
                               std::unique_ptr<CRenderEffect>& out, std::string* errors)
{
    TEffectSource source;
    std::string error;
    // A text that does not parse never reaches the device, and `out` is left untouched.
    if (!ParseEffectSource(fileName, text, source, error))
    {
        if (errors)
            *errors = error;
        return ERenderResult::InvalidCall;
    }
    return CreateRenderEffect(device, source, out, errors);
}
} // namespace Platform
