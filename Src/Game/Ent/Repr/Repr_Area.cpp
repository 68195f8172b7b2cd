/*
 * Keeps a ground disc and an optional click box on one entity. Init makes both; a later change of
 * place or radius goes to the disc first and then through FitClickBox, which takes the box from
 * the disc's bounds. Visual() is asked afresh in each method because the world may delete the
 * disc, and a null answer ends the work on it.
 */
#include "Game/Ent/Repr/Repr_Area.h"

#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfInputMgr.h"

namespace
{
// The picture is shown as painted until the owner gives a colour.
constexpr uint32_t kPlainColour = 0xFFFFFFFFu;
} // namespace

CRepr_Area::~CRepr_Area()
{
    if (m_area && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_area);
    KillVisual(m_visual.Get());
}

CVI_Area* CRepr_Area::Visual() const
{
    return static_cast<CVI_Area*>(m_visual.Get());
}

int32_t CRepr_Area::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    if (const TDtbNode* texture = FindDtbChild(node, "TEXTURE", nullptr, false))
    {
        const char* name = GetDtbString(texture, nullptr);
        if (!name)
            result = Fail("TEXTURE is not a text");
        else if (CGRWorld* world = ReprWorld())
        {
            TAreaDesc desc;
            desc.texture = name;
            desc.colour = kPlainColour;
            desc.currentRadius = desc.radius;
            m_visual.Set(world->CreateAreaAt(desc));
        }
    }
    bool clickable = false;
    if (const TDtbNode* flag = FindDtbChild(node, "CLICKAREA", nullptr, false))
        clickable = GetDtbBool(flag, nullptr);
    int32_t layer = kNoClickLayer;
    if (const TDtbNode* value = FindDtbChild(node, "CA_LAYER", nullptr, false))
        layer = GetDtbInt(value, nullptr);
    // The click box does not exist yet, so the FitClickBox inside Place does nothing here; the box
    // is fitted by its own call once it is attached.
    Place();
    CVI_Area* visual = Visual();
    if (clickable && visual && owner && g_pItfInputMgr)
    {
        m_area = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, owner);
        if (m_area)
        {
            m_area->AttachToVisual(visual);
            if (layer != kNoClickLayer)
                m_area->SetClickLayer(layer);
            FitClickBox();
            m_area->SetEnabled(true);
        }
    }
    return result;
}

void CRepr_Area::FitClickBox()
{
    CVI_Area* visual = Visual();
    // The type check is what makes the cast to CCA_3D_Box below valid.
    if (!m_area || !visual || m_area->GetType() != CA_3D_BOX)
        return;
    auto* box = static_cast<CCA_3D_Box*>(m_area);
    float bounds[6];
    visual->GetBounds(bounds);
    const TVec3 at = visual->position;
    box->SetPosition(at);
    // GetBounds gives a low corner in the world and then three sizes, while the box wants corners
    // relative to its position: at x 100, a low corner of 80 and a size of 40 give extents from
    // -20 to 20.
    const TVec3 low{bounds[0] - at.x, bounds[1] - at.y, bounds[2] - at.z};
    box->SetExtents(low, {low.x + bounds[3], low.y + bounds[4], low.z + bounds[5]});
}

void CRepr_Area::Place()
{
    CVI_Area* visual = Visual();
    if (!visual || !owner)
        return;
    visual->SetPosition2D({owner->position.x, owner->position.y});
    FitClickBox();
}

void CRepr_Area::ApplyVisibility()
{
    const bool show = ReprCriteriaVisible(criteria);
    // Compared before visible is overwritten; an unchanged state is still passed on, with a fade
    // time of 0.
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    CVI_Area* visual = Visual();
    if (!visual)
        return;
    SwitchVisual(visual, show, changed ? kFadeSeconds : 0.0f);
    if (m_area)
        m_area->SetEnabled(show);
}

void CRepr_Area::SetParam(uint32_t colour)
{
    if (CVI_Area* visual = Visual())
        visual->colour = colour;
}

void CRepr_Area::SetRadius(float radius)
{
    CVI_Area* visual = Visual();
    if (!visual)
        return;
    visual->SetRadius(radius);
    visual->SetCurrentRadius(radius);
    FitClickBox();
}

void CRepr_Area::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    // Two markers with nothing between them: this class adds neither the colour nor the radius to
    // the record.
    stream.WriteMarker();
    stream.WriteMarker();
}

void CRepr_Area::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    stream.ReadMarker();
    stream.ReadMarker();
}
