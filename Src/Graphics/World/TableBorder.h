// The table border (`Table_Border`): the wooden rail round the edge of the battle map, four
// copies of the model "060_TableBorder", one along each edge, each scaled to its edge's length.
// The visualisation manager shows or hides it, and hides it when no piece is in view. Its
// pieces are model visuals of the graphic world (which owns and deletes them); the border kills
// them when it goes, and holds them by weak handles, so a world that went first leaves it with
// no pieces rather than dangling ones. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>

class CCamera;
class CGRWorld;
class CVI_Obj3D;

class Table_Border
{
public:
    static constexpr const char* kModelName = "060_TableBorder";
    static constexpr int kPieces = 4;

    Table_Border() = default;
    // Kills the four pieces (the world deletes them at its next sweep).
    ~Table_Border();
    Table_Border(const Table_Border&) = delete;
    Table_Border& operator=(const Table_Border&) = delete;

    // Places a piece along each edge of the map rectangle (the model's unit length scaled to the
    // edge, its outer face turned away from the map), all hidden; the pieces of an earlier call
    // are killed first. 0, or 1 when the model is missing, 2 when the rectangle has no finite,
    // positive size (no piece is made then).
    int Create(CGRWorld& world, const TRectF& map);
    // Shows or hides every piece.
    void SetVisible(bool on);
    bool Visible() const { return m_visible != 0; }
    // Whether any piece passes the camera's view test (its sphere, else its box).
    bool AnyPieceInView(const CCamera& camera) const;

    // The piece along edge `index` (0 south, 1 east, 2 north, 3 west); null when there is none
    // (or for an index past the four).
    CVI_Obj3D* Piece(int index) const;

private:
    // Kills the pieces and forgets them.
    void Release();

    CGPointer_Visual m_pieces[kPieces];
    uint8_t m_visible = 0;
};
