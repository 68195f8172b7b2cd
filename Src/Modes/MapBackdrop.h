// The backdrop of the modes' map panels (the briefing's map and the battle editor's): the minimap
// picture of the briefing's map block and its two noise overlays, made in the panel's clip group.
// The quads belong to the draw-block manager; their holder gives them back.
#pragma once

#include <cstdint>

class CDrawBlockMgr;
class CV2D_Quad;
struct TClipGroup;

inline constexpr const char* kMapBackdropBlock = "GAME_BATTLEINTRO_MAP";
inline constexpr const char* kMapBackdropPicture = "MINIMAP_BG";

// Makes the minimap picture on `backgroundLayer` and the two noise overlays over it on
// `noiseLayer`, inside `clip` (null when a picture is missing).
void CreateMapBackdrop(CDrawBlockMgr& mgr, TClipGroup* clip, int32_t backgroundLayer, int32_t noiseLayer,
                       CV2D_Quad*& background, CV2D_Quad* (&noise)[2]);
