/*
 * Draws a test page of the 2D visuals: nine panels of quads, lines, triangles, clipping, animation
 * and text, and beside them a column of font samples. MakeShapesLayout works out the places from
 * the width and height alone, and the Build methods then create visuals there through the draw
 * manager, so a change of position mostly belongs in the layout. Init runs layout, builders and a
 * first Update in that order; afterwards the animations are what changes. The visuals, the clip
 * group and the animations live until the destructor gives them up.
 */
#include "ShapesView.h"

#include "Base/NameKey.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>

namespace
{
// Passed to the Create calls as each visual's layer, with larger numbers for what must lie on top;
// text has the largest, so captions stay readable over the shapes.
enum : int32_t
{
    LAYER_BACKGROUND = 0,
    LAYER_PANEL = 1,
    LAYER_EDGE = 2,
    LAYER_UNDER = 3, // bars under translucent quads, ghosts under clipped shapes
    LAYER_SHAPE = 4,
    LAYER_OVER = 5, // translucent quads, hot-spot marks, frame highlights
    LAYER_TEXT = 8,
};

constexpr int32_t kMargin = 16, kGap = 12, kHeaderTop = 10, kHeaderHeight = 34, kTitleHeight = 22;
// Measured from the panel's top: the title bar begins 1 pixel down and is 22 high, so it ends at
// 23 and 7 pixels stay free above the content.
constexpr int32_t kContentTop = 30, kContentInset = 10;
constexpr int32_t kFontLabelHeight = 13, kFontRowGap = 6;

// In the order of EShapesPanel: BuildFrame uses one index for title and panel, while PlaceSamples
// picks the panel by its enum name.
const char* const kPanelTitles[kShapesPanelCount] = {
    "Textured quads: interface widgets", "Textured quads: cursor pictures",
    "Quads: scale, filter, part, tint",  "Untextured quads: colour and alpha",
    "Lines: strip, list, outlines",      "Triangles: fans and a list",
    "Clip group: cut to a rectangle",    "Texture animations",
    "Text: wrapped and centred",
};

// The widget pictures of the INTERFACE block, in the order of the layout's places, and their captions.
const char* const kWidgetPictures[] = {"PANEL_BACKGROUND", "FRAME",    "BUTTON",     "BUTTON_OVER",
                                       "BUTTON_DOWN",      "CHECKBOX", "CHECKBOX_ON"};
const char* const kWidgetCaptions[] = {"PANEL", "FRAME", "BUTTON", "OVER", "DOWN", "CHECKBOX", "CHECKBOX_ON"};

const char* const kCursorPictures[] = {
    "ARROW",  "MOVE_0", "FORBIDDEN", "ATTACK_0",  "ATTACK_VAR_0", "ATTACK_NONE", "MINE",      "UNMINE",   "SABOTAGE_0",
    "REPAIR", "COVER",  "COMMANDER", "TRRN_CITY", "TRRN_RIVER",   "TRRN_HILL",   "SCROLL_NE", "SCROLL_W", "WAIT_0"};
// BuildCursors takes the name and the cell by the same index, so a picture added without a cell,
// or the reverse, must not compile.
static_assert(std::size(kCursorPictures) == std::tuple_size_v<decltype(TShapesLayout::cursorCells)>);

// The animations: the frames' prefix in the cursor block, the frame count, the speed, ping-pong.
struct TAnimRow
{
    const char* name;
    int32_t frames;
    int32_t framesPerSecond;
    bool pingPong;
};
constexpr TAnimRow kAnimRows[] = {{"WAIT", 4, 4, false}, {"MOVE", 3, 6, true}};
static_assert(std::size(kAnimRows) == std::tuple_size_v<decltype(TShapesLayout::anims)>);

// The rows of the fonts panel: a font, the height its sample line needs, and a sample that fits.
struct TFontRow
{
    const char* font;
    const char* caption;
    int32_t height;
    const char* sample;
};
// Each row takes a 13 pixel label, its sample height and a 6 pixel gap, 593 pixels for all
// fifteen. In a window 720 high the panel's content has 612, so the 19 left over are too few for
// another row. The \xC9 stands in a literal of its own because the d after it would be read as a
// further hex digit.
constexpr TFontRow kFontRows[] = {
    {"FNT_SYSTEM", "format 0, system", 14, "The 3rd Army holds the river line. 0123456789"},
    {"FNT_MONO7", "regular 7", 10, "The 3rd Army holds the river line at dawn, 0600 hours. 0123456789 +-*/ ()[]"},
    {"FNT_MONO9", "regular 9", 12, "The 3rd Army holds the river line at dawn. 0123456789 +-*/"},
    {"FNT_MONO12", "regular 12", 16, "The 3rd Army holds the river line. 0123456789"},
    {"FNT_MONO12B", "bold 12", 16, "The 3rd Army holds the river line. 0123456789"},
    {"FNT_MONO12s", "small caps 12", 16, "The 3rd Army holds the river line."},
    {"FNT_MONO14BI", "bold italic 14", 18, "The 3rd Army holds the river."},
    {"FNT_MONO16", "regular 16", 20, "The 3rd Army holds the river."},
    {"FNT_MONO19bs", "bold small caps 19", 24, "Supply depot: 1944"},
    {"FNT_MONO24b", "bold 24", 30, "Armoured group"},
    {"FNT_MONO32", "regular 32", 40, "Velmarra 1944"},
    {"FNT_DISPLAY15", "display 15", 20, "The frontier campaign, winter 1944 - 45"},
    {"FNT_DISPLAY17", "display 17", 22, "Orders of the day: hold at all costs."},
    {"FNT_DISPLAY18", "display 18", 24,
     "\xC9"
     "dition d'hiver, 1944 - 45"},
    {"FNT_DISPLAY20", "display 20", 26, "\xC0 la fronti\xE8re: M\xFCnster, K\xF6ln"},
};

constexpr const char* kWrapText = "Wrapped text breaks at the spaces to stay inside its box; "
                                  "a word wider than the box, like Aufkl\xE4rungsabteilung, is cut where it "
                                  "passes the edge.";

constexpr float kPi = std::numbers::pi_v<float>;

// Places and sizes a quad so that its picture covers `place`: a quad's position is its picture's hot spot.
void CoverWithPicture(CV2D_Quad& quad, const TScreenRect& place)
{
    // A picture with its hot spot at 5, 7 that is to cover a place at 100, 50 gets the position
    // 105, 57. Without an entry the place's corner is used as it is.
    const TTexEntry* entry = quad.Entry();
    quad.SetPosition(place.x + (entry ? entry->hotspotX : 0), place.y + (entry ? entry->hotspotY : 0));
    quad.SetSizeWH(place.w, place.h);
}

TShapesPanel MakePanel(const TScreenRect& frame)
{
    return {frame,
            {frame.x + 1, frame.y + 1, frame.w - 2, kTitleHeight},
            {frame.x + kContentInset, frame.y + kContentTop, frame.w - 2 * kContentInset,
             frame.h - kContentTop - kContentInset}};
}

// The places of the samples inside their panels' content areas.
void PlaceSamples(TShapesLayout& l)
{
    const auto content = [&l](EShapesPanel p) { return l.panels[p].content; };

    TScreenRect c = content(SHAPES_WIDGETS);
    l.widgets[0] = {c.x, c.y, 118, 74};
    l.widgets[1] = {c.x, c.y + 84, 118, 74};
    for (int32_t i = 0; i < 3; ++i)
        l.widgets[static_cast<size_t>(2 + i)] = {c.x + 130, c.y + i * 30, c.w - 130, 24};
    l.widgets[5] = {c.x + 130, c.y + 98, 20, 20};
    l.widgets[6] = {c.x + 130, c.y + 128, 20, 20};

    c = content(SHAPES_CURSORS);
    // Six cells to a row, each picture centred in its column. In a content area 256 wide the pitch
    // is 42, so the pictures begin 5, 47, 89 and so on from the left; the division's remainder
    // stays free at the right.
    const int32_t pitch = c.w / 6;
    for (size_t i = 0; i < l.cursorCells.size(); ++i)
    {
        const int32_t col = static_cast<int32_t>(i % 6), row = static_cast<int32_t>(i / 6);
        l.cursorCells[i] = {c.x + col * pitch + (pitch - 32) / 2, c.y + 4 + row * 48, 32, 32};
    }

    c = content(SHAPES_SCALING);
    // The last place is 40 by 80 because it shows half a picture: at that size the half has the
    // same scale as the full 80 by 80 pictures beside it.
    l.scaled = {{{c.x, c.y + 24, 32, 32}, {c.x + 40, c.y, 80, 80}, {c.x + 128, c.y, 80, 80}, {c.x + 216, c.y, 40, 80}}};
    for (size_t i = 0; i < l.tinted.size(); ++i)
        l.tinted[i] = {c.x + static_cast<int32_t>(i) * 66, c.y + 104, 48, 48};

    c = content(SHAPES_QUADS);
    for (size_t i = 0; i < l.swatches.size(); ++i)
        l.swatches[i] = {c.x + static_cast<int32_t>(i) * 44, c.y, 36, 36};
    l.lightBar = {c.x, c.y + 64, c.w, 22};
    l.darkBar = {c.x, c.y + 86, c.w, 22};
    // From 52 to 122 below the content's top, while the two bars fill 64 to 108. Each quad thus
    // crosses the light bar, the dark bar and, at both ends, the bare panel, and its alpha can be
    // judged against all three.
    for (size_t i = 0; i < l.alphaQuads.size(); ++i)
        l.alphaQuads[i] = {c.x + 10 + static_cast<int32_t>(i) * 62, c.y + 52, 50, 70};

    c = content(SHAPES_LINES);
    l.strip = {c.x, c.y, c.w, 60};
    l.burstCentre = {c.x + 48, c.y + 116};
    l.burstRadius = 44;
    l.box = {c.x + 110, c.y + 80, 64, 64};
    l.diamond = {c.x + 190, c.y + 80, 64, 64};

    c = content(SHAPES_TRIS);
    l.fanCentre = {c.x + 56, c.y + 56};
    l.fanRadius = 52;
    l.circleCentre = {c.x + 186, c.y + 56};
    l.circleRadius = 48;
    for (size_t i = 0; i < l.triCells.size(); ++i)
        l.triCells[i] = {c.x + static_cast<int32_t>(i) * 52 + 4, c.y + 120, 44, 44};

    c = content(SHAPES_CLIP);
    l.clip = {c.x + 40, c.y + 14, 130, 110};
    // The centre lies on the clip rectangle's right edge, so the right half of the disc is cut
    // away. The radius of 50 stays under half the rectangle's height, 55, so top and bottom cut
    // nothing.
    l.discCentre = {l.clip.x + l.clip.w, l.clip.y + l.clip.h / 2};
    l.discRadius = 50;

    c = content(SHAPES_ANIM);
    for (size_t a = 0; a < l.anims.size(); ++a)
    {
        TAnimPlaces& places = l.anims[a];
        const int32_t top = c.y + static_cast<int32_t>(a) * 84;
        places.animated = {c.x + 4, top, 64, 64};
        places.frames.clear();
        // Stills stand 40 pixels apart from 96 on; four of them end at 248, within the 256 pixels
        // the content has in a 1280 wide window. A fifth would run out of it.
        for (int32_t f = 0; f < kAnimRows[a].frames; ++f)
            places.frames.push_back({c.x + 96 + f * 40, top + 4, 32, 32});
        places.label = {c.x + 92, top + 44, c.w - 92, 16};
    }

    c = content(SHAPES_TEXT);
    l.wrapBox = {c.x, c.y, 150, c.h};
    l.centreBoxes = {{{c.x + 160, c.y, c.w - 160, 48},
                      {c.x + 160, c.y + 58, c.w - 160, 52},
                      {c.x + 160, c.y + 120, c.w - 160, c.h - 120}}};
}
} // namespace

TShapesLayout MakeShapesLayout(int32_t width, int32_t height)
{
    TShapesLayout l;
    l.header = {kMargin, kHeaderTop, width - 2 * kMargin, kHeaderHeight};
    const int32_t top = kHeaderTop + kHeaderHeight + 8;
    // Thirty per cent of the width but at least 360 pixels: 1280 gives 384, 1000 gives 360. The
    // fonts panel is placed first, because the grid is fitted into what it leaves.
    const int32_t fontsWidth = std::max(360, width * 30 / 100);
    l.fonts = MakePanel({width - kMargin - fontsWidth, top, fontsWidth, height - top - kMargin});
    // At 1280 by 720 the grid has 852 by 652 pixels, which makes cells of 276 by 209. The
    // divisions round down, so the grid may end a pixel or two short of its edge but not past it.
    const int32_t gridWidth = l.fonts.frame.x - kGap - kMargin, gridHeight = height - top - kMargin;
    const int32_t cellWidth = (gridWidth - 2 * kGap) / 3, cellHeight = (gridHeight - 2 * kGap) / 3;
    for (int32_t i = 0; i < kShapesPanelCount; ++i)
        l.panels[static_cast<size_t>(i)] = MakePanel(
            {kMargin + (i % 3) * (cellWidth + kGap), top + (i / 3) * (cellHeight + kGap), cellWidth, cellHeight});

    // y runs down the panel: with the content at 82 the first label is at 82, its sample at 95, 14
    // high, and the next label at 115.
    int32_t y = l.fonts.content.y;
    const TScreenRect& c = l.fonts.content;
    for (const TFontRow& row : kFontRows)
    {
        const TScreenRect label{c.x, y, c.w, kFontLabelHeight};
        const TScreenRect sample{c.x, y + kFontLabelHeight, c.w, row.height};
        l.fontRows.push_back({row.font, row.caption, row.sample, label, sample});
        y = sample.y + sample.h + kFontRowGap;
    }
    PlaceSamples(l);
    return l;
}

CShapesView::~CShapesView()
{
    // Visuals go first, since the disc and stripes were created with the clip group and the
    // animation quads with the frames' texture entries, both of which are given up below.
    m_visuals.clear();
    if (m_clipGroup)
        m_manager->DeleteClipGroup(m_clipGroup);
    for (TAnimShow& show : m_anims)
        if (show.ready && m_manager && m_manager->TexBlocks())
            show.anim.Release(*m_manager->TexBlocks());
}

int CShapesView::Init()
{
    const int32_t width = g_pDevice3D ? g_pDevice3D->BackBufferWidth() : 1280;
    const int32_t height = g_pDevice3D ? g_pDevice3D->BackBufferHeight() : 720;
    m_layout = MakeShapesLayout(width, height);
    m_manager = g_pDrawBlockMgr;
    if (!m_manager)
        return 0;
    BuildFrame(width, height);
    BuildWidgets();
    BuildCursors();
    BuildScaling();
    BuildQuads();
    BuildLines();
    BuildTris();
    BuildClip();
    BuildAnims();
    BuildText();
    BuildFonts();
    // BuildAnims leaves the animated quads unplaced and their labels empty; this call completes
    // them before the first frame is drawn.
    Update();
    return 0;
}

void CShapesView::Update()
{
    for (TAnimShow& show : m_anims)
    {
        if (!show.ready)
            continue;
        TTexEntry* entry = show.anim.GetCurrentFrame();
        if (!entry || !show.quad)
            continue;
        show.quad->SetTextureIfOther(entry);
        CoverWithPicture(*show.quad, show.place);
        int32_t shown = 0;
        // Finds the frame by its texture entry rather than by a running count, so a ping-pong
        // animation marks the same still on the way back as on the way out.
        while (shown < show.anim.distinctFrames && show.anim.frames[static_cast<size_t>(shown)].entry != entry)
            ++shown;
        if (shown == show.shownFrame)
            continue;
        show.shownFrame = shown;
        // The box was drawn around the first still, so the offset alone moves it: index 2 at a
        // pitch of 40 puts it 80 pixels to the right.
        show.mark->SetPosition(shown * show.pitch, 0);
        show.label->SetTextF("%s  frame %d of %d", entry->name.text, shown + 1, show.anim.distinctFrames);
    }
}

CV2D_NoTexQuad* CShapesView::AddFill(const TScreenRect& place, uint32_t colour, int32_t layer)
{
    CV2D_NoTexQuad* quad = Keep(m_manager->CreateNoTexQuad(layer, nullptr));
    quad->SetColor(colour);
    quad->SetPosition(place.x, place.y);
    quad->SetSizeWH(place.w, place.h);
    return quad;
}

CV2D_Quad* CShapesView::AddPicture(const char* block, const char* picture, const TScreenRect& place, int32_t layer)
{
    CV2D_Quad* quad = Keep(m_manager->CreateQuadByName(MakeNameKey(block), MakeNameKey(picture), layer, nullptr));
    if (quad)
        CoverWithPicture(*quad, place);
    return quad;
}

CV2D_Text* CShapesView::AddCentred(const char* font, const char* text, uint32_t colour, const TScreenRect& box)
{
    CV2D_Text* visual = Keep(m_manager->CreateText(FindFontByName(font), LAYER_TEXT, nullptr));
    if (visual)
        visual->SetTextColorBox(text, colour, box);
    return visual;
}

CV2D_Text* CShapesView::AddText(const char* font, const char* text, uint32_t colour, int32_t x, int32_t y)
{
    const int32_t slot = FindFontByName(font);
    CV2D_Text* visual = Keep(m_manager->CreateText(slot, LAYER_TEXT, nullptr));
    if (!visual)
        return nullptr;
    // The caller gives the top of the line, but a text's position is its baseline, so the font's
    // ascent is added: y 100 with an ascent of 9 sets 109.
    const CFont* face = m_manager->Font(slot);
    visual->SetColor(colour);
    visual->SetPosition(x, y + (face ? face->MaxAscent() : 0));
    visual->SetText(text);
    return visual;
}

void CShapesView::BuildFrame(int32_t width, int32_t height)
{
    AddFill({0, 0, width, height}, ShapesColours::kBackground, LAYER_BACKGROUND);
    CV2D_Lines* edges = Keep(m_manager->CreateLines(LAYER_EDGE, nullptr));
    auto panel = [&](const TShapesPanel& p, const char* title)
    {
        AddFill(p.frame, ShapesColours::kPanel, LAYER_PANEL);
        AddFill(p.title, ShapesColours::kTitleBar, LAYER_PANEL);
        edges->AddBox(p.frame, ShapesColours::kPanelEdge);
        AddCentred("FNT_MONO12B", title, ShapesColours::kText, p.title);
    };
    for (int32_t i = 0; i < kShapesPanelCount; ++i)
        panel(m_layout.panels[static_cast<size_t>(i)], kPanelTitles[i]);
    panel(m_layout.fonts, "Fonts: a sample of the font table");

    const TScreenRect& h = m_layout.header;
    AddText("FNT_DISPLAY20", "Shapes", ShapesColours::kText, h.x + 24, h.y + 4);
    char note[96];
    std::snprintf(note, sizeof note, "2D visuals and fonts   \xB7   %d x %d   \xB7   velmarra-devview --view shapes",
                  width, height);
    const int32_t noteFont = FindFontByName("FNT_MONO12");
    const CFont* face = m_manager->Font(noteFont);
    int32_t noteWidth = 0, noteHeight = 0;
    if (face)
        face->MeasureText(note, noteWidth, noteHeight);
    AddText("FNT_MONO12", note, ShapesColours::kMuted, h.x + h.w - noteWidth, h.y + 12);
}

void CShapesView::BuildWidgets()
{
    for (size_t i = 0; i < m_layout.widgets.size(); ++i)
    {
        const TScreenRect& place = m_layout.widgets[i];
        CV2D_Quad* quad = AddPicture("INTERFACE", kWidgetPictures[i], place, LAYER_SHAPE);
        if (quad)
            quad->SetFiltering(true);
        // The first five places are wide enough to carry their caption; the checkboxes, 20 pixels
        // wide, have it 8 pixels to their right.
        if (i < 5)
            AddCentred("FNT_MONO10", kWidgetCaptions[i], ShapesColours::kText, place);
        else
            AddText("FNT_MONO10", kWidgetCaptions[i], ShapesColours::kMuted, place.x + place.w + 8, place.y + 4);
    }
}

void CShapesView::BuildCursors()
{
    // Each picture placed by its hot spot, which a small cross marks.
    CV2D_Lines* marks = Keep(m_manager->CreateLines(LAYER_OVER, nullptr));
    for (size_t i = 0; i < m_layout.cursorCells.size(); ++i)
    {
        CV2D_Quad* quad = AddPicture("CURSORS", kCursorPictures[i], m_layout.cursorCells[i], LAYER_SHAPE);
        if (!quad)
            continue;
        // Reading the position back gives the hot spot, since CoverWithPicture set it there; the
        // cross reaches 3 pixels from it each way.
        const TPointI at = quad->Position();
        marks->AddLine(ShapesColours::kHotSpot, at.x - 3, at.y, at.x + 3, at.y);
        marks->AddLine(ShapesColours::kHotSpot, at.x, at.y - 3, at.x, at.y + 3);
    }
    const TScreenRect& c = m_layout.panels[SHAPES_CURSORS].content;
    AddText("FNT_MONO10", "each placed by its hot spot, marked +", ShapesColours::kMuted, c.x, c.y + c.h - 14);
}

void CShapesView::BuildScaling()
{
    const char* const captions[] = {"1x", "point", "linear", "half"};
    for (size_t i = 0; i < m_layout.scaled.size(); ++i)
    {
        const TScreenRect& place = m_layout.scaled[i];
        CV2D_Quad* quad = AddPicture("CURSORS", "COVER", place, LAYER_SHAPE);
        if (!quad)
            continue;
        quad->SetFiltering(i == 2);
        if (i == 3)
            quad->SetSubRect(0.5f, 0.0f, 1.0f, 1.0f);
        AddCentred("FNT_MONO10", captions[i], ShapesColours::kMuted,
                   {place.x - 8, place.y + place.h, place.w + 16, 16});
    }
    for (size_t i = 0; i < m_layout.tinted.size(); ++i)
    {
        CV2D_Quad* quad = AddPicture("CURSORS", "MOVE_0", m_layout.tinted[i], LAYER_SHAPE);
        if (quad)
            quad->SetColor(ShapesColours::kTints[i]);
    }
}

void CShapesView::BuildQuads()
{
    for (size_t i = 0; i < m_layout.swatches.size(); ++i)
        AddFill(m_layout.swatches[i], ShapesColours::kSwatches[i], LAYER_SHAPE);
    AddFill(m_layout.lightBar, ShapesColours::kLightBar, LAYER_UNDER);
    AddFill(m_layout.darkBar, ShapesColours::kDarkBar, LAYER_UNDER);
    const char* const captions[] = {"25%", "50%", "75%", "100%"};
    for (size_t i = 0; i < m_layout.alphaQuads.size(); ++i)
    {
        const TScreenRect& place = m_layout.alphaQuads[i];
        // The shift is done before the or, which puts the alpha in the top eight bits: 0x40
        // becomes 0x40000000. The red must have those bits clear, as the or can add bits but not
        // remove them.
        AddFill(place, ShapesColours::kAlphaRed | ShapesColours::kAlphas[i] << 24, LAYER_OVER);
        AddCentred("FNT_MONO10", captions[i], ShapesColours::kMuted, {place.x, place.y + place.h + 2, place.w, 16});
    }
}

void CShapesView::BuildLines()
{
    // A strip: one wave of joined segments.
    CV2D_Lines* strip = Keep(m_manager->CreateLines(LAYER_SHAPE, nullptr));
    const TScreenRect& s = m_layout.strip;
    auto waveY = [&s](int32_t x)
    {
        // t runs from 0 to 1 over the strip and the sine covers three half waves. With a height of
        // 60 it swings 28 pixels about the middle, 2 short of the edges; it is subtracted because
        // y grows downwards.
        const float t = static_cast<float>(x - s.x) / static_cast<float>(s.w);
        return s.y + s.h / 2 - static_cast<int32_t>(std::lround((s.h / 2 - 2) * std::sin(t * 3.0f * kPi)));
    };
    // Each segment starts where the one before ended, so no gap shows. For a width of 256 the last
    // runs from 248 to 252, as another would pass the last column, 255.
    for (int32_t x = s.x; x + 4 <= s.x + s.w - 1; x += 4)
        strip->AddLine(ShapesColours::kStrip, x, waveY(x), x + 4, waveY(x + 4));

    // A list: separate rays out of one centre.
    CV2D_Lines* rays = Keep(m_manager->CreateLines(LAYER_SHAPE, nullptr));
    // The rays are given relative to this position, so the angles below are worked out around 0,
    // 0.
    rays->SetPosition(m_layout.burstCentre.x, m_layout.burstCentre.y);
    for (int32_t i = 0; i < 16; ++i)
    {
        const float a = static_cast<float>(i) * kPi / 8.0f;
        const float inner = 8.0f, outer = static_cast<float>(m_layout.burstRadius);
        rays->AddLine(ShapesColours::kRays, static_cast<int32_t>(std::lround(inner * std::cos(a))),
                      static_cast<int32_t>(std::lround(inner * std::sin(a))),
                      static_cast<int32_t>(std::lround(outer * std::cos(a))),
                      static_cast<int32_t>(std::lround(outer * std::sin(a))));
    }

    // Boxes nested in one another, and a diamond outline.
    CV2D_Lines* boxes = Keep(m_manager->CreateLines(LAYER_SHAPE, nullptr));
    const TScreenRect& b = m_layout.box;
    // Sides of 64, 48, 32 and 16; an inset of 32 would leave nothing, so the loop ends before it.
    for (int32_t inset = 0; inset < 32; inset += 8)
        boxes->AddBox({b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset}, ShapesColours::kBox);
    const TScreenRect& d = m_layout.diamond;
    // The right and bottom corners take one pixel less, as a 64 pixel cell ends at offset 63.
    boxes->AddQuadOutline(ShapesColours::kRays, {d.x + d.w / 2, d.y}, {d.x + d.w - 1, d.y + d.h / 2},
                          {d.x + d.w / 2, d.y + d.h - 1}, {d.x, d.y + d.h / 2});
}

void CShapesView::BuildTris()
{
    // Fans: a hexagon and a disc of 24 sides.
    CV2D_Tris* fans = Keep(m_manager->CreateTris(LAYER_SHAPE, nullptr));
    auto polygon = [](const TPointI& centre, int32_t radius, int32_t sides)
    {
        std::vector<TPointI> points;
        for (int32_t i = 0; i < sides; ++i)
        {
            // The points start at the right and go clockwise on the screen, y growing downwards:
            // for six sides and radius 52 the first two lie at 52, 0 and 26, 45 from the centre.
            // The first point is not repeated at the end.
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
            points.push_back({centre.x + static_cast<int32_t>(std::lround(static_cast<float>(radius) * std::cos(a))),
                              centre.y + static_cast<int32_t>(std::lround(static_cast<float>(radius) * std::sin(a)))});
        }
        return points;
    };
    fans->AddPolygonFan(ShapesColours::kFan, polygon(m_layout.fanCentre, m_layout.fanRadius, 6));
    fans->AddPolygonFan(ShapesColours::kCircle, polygon(m_layout.circleCentre, m_layout.circleRadius, 24));

    // A list: one triangle per cell, pointing up and down by turns.
    CV2D_Tris* list = Keep(m_manager->CreateTris(LAYER_SHAPE, nullptr));
    for (size_t i = 0; i < m_layout.triCells.size(); ++i)
    {
        const TScreenRect& r = m_layout.triCells[i];
        const int32_t right = r.x + r.w - 1, bottom = r.y + r.h - 1, middle = r.x + r.w / 2;
        // Both orders of corners run clockwise on the screen, so neighbouring triangles share
        // their winding though one points up and the other down.
        if (i % 2 == 0)
            list->AddTri(ShapesColours::kTris[i], r.x, bottom, middle, r.y, right, bottom);
        else
            list->AddTri(ShapesColours::kTris[i], r.x, r.y, right, r.y, middle, bottom);
    }
}

void CShapesView::BuildClip()
{
    const TScreenRect& clip = m_layout.clip;
    const TPointI& centre = m_layout.discCentre;
    const int32_t radius = m_layout.discRadius;
    constexpr int32_t kSides = 32;
    // One set of points for the dim outline and the clipped disc, so that the two lie exactly on
    // each other.
    std::vector<TPointI> circle;
    for (int32_t i = 0; i < kSides; ++i)
    {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSides;
        circle.push_back({centre.x + static_cast<int32_t>(std::lround(static_cast<float>(radius) * std::cos(a))),
                          centre.y + static_cast<int32_t>(std::lround(static_cast<float>(radius) * std::sin(a)))});
    }

    // Unclipped: the whole disc's outline, dim, and the clip rectangle's edge just outside it.
    CV2D_Lines* ghost = Keep(m_manager->CreateLines(LAYER_UNDER, nullptr));
    for (size_t i = 0; i < circle.size(); ++i)
    {
        const TPointI& a = circle[i];
        const TPointI& b = circle[(i + 1) % circle.size()];
        ghost->AddLine(ShapesColours::kGhost, a.x, a.y, b.x, b.y);
    }
    CV2D_Lines* edge = Keep(m_manager->CreateLines(LAYER_OVER, nullptr));
    edge->AddBox({clip.x - 1, clip.y - 1, clip.w + 2, clip.h + 2}, ShapesColours::kClipEdge);

    // Clipped: the disc and diagonal stripes running past the rectangle's left side.
    TClipGroup* group = m_manager->CreateClipGroup(clip);
    // Kept for the destructor, which has to delete it. Visuals created with the group are cut to
    // its rectangle; those above pass nullptr and are not.
    m_clipGroup = group;
    CV2D_Tris* disc = Keep(m_manager->CreateTris(LAYER_SHAPE, group));
    disc->AddPolygonFan(ShapesColours::kDisc, circle);
    CV2D_Lines* stripes = Keep(m_manager->CreateLines(LAYER_SHAPE, group));
    // Six stripes, from 40 left of the rectangle to 10 inside it. Each leans 60 pixels to the
    // right and overshoots top and bottom by 10, so clipping cuts both ends; the condition stops
    // them short of the disc, whose left side is 80 pixels in.
    for (int32_t x = clip.x - 40; x + 60 < centre.x - radius; x += 10)
        stripes->AddLine(ShapesColours::kDiscRing, x, clip.y + clip.h + 10, x + 60, clip.y - 10);

    const TScreenRect& c = m_layout.panels[SHAPES_CLIP].content;
    AddCentred("FNT_MONO10", "a disc and stripes cut to the amber box;", ShapesColours::kMuted,
               {c.x, c.y + c.h - 28, c.w, 14});
    AddCentred("FNT_MONO10", "the grey outline is the whole disc", ShapesColours::kMuted,
               {c.x, c.y + c.h - 14, c.w, 14});
}

void CShapesView::BuildAnims()
{
    CTexBlockMgr* blocks = m_manager->TexBlocks();
    for (size_t a = 0; a < m_anims.size(); ++a)
    {
        const TAnimRow& row = kAnimRows[a];
        const TAnimPlaces& places = m_layout.anims[a];
        TAnimShow& show = m_anims[a];
        TTexAnimDesc desc;
        MakeNameKey(desc.texture, "CURSORS");
        desc.allFrames = 1;
        desc.framesPerSecond = row.framesPerSecond;
        desc.pingPong = row.pingPong ? 1 : 0;
        // The block manager is tested first, so Init is not reached without one. The result is
        // remembered: Update and the destructor pass over an animation that was not set up.
        show.ready = blocks && show.anim.Init(*blocks, desc, row.name) == 0;
        if (!show.ready)
            continue;
        show.place = places.animated;
        show.pitch = places.frames.size() > 1 ? places.frames[1].x - places.frames[0].x : 0;
        show.quad = Keep(m_manager->CreateQuad(show.anim.frames[0].entry, LAYER_SHAPE, nullptr));
        // The strip: every distinct frame at its own size, the shown one boxed.
        for (int32_t f = 0; f < show.anim.distinctFrames && f < static_cast<int32_t>(places.frames.size()); ++f)
        {
            // The loop ends at the smaller of frames loaded and places laid out, so neither array
            // is read past its end.
            const TScreenRect& place = places.frames[static_cast<size_t>(f)];
            CV2D_Quad* frame =
                Keep(m_manager->CreateQuad(show.anim.frames[static_cast<size_t>(f)].entry, LAYER_SHAPE, nullptr));
            if (frame)
                CoverWithPicture(*frame, place);
        }
        show.mark = Keep(m_manager->CreateLines(LAYER_OVER, nullptr));
        const TScreenRect& first = places.frames[0];
        show.mark->AddBox({first.x - 3, first.y - 3, first.w + 6, first.h + 6}, ShapesColours::kHighlight);
        show.label = AddText("FNT_MONO10", "", ShapesColours::kText, places.label.x, places.label.y);
        char speed[64];
        std::snprintf(speed, sizeof speed, "%d per second%s", row.framesPerSecond,
                      row.pingPong ? ", there and back" : "");
        AddText("FNT_MONO10", speed, ShapesColours::kMuted, places.label.x, places.label.y + 14);
    }
}

void CShapesView::BuildText()
{
    CV2D_Lines* outlines = Keep(m_manager->CreateLines(LAYER_EDGE, nullptr));
    const TScreenRect& w = m_layout.wrapBox;
    outlines->AddBox(w, ShapesColours::kPanelEdge);
    const int32_t font = FindFontByName("FNT_MONO12");
    CV2D_Text* wrapped = Keep(m_manager->CreateText(font, LAYER_TEXT, nullptr));
    const CFont* face = m_manager->Font(font);
    wrapped->SetColor(ShapesColours::kText);
    // Set by hand with the ascent added, as in AddText, because this text needs a wrap width as
    // well; the width of 12 less leaves 6 pixels free on each side.
    wrapped->SetPosition(w.x + 6, w.y + 6 + (face ? face->MaxAscent() : 0));
    wrapped->SetWrap(w.w - 12, face ? face->LineHeight() + 1 : 14);
    wrapped->SetText(kWrapText);

    for (const TScreenRect& box : m_layout.centreBoxes)
        outlines->AddBox(box, ShapesColours::kPanelEdge);
    AddCentred("FNT_MONO16B", "Centred", ShapesColours::kText, m_layout.centreBoxes[0]);
    CV2D_Text* both = Keep(m_manager->CreateText(FindFontByName("FNT_MONO10"), LAYER_TEXT, nullptr));
    both->SetColor(ShapesColours::kMuted);
    both->SetWrap(m_layout.centreBoxes[1].w - 16, 13);
    both->SetTextColorBox("wrapped and centred both ways", ShapesColours::kMuted, m_layout.centreBoxes[1]);
    AddCentred("FNT_SYSTEM", "SYSTEM 8x14", ShapesColours::kText, m_layout.centreBoxes[2]);
}

void CShapesView::BuildFonts()
{
    for (const TFontSampleRow& row : m_layout.fontRows)
    {
        // The label carries the slot the name was resolved to, so a picture of the panel shows
        // which table entry drew the sample.
        const int32_t slot = FindFontByName(row.font);
        char label[96];
        std::snprintf(label, sizeof label, "%2d  %s  %s", slot, row.font, row.caption);
        AddText("FNT_MONO9", label, ShapesColours::kMuted, row.label.x, row.label.y);
        AddText(row.font, row.text, ShapesColours::kText, row.sample.x, row.sample.y);
    }
}
