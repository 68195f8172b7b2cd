/*
 * Draws the battle map in a clipped window and turns pointer events into pans, zooms and camera
 * moves. The drawing hangs on three values: m_pan (the map's corner inside the element), m_mapSize
 * and m_scale (pixels per world unit). Init sets them from SIZE and the terrain rectangle, ZoomBy
 * and PanBy change them, and PlaceMap hands position and size to the visuals. The layers and the
 * units scheme read the same values through the element, so these must be set before CreateLayers
 * and the scheme's Init run.
 */
#include "Game/Hud/IE_MiniMap.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/Hud/MinimapLayer.h"
#include "Game/Hud/UnitsScheme.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/TerrainHeights.h"
#include "Input/KeyNames.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"

#include <algorithm>

namespace
{
// The map's rectangle when no terrain map is loaded: the default map of 8 x 8 tiles.
constexpr float kDefaultWorldSize = 8.0f * CTerrainHeights::kTileSize;
// The debug text's column and colour.
constexpr int32_t kDebugX = 20;
constexpr uint32_t kDebugColour = 0xFFFFFFFFu;

// The world rectangle of the running map, else the default map's.
TRectF MapRect()
{
    if (g_pTerrainHeights)
    {
        // A terrain map with an empty rectangle counts as none: the scale is divided by this width
        // and height, so neither may be zero.
        const TRectF rect = g_pTerrainHeights->Rect();
        if (rect.w > 0.0f && rect.h > 0.0f)
            return rect;
    }
    return {0.0f, 0.0f, kDefaultWorldSize, kDefaultWorldSize};
}

CCamera* ProgramCamera()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
}
} // namespace

CIE_MiniMap::CIE_MiniMap() = default;

CIE_MiniMap::~CIE_MiniMap()
{
    // The layers go while the element still exists, because their destructors reach the draw-block
    // manager through it. m_layers holds bare pointers into m_updateList, so it is emptied before
    // the owners. The clip group goes last, after the visuals made in it.
    m_layers.clear();
    m_updateList.clear();
    m_unitsScheme.reset();
    if (g_pDrawBlockMgr)
    {
        g_pDrawBlockMgr->DeleteVisual(m_mapQuad);
        g_pDrawBlockMgr->DeleteVisual(m_viewportLines);
        if (m_clipGroup)
            g_pDrawBlockMgr->DeleteClipGroup(m_clipGroup);
    }
}

std::unique_ptr<CItfElem> CIE_MiniMap::Make()
{
    return std::make_unique<CIE_MiniMap>();
}

bool CIE_MiniMap::RegisterType()
{
    return CItfElem::RegisterType("MINIMAP", &CIE_MiniMap::Make);
}

int32_t CIE_MiniMap::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_MiniMap::Init");
    m_name = MakeNameKey(kName);
    m_worldRect = MapRect();
    int32_t size[2] = {0, 0};
    const TDtbNode* sizeNode = reader.Find(node, "SIZE", true);
    if (!sizeNode || reader.ReadInt2(node, "SIZE", size) != 0)
        return 1;
    // The map needs at least one pixel inside its border on each axis.
    if (size[0] <= 2 * kInset || size[1] <= 2 * kInset)
        return reader.Fail(sizeNode, "SIZE", "leaves no room for the map inside its border");
    SetSize(size[0], size[1]);

    if (g_pDrawBlockMgr)
    {
        // Both visuals are made in the clip group, so it comes first. The outline gets the next
        // draw layer so that the picture does not cover it.
        m_clipGroup = g_pDrawBlockMgr->CreateClipGroup(ScreenRect());
        m_mapQuad =
            g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(kPicture), MakeNameKey(kPicture), m_layer, m_clipGroup);
        m_viewportLines = g_pDrawBlockMgr->CreateLines(m_layer + 1, m_clipGroup);
    }
    if (m_mapQuad && m_mapQuad->Entry())
        m_imageSize = {static_cast<int32_t>(m_mapQuad->Entry()->width),
                       static_cast<int32_t>(m_mapQuad->Entry()->height)};

    m_pan = {kInset, kInset};
    // The border comes off both sides: an element 206 pixels wide keeps 200 for the map, and over
    // a world 1000 units wide the scale is 0.2 pixels per unit.
    m_mapSize = {m_size.x - 2 * kInset, m_size.y - 2 * kInset};
    m_scale = {static_cast<float>(m_mapSize.x) / m_worldRect.w, static_cast<float>(m_mapSize.y) / m_worldRect.h};

    if (m_mapQuad)
    {
        m_mapQuad->SetVisible(IsVisible());
        m_mapQuad->SetFiltering(Filtered());
    }
    if (m_viewportLines)
    {
        m_viewportLines->SetVisible(IsVisible());
        // Four empty lines reserve the outline's sides; UpdateViewport overwrites them by index
        // and gives up when there are fewer.
        for (int32_t i = 0; i < 4; ++i)
            m_viewportLines->AddLine(kOutlineColour, 0, 0, 0, 0);
    }
    CreateClickArea();

    if (const int32_t result = CreateLayers(); result != 0)
        return result;

    if (g_pNodeRegistry)
        g_pNodeRegistry->SetNextInSecondRange();
    m_unitsScheme = std::make_unique<CUnitsScheme>();
    return m_unitsScheme->Init(*this);
}

// A layer is handed to its owner, m_updateList, before its Init and joins m_layers only when that
// succeeds. The push order must match kLayerDomination (0) and kLayerSupplies (1), which
// HandleCommand uses as indices. The number of layers already in also sets the draw layer: m_layer
// + 1 for domination, m_layer + 2 for supplies.
int32_t CIE_MiniMap::CreateLayers()
{
    m_layers.clear();
    m_updateList.clear();
    auto domination = std::make_unique<CMML_Domination>();
    CMinimapLayer* layer = domination.get();
    m_updateList.push_back(std::move(domination));
    int32_t result = layer->Init(*this, static_cast<uint32_t>(m_layer + 1 + static_cast<int32_t>(m_layers.size())));
    if (result != 0)
        return result;
    m_layers.push_back(layer);

    auto supplies = std::make_unique<CMML_Supplies>();
    layer = supplies.get();
    m_updateList.push_back(std::move(supplies));
    result = layer->Init(*this, static_cast<uint32_t>(m_layer + 1 + static_cast<int32_t>(m_layers.size())));
    if (result != 0)
        return result;
    m_layers.push_back(layer);
    return 0;
}

// A message without data is dropped, and an input event ends here whether or not it did anything.
// An interface command reaches the base only when HandleCommand declines it.
void CIE_MiniMap::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    if (msg->kind == MSG_INPUT_EVENT)
    {
        const auto* input = static_cast<const TItfInputData*>(msg->data);
        if (input->event)
            HandleInput(*input->event, input->area);
        return;
    }
    if (msg->kind == MSG_INTERFACE && HandleCommand(static_cast<const TItfMsgData*>(msg->data)->command))
        return;
    CItfElem::ReceiveMessage(msg);
}

bool CIE_MiniMap::HandleCommand(int32_t command)
{
    int32_t kind = -1;
    if (command == kToggleLayerDomination)
        kind = kLayerDomination;
    else if (command == kToggleLayerSupplies)
        kind = kLayerSupplies;
    else if (command != kToggleLayerRoads)
        return false;
    // The roads' toggle names a layer the minimap never makes: it is taken and ignored.
    if (kind >= 0 && static_cast<size_t>(kind) < m_layers.size())
        m_layers[static_cast<size_t>(kind)]->SetEnabled(!m_layers[static_cast<size_t>(kind)]->Enabled());
    return true;
}

void CIE_MiniMap::HandleInput(const TItfEvent& event, const CClickArea* area)
{
    const bool own = area && area == ClickArea();
    // Drag events carry where the drag began; the cursor is where the frame's input left it.
    const TPointI cursor = g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{event.x, event.y};
    switch (event.type)
    {
    case UIE_MOUSE_START_DRAG:
        if (event.key == KEY_BUTTON_1 && own)
        {
            // The distance covered since the drag began is panned at once; later steps are
            // measured from m_lastCursor.
            PanBy(cursor.x - event.x, cursor.y - event.y);
            m_lastCursor = cursor;
        }
        break;
    case UIE_MOUSE_DRAG:
        if (event.key == KEY_BUTTON_1)
        {
            PanBy(cursor.x - m_lastCursor.x, cursor.y - m_lastCursor.y);
            m_lastCursor = cursor;
        }
        break;
    case UIE_MOUSE_CLICK:
        if (event.key == KEY_BUTTON_1 && own)
            MoveCameraTo(event.x, event.y);
        break;
    case UIE_MOUSE_WHEEL:
        if (own)
            ZoomBy(event.wheel, {event.x, event.y});
        break;
    default:
        break;
    }
}

void CIE_MiniMap::Update()
{
    CItfElem::Update();
    for (const std::unique_ptr<CMinimapLayer>& layer : m_updateList)
        layer->Update();
    UpdateViewport();
    if (m_unitsScheme)
        m_unitsScheme->Update();
}

void CIE_MiniMap::Place()
{
    CItfElem::Place();
    if (m_clipGroup)
        m_clipGroup->rect = ScreenRect();
    PlaceMap();
    for (CMinimapLayer* layer : m_layers)
        layer->Rebuild();
}

// The outline's lines are stored relative to the map's corner, so moving the list carries them
// along in a pan. After a zoom they take the new scale at the next UpdateViewport.
void CIE_MiniMap::PlaceMap()
{
    const TPointI origin = MapOrigin();
    if (m_mapQuad)
    {
        m_mapQuad->SetSize(m_mapSize);
        m_mapQuad->SetPosition(origin.x, origin.y);
    }
    if (m_viewportLines)
        m_viewportLines->SetPosition(origin.x, origin.y);
}

void CIE_MiniMap::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    if (m_mapQuad)
        m_mapQuad->SetVisible(visible);
    if (m_viewportLines)
        m_viewportLines->SetVisible(visible);
    // A layer combines this flag with its own switch, so one that is switched off stays hidden
    // when the minimap appears.
    for (CMinimapLayer* layer : m_layers)
        layer->Show(visible);
    if (m_unitsScheme)
        m_unitsScheme->SetShown(visible);
}

// Fractions are cut toward zero: at 0.2 pixels per unit, a point 504 units from the world's left
// edge lands on pixel 100. Nothing is clamped, so a point outside the world gives a pixel off the
// map.
TPointI CIE_MiniMap::WorldToMap(float wx, float wy) const
{
    return {static_cast<int32_t>((wx - m_worldRect.x) * m_scale.x),
            static_cast<int32_t>((wy - m_worldRect.y) * m_scale.y)};
}

TPointI CIE_MiniMap::WorldToScreen(float wx, float wy) const
{
    const TPointI map = WorldToMap(wx, wy);
    const TPointI origin = MapOrigin();
    return {origin.x + map.x, origin.y + map.y};
}

// Undoes WorldToScreen, up to the fraction of a pixel lost there.
TVec2 CIE_MiniMap::ScreenToWorld(int32_t x, int32_t y) const
{
    const TPointI origin = MapOrigin();
    return {static_cast<float>(x - origin.x) / m_scale.x + m_worldRect.x,
            static_cast<float>(y - origin.y) / m_scale.y + m_worldRect.y};
}

void CIE_MiniMap::ZoomBy(int32_t delta, const TPointI& anchor)
{
    if ((m_zoomLevel <= 0 && delta < 0) || (m_zoomLevel >= kMaxZoomLevel && delta > 0))
        return;
    // Only whole notches count: a delta of 240 is two levels, while 60 gives none and leaves the
    // map as it is.
    const int32_t level = std::clamp(m_zoomLevel + delta / kWheelNotch, 0, kMaxZoomLevel);
    if (level == m_zoomLevel)
        return;
    // The world point under the anchor must be read before the level, size and scale change.
    const TVec2 world = ScreenToWorld(anchor.x, anchor.y);
    m_zoomLevel = level;
    const float factor = ZoomFactor();
    // The size is derived from level 0 rather than from the current size, so rounding does not
    // build up over repeated zooms.
    m_mapSize = {static_cast<int32_t>(static_cast<float>(m_size.x - 2 * kInset) * factor),
                 static_cast<int32_t>(static_cast<float>(m_size.y - 2 * kInset) * factor)};
    m_scale = {static_cast<float>(m_mapSize.x) / m_worldRect.w, static_cast<float>(m_mapSize.y) / m_worldRect.h};
    // The point is projected with the new scale and the old pan, and the pan takes up the
    // difference. For a 206-pixel element at x 0, going from level 0 to 4 with the cursor at 103
    // widens the map from 200 to 400 pixels; the point moves to 203, so the pan goes from 3 to
    // -97.
    const TPointI moved = WorldToScreen(world.x, world.y);
    m_pan.x += anchor.x - moved.x;
    m_pan.y += anchor.y - moved.y;
    ClampPan();
    PlaceMap();
}

void CIE_MiniMap::PanBy(int32_t dx, int32_t dy)
{
    if (m_zoomLevel < 1)
        return;
    m_pan.x += static_cast<int32_t>(static_cast<float>(dx) * kDragGain);
    m_pan.y += static_cast<int32_t>(static_cast<float>(dy) * kDragGain);
    ClampPan();
    PlaceMap();
}

// Neither edge of the map may come inside the border. With a 206-pixel element and a 400-pixel map
// the pan stays between -197 and 3; at -197 the map's right edge lies at 203, three pixels from
// the element's. At level 0 both limits are 3, which pins the map.
void CIE_MiniMap::ClampPan()
{
    m_pan.x = std::min(m_pan.x, kInset);
    if (-m_pan.x > m_mapSize.x - m_size.x + kInset)
        m_pan.x = m_size.x - m_mapSize.x - kInset;
    m_pan.y = std::min(m_pan.y, kInset);
    if (-m_pan.y > m_mapSize.y - m_size.y + kInset)
        m_pan.y = m_size.y - m_mapSize.y - kInset;
}

void CIE_MiniMap::MoveCameraTo(int32_t x, int32_t y)
{
    CCamera* camera = ProgramCamera();
    if (!camera)
        return;
    const TVec2 world = ScreenToWorld(x, y);
    camera->SetPositionXY(world.x, world.y);
}

// All four corners are projected before a line is set, so a miss keeps the previous outline whole
// instead of mixing old and new sides.
void CIE_MiniMap::UpdateViewport()
{
    const CCamera* camera = ProgramCamera();
    if (!camera || !m_viewportLines || m_viewportLines->Lines().size() < 4)
        return;
    const TPointI screen = ItfScreenSize();
    const TPointI corners[4] = {{0, 0}, {screen.x - 1, 0}, {screen.x - 1, screen.y - 1}, {0, screen.y - 1}};
    TPointI map[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        TVec3 ground;
        // The graphics manager needs no test of its own here, since a camera was obtained through
        // it.
        if (!g_pGraphicsMgr->ScreenToPlane(static_cast<float>(corners[i].x), static_cast<float>(corners[i].y), 0.0f,
                                           ground))
            return;
        // A corner above the horizon meets the plane behind the camera: it misses the ground.
        const TVec3& eye = camera->Position();
        const TVec3& ahead = camera->Forward();
        if ((ground.x - eye.x) * ahead.x + (ground.y - eye.y) * ahead.y + (ground.z - eye.z) * ahead.z <= 0.0f)
            return;
        map[i] = WorldToMap(ground.x, ground.y);
    }
    // The corners run round the screen in order, so joining each to the next, and the last to the
    // first through % 4, gives a closed outline.
    for (int32_t i = 0; i < 4; ++i)
    {
        const TPointI& from = map[i];
        const TPointI& to = map[(i + 1) % 4];
        m_viewportLines->SetLine(i, TLine2D{from.x, from.y, to.x, to.y, kOutlineColour});
    }
}

void CIE_MiniMap::DrawDevMark()
{
    if (!m_visible || !g_pDebugDrawMgr || !g_pDebugDrawMgr->Option(kItfDevMarkOption))
        return;
    CItfElem::DrawDevMark();
    const TScreenRect clip = m_clipGroup ? m_clipGroup->rect : ScreenRect();
    g_pDebugDrawMgr->AddDebugRectOutline2D(clip.x, clip.y, clip.w, clip.h, kOutlineColour);
    const TPointI cursor = g_pItfInputMgr ? g_pItfInputMgr->Cursor() : TPointI{};
    const TPointI origin = MapOrigin();
    const TVec2 world = ScreenToWorld(cursor.x, cursor.y);
    g_pDebugDrawMgr->DebugText(kDebugX, 100, kDebugColour, "Screen pos:  ( %d, %d )", cursor.x, cursor.y);
    g_pDebugDrawMgr->DebugText(kDebugX, 115, kDebugColour, "Minimap pos: ( %d, %d )", cursor.x - origin.x,
                               cursor.y - origin.y);
    g_pDebugDrawMgr->DebugText(kDebugX, 130, kDebugColour, "World pos:   ( %5.2f, %5.2f )", world.x, world.y);
    if (const CCamera* camera = ProgramCamera())
    {
        const TVec3& eye = camera->Position();
        const TPointI onMap = WorldToMap(eye.x, eye.y);
        const TPointI onScreen = WorldToScreen(eye.x, eye.y);
        g_pDebugDrawMgr->DebugText(kDebugX, 160, kDebugColour, "World pos:   ( %5.2f, %5.2f, %5.2f )", eye.x, eye.y,
                                   eye.z);
        g_pDebugDrawMgr->DebugText(kDebugX, 175, kDebugColour, "Minimap pos: ( %d, %d )", onMap.x, onMap.y);
        g_pDebugDrawMgr->DebugText(kDebugX, 190, kDebugColour, "Screen pos:  ( %d, %d )", onScreen.x, onScreen.y);
    }
    if (m_unitsScheme)
        m_unitsScheme->DrawDebug();
}
