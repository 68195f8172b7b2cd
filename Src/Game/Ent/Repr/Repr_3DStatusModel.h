// The status model (`CRepr_3DStatusModel`, TYPE "STATUS_MODEL"): one model chosen among up to
// four status variants (0 OK, 1 BROKEN, 2 FORTIFIED, 3 HOLD; 5 shows none), each read from a
// block of the entry with its own aspect, model and placement, and each with an optional marker
// variant (ASPECT_MARKER) shown in its place while the user's 3D unit models are off or unit
// markers are on. Each change of status makes a new model and retires the old one. Records and
// their local aspects are owned; models belong to the graphic world.
#pragma once

#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprModel.h"

#include <cstdint>
#include <memory>
#include <string>

// One status variant: where its model comes from and how it stands.
struct TStatusRecord
{
    const TAspect* aspect = nullptr;
    std::unique_ptr<TAspect> localAspect;
    std::string model;
    TVec3 posRel, posRelMax, angRel;
    float scale = 1.0f;
    uint8_t orientable = 1;
    int32_t criteria = 0;
};

class CRepr_3DStatusModel final : public CRepr
{
public:
    static constexpr int32_t kStatusCount = 4;
    static constexpr int32_t kNoStatus = 5;
    static constexpr const char* kStatusNames[kStatusCount] = {"OK", "BROKEN", "FORTIFIED", "HOLD"};

    // Status models keep their world size unless their keys say otherwise.
    CRepr_3DStatusModel() { fixedScale = 1; }

    // The common keys, then a record for each status block; shows OK when there is one.
    int32_t Init(const TDtbNode* node) override;
    // Reads one status block into a new main record (and its marker record); 0, or 1.
    int32_t ReadSlotModelDTB(int32_t status, const TDtbNode* block);
    // Shows the model of a status (kNoStatus: none); the same status again only when forced
    // (the unit-look settings changed).
    void SetStatus(int32_t status, bool force);
    // As the one-model kind, with the shown record's placement; nothing without one.
    void Place() override;
    // The base rule; a change always fades over 1.0 s.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on the shown model.
    bool SetSelected(uint32_t value) override;
    // The base record, then marker, the status, marker.
    void Save(CSaveStream& stream) const override;
    // Reads it, takes the saved visible byte back and makes the saved status's model afresh,
    // shown as that byte says, for the next refresh to decide; a status that is none of 0..3 or 5
    // is damage.
    void Load(CSaveStream& stream) override;

    // The status shown (kNoStatus: none), its record, and the records read per status.
    int32_t CurrentStatus() const { return m_current; }
    const TStatusRecord* ShownRecord() const { return m_shown; }
    const TStatusRecord* MainRecord(int32_t status) const { return m_main[status].get(); }
    const TStatusRecord* MarkerRecord(int32_t status) const { return m_marker[status].get(); }
    // The model shown, or null.
    CVI_Obj3D* Visual() const { return m_model.Visual(); }

private:
    int32_t m_current = kNoStatus;
    const TStatusRecord* m_shown = nullptr;
    std::unique_ptr<TStatusRecord> m_main[kStatusCount];
    std::unique_ptr<TStatusRecord> m_marker[kStatusCount];
    CReprModel m_model;
};
