// The pictures of the in-game panels' texture blocks, in the winter palette of the interface:
// WEATHER (five kinds by day and by night), PANEL_HEADER (the two faction marks, the break
// marks, the screen markers of enemy divisions and battles, the header bar and the compass and
// scale-gauge frames), the three PANEL_UNIT_FLAG_<country> blocks, PANEL_BRIDGE and PANEL_CITY
// (their icons), PANEL_AIRFIELD (air-group states, group captions and each side's sub-panels),
// PANEL_UNIT (the found and not-found arm marks, the arm symbol of every arm for every side, and
// the commanders' portraits) and PANEL_MINIMAP (the units scheme's panel, its scroll bar and knob,
// an item's plate and the units' icons by kind and, for battalions, by arm). Each picture is
// named as the code asks for it; its file is that name with ".bmp" under
// GRAPHICS/INTERFACE/PANELS/, and each block's picture list LTX_<block>.DTB is
// written beside the other interface blocks, so the names stand in one place: here.
// Portraits are named "PHOTO_<country>_<rank>" (rank GEN for a division's commander, COL for a
// regiment's, MAJ for a battalion's); "PHOTO_UNK" stands for any other. PANEL_HEADER also holds
// the pictures of the header's display switches (HeaderSwitches.h).
#pragma once

#include "Canvas.h"
#include "Widgets.h"

#include <string>
#include <utility>
#include <vector>

namespace TexBlockGen
{
struct TPanelBlock
{
    std::string name;
    std::vector<std::string> pictureNames;
    std::vector<TPicture> pictures; // in the order of pictureNames
};

// Every panel block with its pictures.
// Collects the pictures of one block, each written in the panels' picture folder.
class CBlockBuilder
{
public:
    explicit CBlockBuilder(const char* name) { m_block.name = name; }
    void Add(const std::string& name, const CCanvas& canvas);
    TPanelBlock Take() { return std::move(m_block); }

private:
    TPanelBlock m_block;
};

std::vector<TPanelBlock> MakePanelBlocks();
// The file of the picture `name`: the name with ".bmp", or, where that would not fit the block
// list's 31-character field, its first 20 characters with a 24-bit hash of the whole name, so
// that long names sharing their start still get files of their own.
std::string PanelPictureFileName(const std::string& name);
// The block's picture list, as the block manager reads it (CRLF lines).
std::string MakePanelPictureList(const TPanelBlock& block);
// Where a block's picture list is written, below DATA/.
std::string PanelPictureListPath(const TPanelBlock& block);

// The symbol of an arm (its code name: INF, TNK, ...) inside the box (x0, y0)-(x1, y1), as the
// unit panel's badges show it; other code names draw nothing.
void DrawArmSymbol(CCanvas& canvas, const std::string& arm, float x0, float y0, float x1, float y1, uint32_t ink);
// A five-pointed star of outer radius r about (cx, cy), point up.
void DrawStar(CCanvas& canvas, float cx, float cy, float r, uint32_t argb);
// A plane seen from above about (cx, cy), `size` its span, nose along `angle` (0 points up).
void DrawPlane(CCanvas& canvas, float cx, float cy, float size, float angle, uint32_t argb);
// The unit panel's flag of a country (USA, GB; any other the Axis flag), 64 x 40.
CCanvas CountryFlag(const std::string& country);
// A side's mark of `size` pixels about (cx, cy): the Axis cross or the Allies' star.
void DrawSideMark(CCanvas& canvas, float cx, float cy, float size, bool axis);
} // namespace TexBlockGen
