/*
 * Keeps the loading screen's books and draws it from the marks the build sets: Start, then nested
 * BeginStage and EndStage pairs with Step calls between them, then Finish. At each stage mark the
 * time since m_lastTime is charged to the stage that was current, a frame is drawn, and m_lastTime
 * is taken again after it. Finish turns the times into shares, which the next load of that side
 * adds up as its progress; the data file carries them and the tip index from one run to the next.
 * The start-up image is drawn separately and uses none of this state.
 */
#include "Graphics/LoadingScreen.h"

#include "Base/DataFile.h"
#include "Base/HiResClock.h"
#include "Base/LittleEndian.h"
#include "Base/NameKey.h"
#include "Base/StringTables.h"
#include "Base/TextFormat.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Platform;

namespace
{
constexpr TLoadRecord kInitialRecords[kLoadSides] = {
    {"LoadingBackground_allies.bmp", 0xFFC83232u, {}},
    {"LoadingBackground_axis.bmp", 0xF5C8A50Au, {}},
};

// Tip keys run ADV000, ADV001, ...; three digits give at most a thousand.
constexpr int32_t kMaxTips = 1000;

TNameKey TipKey(int32_t n)
{
    TNameKey key;
    MakeNumberedNameKey(key, "ADV", nullptr, 3, n);
    return key;
}

// The graphics manager when there is one on a live device; the screen draws nothing without it.
CGraphicsMgr* Graphics()
{
    return g_pGraphicsMgr && g_pGraphicsMgr->Device().Render() ? g_pGraphicsMgr : nullptr;
}
} // namespace

// Cuts each figure down to whole pixels: at 1024 x 768 the width is 819 (from 819.2), x is 102
// (512 - 409.5) and y is 754 (756.48 - 1.5). The rectangle is the filling alone; Draw adds four
// pixels of frame around it.
TLoadingBar ComputeLoadingBar(int32_t w, int32_t h)
{
    TLoadingBar bar;
    bar.width = static_cast<int32_t>(0.8f * static_cast<float>(w));
    bar.height = 3;
    bar.x = static_cast<int32_t>(0.5f * static_cast<float>(w) - 0.5f * static_cast<float>(bar.width));
    bar.y = static_cast<int32_t>(0.985f * static_cast<float>(h) - 1.5f);
    return bar;
}

CLoadingScreen::CLoadingScreen()
{
    std::copy(std::begin(kInitialRecords), std::end(kInitialRecords), std::begin(m_records));
    // Comes after the built-in records are copied, since the copy would wipe the shares read here.
    // The result can be ignored: shares of zero are a valid start.
    ReadData();
    // Counting stops at the first key without a text, so a gap in the numbering hides the tips
    // behind it.
    while (m_tipCount < kMaxTips && TranslateString(TipKey(m_tipCount), nullptr))
        ++m_tipCount;
}

CLoadingScreen::~CLoadingScreen()
{
    // Shares change only in Finish, so without a finished load the ones read at construction are
    // written back.
    WriteData();
    ReleaseBackground();
}

double CLoadingScreen::Now() const
{
    return clock ? clock() : GetTimeSeconds();
}

void CLoadingScreen::ReleaseBackground()
{
    // The record belongs to the texture list, so it is handed back only while that list exists;
    // the pointer is dropped either way.
    if (m_background && g_pGraphicsMgr && g_pGraphicsMgr->Textures())
        g_pGraphicsMgr->Textures()->ReleaseTexture(m_background);
    m_background = nullptr;
}

// Leaves m_lastTime alone: the callers set it after their drawing, which keeps that drawing out of
// the next stage's time.
void CLoadingScreen::AddElapsedToCurrent(double now)
{
    if (m_side >= 0 && m_current >= 0)
        m_records[m_side].stages[m_current].elapsed += static_cast<float>(now - m_lastTime);
}

// The tip step also repairs a stored index that is out of range: -3 with 4 tips gives -2 % 4 = -2,
// then adding 4 gives tip 2.
void CLoadingScreen::Start(int32_t side)
{
    if (side < 0 || side >= kLoadSides)
        return;
    // No tips: the index stays where it is and no tip is drawn. The index read from the file
    // may be any 32-bit value: the step is taken in 64 bits.
    if (m_tipCount > 0)
        m_tipIndex = static_cast<int32_t>(((int64_t{m_tipIndex} + 1) % m_tipCount + m_tipCount) % m_tipCount);
    m_startTime = Now();
    m_progress = 0.0f;
    m_stepsDone = 0;
    m_lastTime = 0.0;
    m_side = side;
    m_current = 0;
    m_active = 1;
    ReleaseBackground();
    if (CGraphicsMgr* graphics = Graphics())
    {
        if (CTextureList* textures = graphics->Textures())
            m_background = textures->LoadTexture(kInterfaceGraphicsFolder, m_records[side].background, TEXKIND_FILE);
        m_bar = ComputeLoadingBar(graphics->Device().BackBufferWidth(), graphics->Device().BackBufferHeight());
    }
    // Only this load's bookkeeping is cleared. The shares stay, because progress is measured by
    // them until Finish replaces them.
    for (TLoadStage& stage : m_records[side].stages)
    {
        stage.elapsed = 0.0f;
        stage.started = 0;
        stage.parent = 0;
    }
    Draw();
    // Taken after the frame, so loading the background and drawing it are charged to no stage.
    // m_startTime is earlier, so the total in Finish does include them.
    m_lastTime = Now();
}

void CLoadingScreen::BeginStage(int32_t stage, uint32_t steps)
{
    if (!m_active || stage < 1 || stage >= kLoadStages)
        return;
    // The outer stage must be charged before m_current moves, or its time would go to the nested
    // one.
    AddElapsedToCurrent(Now());
    TLoadStage& s = m_records[m_side].stages[stage];
    // The parent links form the stack that EndStage unwinds: with 3 begun inside 0 and 5 inside 3,
    // ending 5 returns to 3 and ending 3 returns to 0.
    s.parent = m_current;
    s.started = 1;
    s.steps = steps;
    m_current = stage;
    Draw();
    m_lastTime = Now();
}

void CLoadingScreen::EndStage()
{
    // Stage 0 is closed by Finish only: an unmatched end changes nothing.
    if (!m_active || m_current <= 0)
        return;
    AddElapsedToCurrent(Now());
    m_stepsDone = 0;
    const TLoadStage& s = m_records[m_side].stages[m_current];
    // A stage with announced steps has added its share piece by piece in Step; adding it here as
    // well would count it twice.
    if (s.steps == 0)
        m_progress += s.share;
    m_current = s.parent;
    Draw();
    m_lastTime = Now();
}

void CLoadingScreen::Step()
{
    if (!m_active || m_current < 0)
        return;
    const TLoadStage& s = m_records[m_side].stages[m_current];
    // Stage 0 never has steps announced, so a Step outside the loaders' stages changes nothing.
    if (s.steps == 0)
        return;
    ++m_stepsDone;
    // A share of 0.2 over 4 steps adds 0.05 each time. Steps beyond the announced number keep
    // adding, and Draw clamps the sum.
    m_progress += s.share / static_cast<float>(s.steps);
    Draw();
}

void CLoadingScreen::Finish()
{
    if (!m_active)
        return;
    // Taken before the last frame, so drawing that frame counts neither in the total nor in stage
    // 0.
    const double now = Now();
    const double total = now - m_startTime;
    m_progress = 1.0f;
    Draw();
    TLoadStage* stages = m_records[m_side].stages;
    // The time since the last mark goes to stage 0 whichever stage is current, so the others
    // should be ended before this call. Below, 2 seconds of a 10 second load become a share of
    // 0.2, and a stage that did not run gets 0.
    stages[0].elapsed += static_cast<float>(now - m_lastTime);
    stages[0].started = 1;
    // A load that took no measurable time leaves the previous estimate as it was.
    if (total > 0.0)
        for (int i = 0; i < kLoadStages; ++i)
            stages[i].share = static_cast<float>(stages[i].elapsed / total);
    m_active = 0;
    ReleaseBackground();
}

const char* CLoadingScreen::TipText() const
{
    // An index read from the file may lie outside the tips until Start brings it into range.
    if (m_tipIndex < 0 || m_tipIndex >= m_tipCount)
        return nullptr;
    return TranslateString(TipKey(m_tipIndex), nullptr);
}

void CLoadingScreen::Draw()
{
    const float p = std::clamp(m_progress, 0.0f, 1.0f);
    // Recorded before the graphics check, so DrawnProgress follows the load even when nothing can
    // be drawn.
    m_drawnProgress = p;
    CGraphicsMgr* graphics = Graphics();
    if (!graphics || m_side < 0)
        return;
    CDevice3D& device = graphics->Device();
    const int32_t w = device.BackBufferWidth(), h = device.BackBufferHeight();
    device.BeginFrame();
    if (m_background && m_background->texture)
        graphics->DrawScreenImage(0, 0, w, h, 1.0f, 1.0f, m_background);
    const TLoadingBar& b = m_bar;
    // Painted from the outside in, each rectangle over the one before. At p = 0.5 a bar 819 pixels
    // wide is filled for 409.
    graphics->DrawRect2D(0xFF2C2C2Cu, b.x - 4, b.y - 4, b.x + b.width + 4, b.y + b.height + 4);
    graphics->DrawRect2D(0xFF101010u, b.x - 2, b.y - 2, b.x + b.width + 2, b.y + b.height + 2);
    graphics->DrawRect2D(0xFF233423u, b.x, b.y, b.x + static_cast<int32_t>(static_cast<float>(b.width) * p),
                         b.y + b.height);

    char percent[100] = {};
    // The percentage is cut, not rounded: 0.999 shows as 99%.
    SprintfSafe(percent, sizeof percent, "%d%% Loading...", static_cast<int>(p * 100.0f));
    if (const CFont* font = graphics->Font(kLoadingPercentFont))
    {
        int32_t textWidth = 0, textHeight = 0;
        font->MeasureText(percent, textWidth, textHeight);
        const int32_t x = static_cast<int32_t>(static_cast<float>(w) / 2.0f - static_cast<float>(textWidth) / 2.0f);
        font->DrawText(*graphics, percent, x, b.y - font->MaxHeight() - 5, font->Colour(), 1.0f);
    }
    // The tip with a one-pixel shadow, at a fixed height whatever the screen's.
    const CFont* tipFont = graphics->Font(kLoadingTipFont);
    if (const char* tip = TipText(); tip && tipFont)
    {
        tipFont->DrawTextCentred(*graphics, {w / 2 - 9, 691, 10, 10}, tip, 0xFF000000u);
        tipFont->DrawTextCentred(*graphics, {w / 2 - 10, 690, 10, 10}, tip, m_records[m_side].tipColour);
    }
    device.EndFrame();
}

int CLoadingScreen::ReadData()
{
    TDataFile file;
    file.looseFallback = 1;
    if (OpenDataFile(kLoadingScreenDataPath, file))
        return 1;
    const int result = ReadDataFrom(file);
    CloseDataFile(file);
    return result;
}

int CLoadingScreen::ReadDataFrom(TDataFile& file)
{
    uint32_t value = 0;
    if (ReadDataU32(file, value) == 0)
        m_tipIndex = static_cast<int32_t>(value);
    // The counts are read only to get past them to the shares; the loops below run by the
    // constants whatever the file says.
    uint32_t counts[2] = {};
    ReadDataU32(file, counts[0]);
    ReadDataU32(file, counts[1]);
    for (TLoadRecord& record : m_records)
        for (TLoadStage& stage : record.stages)
        {
            float share = 0.0f;
            if (ReadDataF32(file, share) != 0)
                continue;
            // A damaged share would make the bar's width not a number.
            stage.share = std::isfinite(share) && share >= 0.0f ? share : 0.0f;
        }
    return file.error ? 1 : 0;
}

int CLoadingScreen::WriteData() const
{
    TDataFile file;
    if (OpenDataFileForWrite(kLoadingScreenDataPath, file))
        return 1;
    // The order must match ReadDataFrom: 4 bytes of tip index, 8 of counts and 26 shares of 4
    // bytes make 116.
    WriteDataU32(file, static_cast<uint32_t>(m_tipIndex));
    WriteDataU32(file, kLoadSides);
    WriteDataU32(file, kLoadStages);
    for (const TLoadRecord& record : m_records)
        for (const TLoadStage& stage : record.stages)
            WriteDataF32(file, stage.share);
    const int result = file.error ? 1 : 0;
    CloseDataFile(file);
    return result;
}

int DrawStartupImage(const char* name)
{
    if (!name || !*name || !g_pDevice3D || !g_pDevice3D->Render() ||
        !DataFileExists(kInterfaceGraphicsFolder, name, true))
        return 1;
    const std::string path = JoinDataPath(kInterfaceGraphicsFolder, name);
    CRenderTexture* texture = nullptr;
    if (g_pDevice3D->LoadTextureFile(path.c_str(), &texture, nullptr, nullptr) != 0)
        return 1;
    // Two triangles over the whole back buffer from a temporary buffer, released after the draw.
    struct TVertex
    {
        // The field order has to follow the vertex format below: position with rhw, then one pair
        // of texture coordinates.
        float x, y, z, rhw, u, v;
    };
    const float w = static_cast<float>(g_pDevice3D->BackBufferWidth()),
                h = static_cast<float>(g_pDevice3D->BackBufferHeight());
    // The corners run clockwise from the top left, and both triangles share the diagonal a-c. The
    // positions are back-buffer pixels already, so no projection is needed.
    const TVertex a{0, 0, 0, 1, 0, 0}, b{w, 0, 0, 1, 1, 0}, c{w, h, 0, 1, 1, 1}, d{0, h, 0, 1, 0, 1};
    const TVertex vertices[6] = {a, b, c, a, c, d};
    constexpr uint32_t format = kVfXYZRHW | kVfTex1;
    g_pDevice3D->BeginFrame();
    g_pDevice3D->SetTexture(0, texture);
    g_pDevice3D->SetMaterialColorEx();
    CRenderVertexBuffer* vb = nullptr;
    if (g_pDevice3D->CreateDynamicVB(&vb, 6, sizeof(TVertex), format, vertices) == 0)
        g_pDevice3D->DrawTriListWorld(TRenderMatrix::Identity(), vb, sizeof(TVertex), 2, format);
    if (vb)
        vb->Release();
    // Unbound before the release below, so that the device does not go on using a texture this
    // function has given up.
    g_pDevice3D->SetTexture(0, nullptr);
    g_pDevice3D->EndFrame();
    texture->Release();
    return 0;
}
