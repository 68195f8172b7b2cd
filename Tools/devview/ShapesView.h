// The shapes view: a developer's reference sheet of 2D drawing on one screen. On a dark
// background, a grid of labelled panels shows every kind of 2D visual (textured quads of the
// interface widgets and the cursor pictures, scaled and cut quads, untextured quads with colour
// and alpha, line strips and lists, triangle fans and lists, a clip group cutting a disc, a
// texture animation with its frame strip, wrapped and centred text), and a panel beside them
// shows a sample line in the fonts of the font table. Where everything stands is worked out from
// the back-buffer size by MakeShapesLayout, which the screenshot test reads too. The visuals
// belong to the view and are deleted with it; without a draw-block manager nothing is made.
#pragma once

#include "Base/Maths.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TexAnim.h"
#include "Graphics/Vertex2D.h"
#include "Modes/Mode.h"

#include <array>
#include <cstdint>
#include <vector>

class CVisual2D;
class CV2D_Lines;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;

// The panels of the grid, left to right and top to bottom.
enum EShapesPanel : int32_t
{
    SHAPES_WIDGETS, // textured quads: the interface widgets
    SHAPES_CURSORS, // textured quads: cursor pictures with their hot spots
    SHAPES_SCALING, // one picture at two sizes, point and linear filtering, and a sub-rectangle
    SHAPES_QUADS,   // untextured quads: opaque colours and alpha over two bars
    SHAPES_LINES,   // a line strip, a line list, boxes and outlines
    SHAPES_TRIS,    // triangle fans and a triangle list
    SHAPES_CLIP,    // a disc cut by its clip group, its whole outline drawn unclipped
    SHAPES_ANIM,    // a texture animation and the strip of its frames
    SHAPES_TEXT,    // wrapped text in a box and text centred in boxes
    kShapesPanelCount
};

// A panel: its frame, the title bar the label is centred in, and the area its samples fill.
struct TShapesPanel
{
    TScreenRect frame;
    TScreenRect title;
    TScreenRect content;
};

// One line of the fonts panel: a font of the table by name, what it is, its sample, the row
// of its label and the row of its sample under it.
struct TFontSampleRow
{
    const char* font;
    const char* caption;
    const char* text;
    TScreenRect label;
    TScreenRect sample;
};

// The places of one texture animation: the animation shown at twice its size, the strip of its
// distinct frames at their own size, and the line naming the frame shown.
struct TAnimPlaces
{
    TScreenRect animated;
    std::vector<TScreenRect> frames;
    TScreenRect label;
};

// Where the shapes view's parts stand on a back buffer of width x height.
struct TShapesLayout
{
    TScreenRect header;
    std::array<TShapesPanel, kShapesPanelCount> panels;
    TShapesPanel fonts;
    std::vector<TFontSampleRow> fontRows;

    std::array<TScreenRect, 7> widgets;      // panel, frame, three buttons, two check boxes
    std::array<TScreenRect, 18> cursorCells; // the 32 x 32 places of the cursor pictures
    std::array<TScreenRect, 4> scaled;       // 1x, point-filtered, linear-filtered, right half
    std::array<TScreenRect, 4> tinted;       // one picture in four vertex colours
    std::array<TScreenRect, 6> swatches;     // opaque untextured quads
    TScreenRect lightBar, darkBar;           // the bars under the translucent quads
    std::array<TScreenRect, 4> alphaQuads;   // red at a quarter, half, three quarters and full alpha
    TScreenRect strip;                       // the box the line strip (a wave) runs through
    TPointI burstCentre;                     // centre of the line list (rays)
    int32_t burstRadius = 0;
    TScreenRect box;     // nested box outlines
    TScreenRect diamond; // the box a diamond outline touches
    TPointI fanCentre;   // the hexagon fan
    int32_t fanRadius = 0;
    TPointI circleCentre; // the fan of 24 sides
    int32_t circleRadius = 0;
    std::array<TScreenRect, 5> triCells; // the cells of the triangle list, one triangle each
    TScreenRect clip;                    // the clip group's rectangle
    TPointI discCentre;                  // the clipped disc, centred on the rectangle's right side
    int32_t discRadius = 0;
    std::array<TAnimPlaces, 2> anims;       // WAIT straight on, MOVE there and back
    TScreenRect wrapBox;                    // wrapped text, inside its outline
    std::array<TScreenRect, 3> centreBoxes; // a word, a wrapped text and the system font, centred
};
TShapesLayout MakeShapesLayout(int32_t width, int32_t height);

// The colours of the sheet.
namespace ShapesColours
{
inline constexpr uint32_t kBackground = 0xFF12161Bu;
inline constexpr uint32_t kPanel = 0xFF1C222Au;
inline constexpr uint32_t kPanelEdge = 0xFF38424Eu;
inline constexpr uint32_t kTitleBar = 0xFF28313Bu;
inline constexpr uint32_t kText = 0xFFE6ECF2u;
inline constexpr uint32_t kMuted = 0xFF8E9DAEu;
inline constexpr uint32_t kHotSpot = 0xFFFF5A3Cu;
inline constexpr std::array<uint32_t, 6> kSwatches = {0xFFD8503Cu, 0xFFE39A36u, 0xFFE2D25Au,
                                                      0xFF5FB15Au, 0xFF3F86D0u, 0xFF9270CCu};
inline constexpr uint32_t kLightBar = 0xFFF2F2F2u;
inline constexpr uint32_t kDarkBar = 0xFF1E4E8Cu;
inline constexpr uint32_t kAlphaRed = 0x00E0302Au; // given an alpha per quad
inline constexpr std::array<uint32_t, 4> kAlphas = {0x40u, 0x80u, 0xC0u, 0xFFu};
inline constexpr uint32_t kStrip = 0xFF4FD0D0u;
inline constexpr uint32_t kRays = 0xFFE8B04Au;
inline constexpr uint32_t kBox = 0xFFB4C8DCu;
inline constexpr std::array<uint32_t, 4> kTints = {0xFFFFFFFFu, 0xFFFF8C80u, 0xFF8CFF80u, 0x80FFFFFFu};
inline constexpr uint32_t kFan = 0xFF5FB15Au;
inline constexpr uint32_t kCircle = 0xFFE39A36u;
inline constexpr std::array<uint32_t, 5> kTris = {0xFFD8503Cu, 0xFFE39A36u, 0xFFE2D25Au, 0xFF3F86D0u, 0xFF9270CCu};
inline constexpr uint32_t kDisc = 0xFF3F86D0u;
inline constexpr uint32_t kDiscRing = 0xFF9CCBF5u;
inline constexpr uint32_t kGhost = 0xFF56606Cu;
inline constexpr uint32_t kClipEdge = 0xFFE39A36u;
inline constexpr uint32_t kHighlight = 0xFFE2D25Au;
} // namespace ShapesColours

class CShapesView final : public CMode
{
public:
    // Deletes the visuals, then the clip group, then drops the animations' picture uses.
    ~CShapesView() override;
    int Init() override;
    // Shows each animation's current frame, boxes it in the strip and names it.
    void Update() override;

private:
    // An animation on screen and the visuals that follow it.
    struct TAnimShow
    {
        TTexAnim anim;
        bool ready = false;
        CV2D_Quad* quad = nullptr;
        CV2D_Lines* mark = nullptr;
        CV2D_Text* label = nullptr;
        TScreenRect place; // of the animated quad
        int32_t pitch = 0; // from one frame of the strip to the next
        int32_t shownFrame = -1;
    };

    void BuildFrame(int32_t width, int32_t height);
    void BuildWidgets();
    void BuildCursors();
    void BuildScaling();
    void BuildQuads();
    void BuildLines();
    void BuildTris();
    void BuildClip();
    void BuildAnims();
    void BuildText();
    void BuildFonts();
    // An untextured quad filling a rectangle.
    CV2D_NoTexQuad* AddFill(const TScreenRect& place, uint32_t colour, int32_t layer);
    // A quad of a picture of a texture block whose picture covers `place` (the position is the
    // picture's hot spot); null when the manager made none.
    CV2D_Quad* AddPicture(const char* block, const char* picture, const TScreenRect& place, int32_t layer);
    // A text centred in a box.
    CV2D_Text* AddCentred(const char* font, const char* text, uint32_t colour, const TScreenRect& box);
    // A text whose tallest glyph's top stands at y, its pen starting at x.
    CV2D_Text* AddText(const char* font, const char* text, uint32_t colour, int32_t x, int32_t y);
    // Any visual made for the view, kept and deleted with it.
    template <typename T> T* Keep(T* visual)
    {
        if (visual)
            m_visuals.push_back(TVisual2DPtr<CVisual2D>(visual, TVisual2DDeleter{m_manager}));
        return visual;
    }

    CDrawBlockMgr* m_manager = nullptr;
    TShapesLayout m_layout;
    std::vector<TVisual2DPtr<CVisual2D>> m_visuals;
    TClipGroup* m_clipGroup = nullptr;
    std::array<TAnimShow, 2> m_anims;
};
