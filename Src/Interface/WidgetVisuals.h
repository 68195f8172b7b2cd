// What the value widgets share: their visuals made in the program's draw-block manager (none
// without one, so that widgets also run headless), the red outline of their developer mark, and
// the reading of a data-exchange answer as a number by its data id's kind. The widgets own the
// visuals they make and delete them here.
#pragma once

#include "Base/Maths.h"

#include <cstdint>

class CItfElem;
class CVisual2D;
class CV2D_NoTexQuad;
class CV2D_Text;
struct TItfMsgData;

// A hidden untextured rectangle in `layer`; null without a draw-block manager.
CV2D_NoTexQuad* CreateWidgetRect(int32_t layer, uint32_t colour);
// A hidden text in font slot `font` and `layer`; null without a draw-block manager.
CV2D_Text* CreateWidgetText(int32_t font, int32_t layer, uint32_t colour, bool filtered);
// Deletes a visual made above; nothing for null.
void DeleteWidgetVisual(CVisual2D* visual);
// The element's rectangle outlined in red in the debug overlay, while the marks are switched on.
void DrawWidgetDevRect(const TPointI& position, const TPointI& size);

// Plays a global sound by index (-1 or no sound manager: nothing).
void PlayWidgetSound(int32_t sound);

// Asks `elem`'s block owner for the flag of `dataId` (a flag data id; others are not asked);
// when answered, `flag` becomes 1 or 0. True when it was answered.
bool RequestWidgetFlag(const CItfElem& elem, int32_t dataId, uint8_t& flag);

// The answered value as a number: a flag's byte, a real number, or else the integer.
double AnswerAsNumber(int32_t kind, const TItfMsgData& answer);
// The answered flag: the value word's low byte.
bool AnswerFlag(const TItfMsgData& answer);
