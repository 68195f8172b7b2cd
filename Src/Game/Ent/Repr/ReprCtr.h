// An entity's representation container (`CReprCtr`): builds the entity's representations from
// the REPRESENTATIONS block of its script into 34 named slots (FRIEND_REPR / FOE_REPR entries
// only for the side they are meant for; a CITY entry of an entity outside the playing area is
// dropped), runs them (placing, refreshing, the per-frame step, the switches by entity kind),
// carries the hidden flags (fog of war, a corpse out of sight), the dead look, the selection, the
// status model the battalion brain chooses, the floating text over the entity, and saves and
// loads them. A frame re-applies the visibility of the representations whose look settles only
// when something they read changed: the view, the owner's place, heading, side and hidden flags,
// or a representation's own state (which each representation reports through NoteLookChange). It owns its
// representations and the floating text. Build and Load report errors (0 ok, 1 error; Error() names the slot or type),
// and a damaged saved section sets the stream's error without touching a slot past the table. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/FortressList.h"
#include "Graphics/DrawBlocks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEnt;
class CRepr_3DGroup;
class CSaveStream;
class CV2D_Text;
struct TDtbNode;

// The battalion's five status-icon sprite numbers (0 BLANK), in the order they are set.
struct TStatusIcons
{
    int32_t background = 0;
    int32_t inFortress = 0;
    int32_t state = 0;
    int32_t terrain = 0;
    int32_t forest = 0;

    bool operator==(const TStatusIcons& other) const = default;
};

// The status icons of a unit with a task code: fleeing or on a road say only that; otherwise the
// fortress, repair or sabotage task, river or hill and forest icons, on a background when any is.
// The fortress value is asked through `memo` when one is given.
TStatusIcons PickStatusIcons(const CEnt& owner, uint32_t task, TFortressMemo* memo = nullptr);
// The status-model status a task and the fortify and hold modes ask for (5: none).
int32_t StatusForTask(uint32_t task, uint8_t fortifyMode, uint8_t holdMode);
// The country-icon sprite of an explorer's country (GER 16, GB 15, USA 14), or -1.
int32_t CountryIconSprite(int32_t country);
// The user's unit-look settings changed: every entity's status model shows its status again
// (its marker variant or model) and its representations re-apply their visibility; then the
// world refreshes every entity's looks (CGameWorld::RefreshRepresentations).
void RefreshAllUnitLooks();

class CReprCtr
{
public:
    static constexpr float kFloatingTextSeconds = 12.0f;
    static constexpr int32_t kFloatingTextFont = 34;
    static constexpr float kFloatingTextHeight = 1300.0f;

    // An empty container of an owner (its Build or Load fills it).
    explicit CReprCtr(CEnt* owner = nullptr);
    // Deletes the floating text and every representation.
    ~CReprCtr();
    CReprCtr(const CReprCtr&) = delete;
    CReprCtr& operator=(const CReprCtr&) = delete;

    // Builds the representations of a REPRESENTATIONS block for the local player's side; 0, or 1
    // (what was made stays). A slot named twice is an error naming it.
    int32_t Build(CEnt* ownerEnt, const TDtbNode* node);
    // The same for a given local side (a load builds for the side that saved first).
    int32_t Build(CEnt* ownerEnt, const TDtbNode* node, int32_t localSide);
    // Every drawn frame, paused or not (the game's frame runs it): the floating text, the switches
    // by entity kind (until dead), every frame hook (the group's turn, the settlement's fade, the
    // bars, the name plate), then the visibility, zoom scale and place unless hidden (for a
    // settling look only when its inputs changed since it was last applied).
    void UpdateByKind();
    // The same with the frame's view stamp (RefreshReprViewStamp), read once for every entity.
    void UpdateByKind(uint32_t viewStamp);
    // A representation's own look inputs changed (enabled, the sprite shown, the status model):
    // the next frame re-applies the container's looks.
    void NoteLookChange() { ++m_lookChanges; }
    // Places every representation after the owner moved.
    void PlaceAll();
    // Re-applies every representation's visibility (after a hidden flag changed).
    static void RefreshAll(CReprCtr& container);
    // Enables or disables a slot's representation when there is one; a settling look whose switch
    // stays as it was is left alone unless it still shows while the owner is hidden.
    void EnableSlot(int32_t slot, bool on) const;
    // The player's selection (0..3) on every representation.
    void SetSelected(uint32_t value);
    // The owner died: its markers and icons off; a battalion broken by fire shows its surrender
    // flag, any other owner the group's DEAD animation (at its end at once while 3D unit models
    // are off).
    void SetDead();
    // An explorer's country icon; always 0.
    int32_t RefreshCountryIcon();
    // Picks the battalion's status icons while STATUSICON_BG is enabled (the brain, every tick).
    void UpdateStatusIcons(uint32_t task);
    // A battalion's indicators (until it died): the adjacency icon while it is in contact, the
    // supply icon while its supplies are short, crossed out while no supply reaches it.
    void ShowIndicators(bool adjacent, bool supplyWarning, bool noSupplyRoute);
    // Shows sprite `sprite` of the multi-sprite in a slot (nothing when the slot holds none): a
    // bridge's or bunker's state icon, the status and country icons.
    void ShowMultiSprite(int32_t slot, int32_t sprite);
    // Switches the status model to what a task and the modes ask for (the brain, every tick).
    void SetStatusModel(uint32_t task, uint8_t fortifyMode, uint8_t holdMode);
    // Plays an animation on the group (the brain's attacks and orders; the motor plays WALK and
    // IDLE through the group itself).
    void SetAnimation(const char* animation, const char* second);
    // Turns the group's turrets toward a point (the brain's fire).
    void AimAt(const TVec3& target);
    // Hangs the group's models at the points of a paratroopers' fall, one model a point.
    void HangGroupAt(const std::vector<TVec3>& points);
    // The style value of the first representation (the brain, after a formation change).
    void SetLeadStyle(int32_t style);
    // An entity message for the looks: an explorer's sighting (8) marks the entity revealed and
    // leaves the discovery icon where it was seen.
    void ReceiveMessage(const int32_t* message);
    // The battalion's supply warning: the marker model tinted, or its selection tint again.
    void ApplySupplyTint(bool tinted, const float colour[4]);
    // The unit-look settings changed: the status model again (forced), then the visibility.
    void RefreshUnitLooks();
    // A text over the entity for 12 s of real time, in a colour (ARGB).
    void ShowFloatingText(const char* text, uint32_t colour);
    // Takes the floating text away at once.
    void HideFloatingText();
    // Retires the floating text when it expired or the entity is hidden, else places it.
    void UpdateFloatingText();
    // Marker, used count, hidden byte, each filled slot's record in slot order, marker.
    void Save(CSaveStream& stream) const;
    // Builds from the owner's script for the side of the saved game, reads the records, and
    // builds again for the local side when that differs (keeping hidden, dead and the enabled
    // byte of the slots both builds fill).
    void Load(CSaveStream& stream);

    // The representation in a slot, or null.
    CRepr* Slot(int32_t slot) const;
    // The group of 3D models (the GROUP slot's, else MODEL_GROUP's), or null.
    CRepr_3DGroup* Group() const;
    // Whether the local player must not see the owner: fog of war, a corpse out of sight, or a
    // unit of a side whose units the view's side switch hides.
    bool Hidden() const { return shownHidden || corpseHidden || SideHidden(); }
    // Whether the owner is a unit (group, division, regiment, battalion, air group, explorer) of
    // a side whose units the visualisation manager's side switch hides.
    bool SideHidden() const;
    // The filled slots in creation order.
    const std::vector<int32_t>& UsedSlots() const { return m_used; }
    // The representations with a per-frame step, in creation order.
    const std::vector<CRepr*>& FrameList() const { return m_frame; }
    // The floating text while it shows, and the real time it goes at.
    const CV2D_Text* FloatingText() const { return m_text.get(); }
    float FloatingTextExpiry() const { return m_textExpiry; }
    // Why the last Build failed; empty when it did not.
    const std::string& Error() const { return m_error; }

    CEnt* owner = nullptr;
    int32_t usedCount = 0;
    // 1 while a dead unit's looks are hidden as a corpse.
    uint8_t corpseHidden = 0;
    // 1 while the entity is an enemy the local side has not spotted lately (fog of war).
    uint8_t shownHidden = 0;
    uint8_t dead = 0;
    // 1 once an explorer saw the entity (an explorer reports each entity once).
    uint8_t revealed = 0;
    // 1.0 once the entity died.
    float deadState = 0.0f;
    // The selection value the player gave (0 none).
    uint32_t selected = 0;
    // The last status icons and country icon picked.
    TStatusIcons statusIcons;
    int32_t countryIcon = -1;
    // How many refreshes and placements it had, and how many frames re-applied the settling
    // looks.
    uint32_t refreshes = 0;
    uint32_t placements = 0;
    uint32_t lookPasses = 0;

private:
    // Everything a settling look reads besides its own state, as it stands now.
    struct TLookInputs
    {
        uint32_t view = 0;
        uint32_t changes = 0;
        TVec3 position;
        float heading = 0.0f;
        int32_t side = 0;
        uint8_t shownHidden = 0, corpseHidden = 0, dead = 0;

        bool operator==(const TLookInputs& other) const;
        // Equal but for the position.
        bool SameButPlace(const TLookInputs& other) const;
    };
    TLookInputs CurrentLookInputs(uint32_t viewStamp) const;
    // Re-applies the representations whose look does not settle (every frame).
    void ApplyUnsteady() const;
    // Whether the looks were last laid for the owner standing at a position.
    bool PlacedAt(TVec3 position) const;
    // Whether a representation's visual is in a fade (its shown byte changes when it ends).
    bool AnyLookFading() const;
    // Deletes every representation.
    void Clear();
    // The switches by entity kind: a battalion's bars from its brain, and (when the view changed
    // since they were last switched) the slots the view flags switch.
    void SwitchByKind(bool viewChanged);
    // Opens the owner's script and builds from its REPRESENTATIONS block for a side.
    int32_t BuildFromScript(int32_t localSide);

    std::unique_ptr<CRepr> m_slots[kReprSlotCount];
    std::vector<int32_t> m_used;
    std::vector<CRepr*> m_frame;
    // The representations whose look does not settle, in creation order.
    std::vector<CRepr*> m_unsteady;
    TVisual2DPtr<CV2D_Text> m_text;
    float m_textExpiry = 0.0f;
    std::string m_error;
    uint32_t m_lookChanges = 0;
    // The inputs the settling looks were last applied with; the next frame applies them again while
    // `m_lookSettling` (the frame after a change, or while a fade runs).
    TLookInputs m_appliedLook;
    bool m_lookApplied = false;
    bool m_lookSettling = false;
    // Where the owner stood when its looks were last laid (PlaceAll, or a pass): a move the
    // looks were placed for needs no pass, as nothing a pass shows besides the place changed.
    TVec3 m_placedAt;
    bool m_placed = false;
    // The view stamp the view flags' switches were last made with (0 never).
    uint32_t m_switchedView = 0;
    // Whether the status icons' sprites show `statusIcons`: a pick like the last one then
    // switches none of them.
    bool m_statusShown = false;
    // The status icons' last fortress value query.
    TFortressMemo m_fortressMemo;
};
