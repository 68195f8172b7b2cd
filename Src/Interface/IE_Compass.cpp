/*
 * Keeps a 3D model at a fixed offset from the camera. Init only stores the aspect's name; each
 * Update tries to make the model if there is none, then moves it. Visibility lives in the element,
 * so it can be set before the model exists and is copied to it when it is made.
 */
#include "Interface/IE_Compass.h"

#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfReader.h"

namespace
{
// An interface command the compass is sent and leaves alone.
constexpr int32_t kIgnoredCommand = 36;
} // namespace

CIE_Compass::~CIE_Compass()
{
    KillVisual(m_model.Get());
}

int32_t CIE_Compass::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Compass::Init");
    const char* aspect = nullptr;
    if (reader.ReadString(node, "ASPECT", aspect) != 0)
        return 1;
    if (aspect)
        m_aspect = MakeNameKey(aspect);
    return 0;
}

void CIE_Compass::ReceiveMessage(TNodeMsg* msg)
{
    // Input events stop here, before the base class can act on them.
    if (!msg || !msg->data || msg->kind == MSG_INPUT_EVENT)
        return;
    if (msg->kind == MSG_INTERFACE && static_cast<const TItfMsgData*>(msg->data)->command == kIgnoredCommand)
        return;
    CItfElem::ReceiveMessage(msg);
}

TVec3 CIE_Compass::ModelPosition(const TVec3& eye, const TVec3& forward, const TVec3& up)
{
    // For an eye at (0, 0, 0), forward (0, 0, 1) and up (0, 1, 0) the result is (0, -145, 400).
    return Vec3AddScaled(Vec3AddScaled(eye, forward, kAhead), up, -kDown);
}

void CIE_Compass::MakeModel()
{
    // Each of these tests just puts the work off: the next Update tries again, also after the
    // world has deleted an earlier model.
    if (m_model.Get() || m_aspect.IsEmpty() || !g_pAspectMgr || !g_pGRWorld)
        return;
    const TAspect* aspect = g_pAspectMgr->Find(m_aspect);
    if (!aspect)
        return;
    int result = 0;
    if (CVI_Obj3D* model = g_pGRWorld->CreateObj3DEx(*aspect, nullptr, nullptr, &result))
    {
        // A compass hidden before its model was made must not show it now.
        model->visible = m_visible;
        m_model.Set(model);
    }
}

void CIE_Compass::Update()
{
    CItfElem::Update();
    MakeModel();
    CVisual* model = m_model.Get();
    const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (model && camera)
        model->SetPosition(ModelPosition(camera->Position(), camera->Forward(), camera->Up()));
}

void CIE_Compass::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (CVisual* model = m_model.Get())
        model->visible = visible ? 1 : 0;
}
