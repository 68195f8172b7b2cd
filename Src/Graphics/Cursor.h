// CCursor: the mouse pointer the program draws itself, over everything, once a frame. Its 23
// shapes come from DATA/INTERFACE/Cursors.DTB, each an animation of pictures of the CURSORS
// texture block; a missing picture shows the PINKY placeholder. Once a frame the position is
// brought up to date from the mouse (device motion in full screen, window messages in a
// window) and held inside the back buffer; the cursor can record the mouse's path and flash.
// The shapes hold one use of their block per frame picture until Release. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Platform/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDevice3D;
class CShader;
class CGraphicsMgr;
class CTexBlockMgr;
struct TDtbNode;
struct TTexEntry;

// The cursor ids, in the fixed order of their names in Cursors.DTB.
enum ECursorId : int32_t
{
    CURSOR_SELECT,
    CURSOR_MOVE,
    CURSOR_NO_MOVE,
    CURSOR_ATTACK,
    CURSOR_ATTACK_VAR,
    CURSOR_MINE,
    CURSOR_UNMINE,
    CURSOR_SABOTAGE,
    CURSOR_REPAIR,
    CURSOR_ATTACK_UNAVAILABLE,
    CURSOR_COVER,
    CURSOR_SELECT_COMMANDER,
    CURSOR_TRRN_NOTRANS,
    CURSOR_TRRN_CITY,
    CURSOR_TRRN_RIVER,
    CURSOR_TRRN_FOREST,
    CURSOR_TRRN_DEEPFOREST,
    CURSOR_TEEN_HILL,
    CURSOR_TRRN_FOREST_HILL,
    CURSOR_TRRN_DEEPFOREST_HILL,
    CURSOR_TRRN_NOTRANS_RIVER,
    CURSOR_SABOTAGE_ON,
    CURSOR_REPAIR_ON,
    kCursorCount
};

// The CURSOR_ID name of an id ("SELECT"...), or null outside 0..22.
const char* CursorName(int32_t id);
// The id of a CURSOR_ID name, compared ignoring case; -1 when unknown.
int32_t FindCursorId(const char* name);

// States of the highlight flash.
enum ECursorFlash : int32_t
{
    CURSOR_FLASH_IDLE,
    CURSOR_FLASH_RISING,  // 25 ms towards the full merge
    CURSOR_FLASH_HOLDING, // flashHold ms at the full merge
    CURSOR_FLASH_FALLING, // 100 ms back to nothing
};

// One shape: its frame pictures (entries of the texture-block manager) and their pace.
struct TCursorShape
{
    std::vector<TTexEntry*> frames;
    int32_t timeFrame = 1; // milliseconds per frame, at least 1

    // The frame shown at `clockMs`: (clock / timeFrame) mod frames; null without frames.
    TTexEntry* FrameAt(uint32_t clockMs) const;
};

// The cursor's calls out; each may be left empty (then: a window, a 1024 x 768 back buffer, no
// device motion, no confinement, no colour merging). Time is the frame clock's.
struct TCursorHooks
{
    // Whether the display runs full screen (the position then follows device motion).
    std::function<bool()> fullScreen;
    // The back buffer's size in pixels.
    std::function<TPointI()> screenSize;
    // The input devices' mouse motion of the frame.
    std::function<void(int32_t& dx, int32_t& dy)> mouseMotion;
    // Keeps the system pointer in a rectangle of the window; null frees it.
    std::function<void(const Platform::TDesktopRect* rect)> confineSystemCursor;
    // Begins drawing through the colour-merging shader with this ARGB merge colour; false when
    // there is none. endMerge ends what a true beginMerge began.
    std::function<bool(uint32_t color)> beginMerge;
    std::function<void()> endMerge;
};

// Hooks that read the device's presentation and back buffer, confine
// the window's pointer and merge the flash through the colour-merging shader that
// `mergeShader` gives at the time (null or unloaded: no merging).
TCursorHooks MakeDeviceCursorHooks(CDevice3D& device, std::function<CShader*()> mergeShader);

class CCursor
{
public:
    static constexpr uint32_t kColorOpaqueWhite = 0xFFFFFFFFu;
    static constexpr const char* kFolder = "DATA/INTERFACE/";
    static constexpr const char* kFileName = "Cursors.DTB";
    static constexpr const char* kBlockName = "CURSORS";

    explicit CCursor(TCursorHooks hooks = {});
    ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // Sets the start values (the cursor at the middle of the back buffer, where the program
    // puts the mouse) and reads the 23 shapes from Cursors.DTB, their pictures from `blocks`
    // (which must outlive the cursor's shapes). 0, or 1 with LastError() at the first fault.
    int Load(CTexBlockMgr& blocks);
    // The same from the text of a cursor file in memory.
    int LoadFromText(CTexBlockMgr& blocks, std::string_view text);
    // Reads one entry of Cursors.DTB: its CURSOR_ID, then its pictures. 0 or 1.
    int InitCursorID(const TDtbNode* entry);
    // Reads BITMAPS (at least one name) and TIME_FRAME (at least 1) into shape `index`. 0 or 1.
    int ReadCursorTextures(int32_t index, const TDtbNode* entry);
    // Gives back every frame's use of its block and empties the shapes and the path.
    void Release();

    // Once a frame, before the input devices are polled: takes the mouse's new position (a
    // position forced by the program wins) and holds it inside the back buffer.
    void Update();
    // Once a frame, after the scene: the underlay shape, then the current one, at the position.
    void Draw(CGraphicsMgr& graphics);
    // A new mouse position (window messages, or device motion in full screen); also records
    // the path when recording is on.
    void OnMouseMove(int32_t x, int32_t y);
    // A mouse message of the window: taken in a window only, as full screen follows the
    // device's motion.
    void OnWindowMouseMove(int32_t x, int32_t y);
    // The window became active (on) or not: while the program does not draw the cursor, the
    // system pointer is pinned to the reported pixel, and freed again.
    void ClipToWindow(bool on);

    // Places the cursor at the next Update, ahead of any reported position.
    void ForcePosition(int32_t x, int32_t y);
    // Starts a flash that holds its full merge for `holdMs` after rising.
    void StartFlash(uint32_t holdMs);
    // Moves the flash on by the clock; true with the merge colour while something is merged.
    bool AdvanceFlash(uint32_t& mergeColor);

    int32_t X() const { return m_x; }
    int32_t Y() const { return m_y; }
    uint32_t LastMoveTime() const { return m_lastMoveTime; }
    const TCursorShape& Shape(int32_t id) const { return m_shapes[id]; }
    const std::string& LastError() const { return m_error; }
    TCursorHooks& Hooks() { return m_hooks; }

    // What the interface reads and sets directly.
    int32_t current = CURSOR_SELECT;
    int32_t underlay = -1; // -1: none
    uint32_t colour = kColorOpaqueWhite;
    uint8_t drawn = 1;
    uint8_t ignoreReported = 0;
    uint8_t pathRecording = 0;
    std::vector<TVec2> path;
    int32_t flashState = CURSOR_FLASH_IDLE;
    uint32_t flashHold = 0;
    uint32_t flashStart = 0;

private:
    uint32_t Clock() const;
    TPointI ScreenSize() const;
    void RecordPathPoint(int32_t x, int32_t y);
    void DrawShape(CGraphicsMgr& graphics, int32_t id, uint32_t clockMs);
    // The start values; the shapes given back.
    void Reset(CTexBlockMgr& blocks);
    // Reads every entry of a parsed cursor file.
    int ReadCursorSet(const TDtbNode* root);
    int Fail(const TDtbNode* node, const std::string& what);

    TCursorHooks m_hooks;
    TCursorShape m_shapes[kCursorCount];
    bool m_defined[kCursorCount] = {};
    CTexBlockMgr* m_blocks = nullptr;
    int32_t m_reportedX = 0, m_reportedY = 0;
    uint8_t m_reportedPending = 0;
    int32_t m_forcedX = 0, m_forcedY = 0;
    uint8_t m_forcedPending = 0;
    int32_t m_x = 0, m_y = 0;
    uint8_t m_lastPointAdded = 1;
    uint32_t m_lastMoveTime = 0;
    std::string m_error;
};
