/*
 * Lets a user place and animate one test model from a debug page, and stores that placement in a
 * DTB file. Each Draw handles the keys first, which change m_placement or reload the model, then
 * shows the model if the stage does not have it yet, and last prints the help and animation lines.
 * m_shown records whether the stage has the model: Place, Play and Release reach the stage only
 * while it is set. Without a stage from SetStage, the page still edits the placement and prints
 * its lines.
 */
#include "DevTools/TestModelTrace.h"

#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/DtbWriter.h"
#include "Base/Log.h"
#include "Base/NameKey.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/ModelMgr.h"
#include "Input/KeyNames.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
constexpr float kTurnStep = 5.0f;  // degrees a press
constexpr float kScaleStep = 1.1f; // factor a press
constexpr float kLiftStep = 10.0f; // world units a press
constexpr int32_t kHelpX = 10;
constexpr int32_t kHelpTop = 60;
constexpr int32_t kHelpStep = 20;
constexpr uint32_t kHelpColour = 0xFFFFFFFFu;
constexpr uint32_t kAnimColour = 0xFF80FF80u;
constexpr uint32_t kShiftControl = TRACEMOD_SHIFT | TRACEMOD_CONTROL;

void ReadVec3(const TDtbNode* root, const char* keyword, const TDtbReadCtx& ctx, TVec3& out)
{
    float v[3] = {out.x, out.y, out.z};
    GetDtbVec3(FindDtbChild(root, keyword, &ctx, true), &ctx, v);
    out = {v[0], v[1], v[2]};
}

// Writes "( x y z )" after a key with enough digits to read back the same floats.
void WriteVec3(CDtbWriter& writer, const char* key, const TVec3& v)
{
    char text[128];
    std::snprintf(text, sizeof text, " ( %.6g %.6g %.6g )", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    writer.WriteKey(key);
    writer.WriteText(text);
}

void WriteFloat(CDtbWriter& writer, const char* key, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %.6g", static_cast<double>(value));
    writer.WriteKey(key);
    writer.WriteText(text);
}
} // namespace

int LoadTestModelPlacement(const char* path, TTestModelPlacement& out, std::string& error)
{
    // A placement saved with G is a loose file: it overrides the pack's, as the set-up files do.
    CDtbReader reader;
    if (OpenDtbFile(reader, path, Platform::LooseFileExists(path), true) != 0 || !reader.Root())
    {
        error = std::string("cannot read ") + path;
        return 1;
    }
    int32_t failed = 0;
    TDtbReadCtx ctx;
    // All the reads below share this flag, so one test after the last of them covers the whole
    // file.
    ctx.error = &failed;
    // Values go into a copy, so a file that fails halfway leaves the caller's placement as it was.
    TTestModelPlacement read = out;
    const TDtbNode* root = reader.Root();
    read.scale = GetDtbFloat(FindDtbChild(root, "SCALE", &ctx, true), &ctx);
    ReadVec3(root, "ANGLES", ctx, read.angles);
    ReadVec3(root, "CAM_POS", ctx, read.camPos);
    ReadVec3(root, "CAM_LOOK", ctx, read.camLook);
    ReadVec3(root, "CAM_UP", ctx, read.camUp);
    ReadVec3(root, "CAM_RIGHT", ctx, read.camRight);
    read.heightAboveTerrain = GetDtbFloat(FindDtbChild(root, "HEIGHT_ABOVE_TERRAIN", &ctx, true), &ctx);
    read.zoom = GetDtbBool(FindDtbChild(root, "ZOOM", &ctx, true), &ctx) ? 1 : 0;
    CloseDtbFile(reader);
    if (failed)
    {
        error = std::string(path) + " lacks a keyword or holds a value of the wrong kind";
        return 1;
    }
    out = read;
    return 0;
}

int SaveTestModelPlacement(const char* path, const TTestModelPlacement& placement)
{
    CDtbWriter writer;
    if (writer.OpenPath(path) != 0)
        return 1;
    writer.WriteText(
        "// The model test viewer's placement: the model's scale, angles and height, and the camera.\r\n[");
    writer.indent = 1;
    // The loader refuses a file that lacks one of its keywords, so a key renamed or dropped here
    // must change there too.
    WriteFloat(writer, "SCALE", placement.scale);
    WriteVec3(writer, "ANGLES", placement.angles);
    WriteVec3(writer, "CAM_POS", placement.camPos);
    WriteVec3(writer, "CAM_LOOK", placement.camLook);
    WriteVec3(writer, "CAM_UP", placement.camUp);
    WriteVec3(writer, "CAM_RIGHT", placement.camRight);
    WriteFloat(writer, "HEIGHT_ABOVE_TERRAIN", placement.heightAboveTerrain);
    writer.WriteKey("ZOOM");
    writer.WriteText(placement.zoom ? " YES" : " NO");
    writer.indent = 0;
    writer.WriteText("\r\n]\r\n");
    const bool failed = writer.Failed();
    writer.Close();
    return failed ? 1 : 0;
}

std::vector<std::string> ListTestModelAnimations(const TModel3D& model)
{
    // The file layer lists the pack's files and the loose ones; a name in both counts once.
    std::vector<std::string> files;
    ListDataFolder(JoinDataPath(model.Folder(), "*.anim"), files);
    std::set<std::string> names;
    for (const std::string& file : files)
    {
        // Cuts the path up to the last slash and the extension from the last dot:
        // "a/b/run.fast.anim" becomes "run.fast". A name without either is kept whole.
        const size_t slash = file.find_last_of('/');
        std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.resize(dot);
        // Each listed file is tried on the model here, so every Load of a model pays for one
        // LoadAnimFile per file.
        if (!name.empty() && CModelMgr::LoadAnimFile(name, model))
            names.insert(name);
    }
    return {names.begin(), names.end()};
}

TTRZ_TestModel::TTRZ_TestModel(int32_t id, CDebugDrawMgr& mgr) : TTrace(id, mgr)
{
}

TTRZ_TestModel::~TTRZ_TestModel()
{
    Release();
}

int TTRZ_TestModel::LoadPosAngs()
{
    std::string error;
    if (LoadTestModelPlacement(kTestModelPlacementPath, m_placement, error) == 0)
        return 0;
    std::fprintf(LogFile() ? LogFile() : stderr, "TracesMisc: %s\n", error.c_str());
    return 1;
}

int TTRZ_TestModel::SavePosAngs() const
{
    return SaveTestModelPlacement(kTestModelPlacementPath, m_placement);
}

int TTRZ_TestModel::Load(const std::string& modelName)
{
    // Kept even when the load fails below, because the R key loads by this name again.
    m_modelName = modelName;
    CModelMgr* models = g_pGraphicsMgr ? g_pGraphicsMgr->Models() : nullptr;
    if (!models || modelName.empty())
        return 1;
    // The old reference goes back before a new one is taken. m_model is then overwritten even if
    // the load fails, so the same reference is not released twice.
    if (m_model)
        models->Release(m_model);
    m_model = models->FindOrLoad(MakeNameKey(modelName));
    m_animations = m_model ? ListTestModelAnimations(*m_model) : std::vector<std::string>{};
    return m_model ? 0 : 1;
}

void TTRZ_TestModel::SwitchedOn()
{
    m_shown = false;
}

void TTRZ_TestModel::SwitchedOff()
{
    Hide();
}

void TTRZ_TestModel::Hide()
{
    if (m_stage && m_shown)
        m_stage->Release();
    m_shown = false;
}

void TTRZ_TestModel::Release()
{
    // The visual goes before the model it shows. With m_model cleared below, a second call does
    // nothing, as when the destructor follows an explicit Release.
    Hide();
    CModelMgr* models = g_pGraphicsMgr ? g_pGraphicsMgr->Models() : nullptr;
    if (models && m_model)
        models->Release(m_model);
    m_model = nullptr;
}

void TTRZ_TestModel::ReadKeys(const TTraceKeys& keys)
{
    if (m_mgr.captureInput)
        return;
    // Modifier mask 0 asks for the key alone, so R can reload the model while ALT+R resets the
    // camera.
    const auto plain = [&keys](const char* name) { return keys.PressedWith(FindKeyIndexByName(name), 0); };
    // Changes are gathered in these flags and sent by a single Place at the end. Only X, ALT+R and
    // ALT+Z set camera; turning, scaling and lifting do not ask for the camera to be put back.
    bool moved = false, camera = false;
    if (plain("O") || plain("P"))
    {
        // O wins when both keys are pressed. The angle is not wrapped, so it can pass 360 or fall
        // below 0.
        m_placement.angles.z += plain("O") ? -kTurnStep : kTurnStep;
        moved = true;
    }
    if (plain("L") || plain("SEMICOLON"))
    {
        m_placement.angles.x += plain("L") ? -kTurnStep : kTurnStep;
        moved = true;
    }
    if (plain("W") || plain("S"))
    {
        // One factor for both directions lets S undo W apart from rounding, 1 to 1.1 and back, and
        // keeps the scale's sign.
        m_placement.scale = plain("W") ? m_placement.scale * kScaleStep : m_placement.scale / kScaleStep;
        moved = true;
    }
    if (keys.PressedWith(FindKeyIndexByName("UP"), kShiftControl) ||
        keys.PressedWith(FindKeyIndexByName("DOWN"), kShiftControl))
    {
        m_placement.heightAboveTerrain += keys.Pressed(FindKeyIndexByName("UP")) ? kLiftStep : -kLiftStep;
        moved = true;
    }
    if (plain("X"))
    {
        // If the read fails, m_placement is unchanged, and the model and camera are still put back
        // to it.
        LoadPosAngs();
        moved = camera = true;
    }
    if (keys.PressedWith(FindKeyIndexByName("R"), TRACEMOD_ALT))
        moved = camera = true;
    if (keys.PressedWith(FindKeyIndexByName("Z"), TRACEMOD_ALT))
    {
        m_placement.zoom = m_placement.zoom ? 0 : 1;
        moved = camera = true;
    }
    if (plain("E"))
        m_axes = !m_axes;
    if (plain("G"))
        SavePosAngs();
    if (plain("B"))
    {
        // Layers run from 0 to 9 and wrap: (9 + 1) % 10 = 0. A choice made while nothing is shown
        // is kept, and Draw passes it on after Show.
        m_blood = (m_blood + 1) % kTestModelBloodLayers;
        if (m_stage && m_shown)
            m_stage->SetBloodLayer(m_blood);
    }
    if (plain("R"))
    {
        Load(m_modelName);
        // Makes Draw call Show later in this same frame, with the new animation list, if a model
        // was loaded. Place is skipped below, since Show takes the whole placement.
        m_shown = false;
    }
    if (moved && m_stage && m_shown)
        m_stage->Place(m_placement, camera);
}

void TTRZ_TestModel::Draw(const TTraceKeys& keys)
{
    // The animation lines start on a click where they stand: the page keeps its place.
    const CDebugDrawMgr::CAnchored anchored(m_mgr);
    // Keys come before the drawing, so the help lines already print the new scale and height.
    ReadKeys(keys);
    if (m_stage && !m_shown && m_model)
    {
        m_stage->Show(m_modelName, m_animations, m_placement);
        // Sent after every Show, so the chosen layer outlives a reload.
        m_stage->SetBloodLayer(m_blood);
        m_shown = true;
    }
    if (m_stage && m_shown && m_axes)
        m_stage->DrawAxes();
    int32_t y = kHelpTop;
    PrintLine(kHelpX, y, kHelpColour, "%s", "O,P,L,\xD1 -> girar modelo");
    PrintLine(kHelpX, y, kHelpColour, "W,S -> cambiar escala %5.2f", static_cast<double>(m_placement.scale));
    PrintLine(kHelpX, y, kHelpColour, "%s", "R -> reload");
    PrintLine(kHelpX, y, kHelpColour, "%s", "X -> reposicionar");
    PrintLine(kHelpX, y, kHelpColour, "SHIFT+CTRL+cursores-> subir/ bajar: %5.2f",
              static_cast<double>(m_placement.heightAboveTerrain));
    PrintLine(kHelpX, y, kHelpColour, "%s", "ALT+R -> Reset camara");
    PrintLine(kHelpX, y, kHelpColour, "%s", "E -> ver ejes ON/OFF");
    PrintLine(kHelpX, y, kHelpColour, "%s", "ALT-Z -> zoom ON/OFF");
    PrintLine(kHelpX, y, kHelpColour, "%s", "G -> guardar posicion");
    char layer[16];
    std::snprintf(layer, sizeof layer, "%d", m_blood);
    PrintLine(kHelpX, y, kHelpColour, "B -> siguiente sangre layer (%s)", m_blood == 0 ? "NO SANGRE" : layer);
    PrintLine(kHelpX, y, kHelpColour, "%s", "Animaciones: (shift+click para activar)");
    const bool click = !m_mgr.captureInput && keys.PressedWith(KEY_BUTTON_1, TRACEMOD_SHIFT);
    for (const std::string& animation : m_animations)
    {
        // Uses y before PrintLine moves it. The clickable band is kHelpStep high while PrintLine
        // steps by kTraceOptionStep, so the two must agree or clicks hit the wrong line. With 20
        // for both, the eleven lines from 60 put the first animation at 280, and it takes clicks
        // from 280 to 299.
        if (click && keys.mouseY >= y && keys.mouseY < y + kHelpStep && keys.mouseX < kHelpX + 300 && m_stage &&
            m_shown)
            m_stage->Play(animation);
        PrintLine(kHelpX + 20, y, kAnimColour, "%s", animation.c_str());
    }
}
