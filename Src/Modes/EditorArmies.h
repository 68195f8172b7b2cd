// The battle editor's rules over the document's armies and places: placing a unit with its
// formation, whether units stand where they may (playing area, the other side's zone, ground
// their arm may not stand on), creating and deleting units, the map score, the sides' scores
// and the countries of the places. Works on a document it does not own; reads the terrain
// attribute cells when given them. Nothing here draws.
#pragma once

#include "Base/Maths.h"
#include "Modes/BattleDocument.h"

#include <cstdint>

struct TCellFlagGrid;

class CEditorArmies
{
public:
    static constexpr float kDivisionRadius = 600.0f;
    static constexpr int32_t kBaseProduction = 1000000;

    explicit CEditorArmies(CBattleDocument& document) : m_document(document) {}

    // The attribute cells the arm test reads (null: any ground is good).
    void SetAttributes(const TCellFlagGrid* grid) { m_attributes = grid; }

    // Puts `unit` at `position` (held to the tenth) and its subordinates in its formation: a
    // regiment's by its deployment's slots, a division's on a circle of 600 around it (one
    // alone on it). Pixel positions are world position times `scale`.
    void PlaceFormation(TEditorUnit& unit, const TVec2& position, float scale) const;
    // Moves `unit` and its subordinates by `delta`, keeping their offsets.
    void MoveTree(TEditorUnit& unit, const TVec2& delta, float scale) const;
    // Puts `unit` and its subordinates back where the drag began.
    void ResetTree(TEditorUnit& unit, float scale) const;
    // Records the current positions as where a drag begins.
    void MarkDragStart(TEditorUnit& unit) const;

    // Whether a point is a good place for `unit` itself.
    bool ValidPosition(const TEditorUnit& unit, const TVec2& point) const;
    // Sets the placed-validly flags of `unit` and its subordinates; the unit's flag.
    bool UpdateValidity(TEditorUnit& unit) const;
    // The same for every top-level unit.
    void UpdateAllValidity() const;

    // A new unit of the template's kind, country and arm (texts not taken) under `parent` (null:
    // top level), with its own script name; null, nothing added, when that script does not exist.
    TEditorUnit* Create(const TEditorUnit& model, TEditorUnit* parent);
    // Deletes the unit with its subordinates, then places its top-level ancestor's formation
    // again (the ancestor is remembered before the delete).
    void Delete(TEditorUnit* unit, float scale);

    // The sum of the place scores inside the playing area.
    float MapScore() const;
    // Allies' and Axis scores: each unit's arm score x 0.01 to its country's side (neutral and
    // no country to the Axis); a unit without an arm adds nothing.
    void SideScores(float& allies, float& axis) const;
    // Every place: none outside the area; the Allied zone USA, the Axis zone GER, else the
    // nearest unit's country, else USA.
    void RecomputeCityCountries() const;

private:
    CBattleDocument& m_document;
    const TCellFlagGrid* m_attributes = nullptr;
};

// The top-level ancestor of a unit (the unit itself when it has no parent).
TEditorUnit* TopLevelOf(TEditorUnit* unit);
