// The message window: one object for the whole program (g_pMsgPanel), made at start-up after the
// interface manager, that shows one to three lines of text in the "MsgPanel" screen with the
// buttons of a kind (0 question: YES and NO, 1 information: OK, 2 cancellable progress: CANCEL,
// 3 progress without an answer, 4 the pause image alone). It belongs to one node at a time (the
// current mode): the screen's buttons send CANCEL, YES, NO and OK to that owner, and the window
// keeps no answer itself. Texts are looked up by key in the string tables; a missing key shows
// an empty line. The panel holds one reference to its screen and owns its text visuals.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfScreenRef.h"

#include <array>
#include <cstdint>
#include <initializer_list>

class CGraphicItf;
class CNode;

enum EMsgPanelKind : int32_t
{
    MSGPANEL_QUESTION = 0,
    MSGPANEL_INFORMATION = 1,
    MSGPANEL_CANCELLABLE = 2,
    MSGPANEL_PROGRESS = 3,
    MSGPANEL_PAUSE = 4,
};

// The elements of the "MsgPanel" screen the panel drives, in the order it sends them commands.
inline constexpr int32_t kMsgPanelElemCount = 8;
extern const char* const kMsgPanelElems[kMsgPanelElemCount];

// The command each element gets for a kind (ACTIVATE or DISABLE), in the order of
// kMsgPanelElems; false, and nothing to send, for a kind outside 0..4.
bool MsgPanelKindCommands(int32_t kind, std::array<int32_t, kMsgPanelElemCount>& commands);
// The height the text lines share: the background's height - 24 without buttons (kind 3), else
// from 12 pixels below the background's top edge down to the OK button's top edge.
int32_t MsgPanelTextArea(int32_t kind, int32_t bgTop, int32_t bgHeight, int32_t okTop);
// The top of line `line` (1-based) of `count` lines of height `height` in a text area of
// `area` pixels below `bgTop`: one line centred, two at thirds, three at quarters of the area.
int32_t MsgPanelLineTop(int32_t count, int32_t line, int32_t bgTop, int32_t area, int32_t height);

class CMsgPanel
{
public:
    // The font of ordinary windows, and the one of the three-line title.
    static constexpr int32_t kFont = 15;
    static constexpr int32_t kTitleFont = 22;
    static constexpr int32_t kTextLayer = 10000;
    static constexpr uint32_t kTextColour = 0xFFC8C8C8u;

    CMsgPanel() = default;
    ~CMsgPanel();
    CMsgPanel(const CMsgPanel&) = delete;
    CMsgPanel& operator=(const CMsgPanel&) = delete;

    // Takes a reference to the "MsgPanel" screen of the interface manager's list (loading it
    // when needed) and hides it; 0, or the screen loader's error code.
    int32_t Init();
    // Gives the window to `node` (its answers go there from now on): the previous owner gives
    // the screen up, the screen is shown for the new owner above earlier screens, and closed.
    void SetOwner(const CNode& node);
    // One translated line in `font`, then the kind's buttons.
    void Show(int32_t font, const char* key, int32_t kind);
    // Two translated lines, the first in `font` and the second in the ordinary font.
    void ShowTwoLines(const char* key1, const char* key2, int32_t kind, int32_t font);
    // Three translated lines (a title and two in the ordinary font) with OK.
    void ShowThreeLines(const char* key1, const char* key2, const char* key3);
    // Three lines of ready text in the ordinary font with OK.
    void ShowThreeTexts(const char* text1, const char* text2, const char* text3);
    // Shows the screen with the lines in use and sends the kind's element commands.
    void Layout(int32_t kind);
    // Hides the screen and every line.
    void Close();
    // Whether the window is shown.
    bool IsOpen() const;

    int32_t OwnerId() const { return m_ownerId; }
    CGraphicItf* Screen() const { return m_screen.Get(); }
    int32_t LineCount() const { return m_lineCount; }
    // Text visual `index` (0..2), null until first used.
    CV2D_Text* Line(int32_t index) const { return m_lines[index].get(); }

private:
    struct TLineText
    {
        int32_t font;
        const char* text;
    };
    // Sets the lines in use (at most three) to these texts, places them and lays out the kind.
    void ShowLines(std::initializer_list<TLineText> lines, int32_t kind);
    // Sets line `index` to `text` in `font`, made visible; the caller places it.
    CV2D_Text* SetLine(int32_t index, int32_t font, const char* text);
    // Places the lines in use in the background's text area for `kind`.
    void PlaceLines(int32_t kind);

    CItfScreenRef m_screen;
    int32_t m_ownerId = -1;
    TVisual2DPtr<CV2D_Text> m_lines[3];
    int32_t m_lineCount = 1;
};

// The program's message window; null until start-up creates it.
extern CMsgPanel* g_pMsgPanel;
