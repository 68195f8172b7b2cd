// Interface events and interface messages: the input manager translates each raw input event of
// the frame into an interface event and hands it, with the click area it concerns, to the
// selection, to the owner of the click area under the cursor or to the listening nodes. Widgets
// talk to the node that owns their screen with interface messages carrying a TItfMsgData: a
// command with its item name, or a data exchange the owner answers before the call returns.
#pragma once

#include "Base/NameKey.h"

#include <cstdint>

class CClickArea;
struct TItfDeployGraph;

// Interface event types; the numbers are fixed (receivers compare them).
enum EItfEventType : int32_t
{
    UIE_MOUSE_IN = 0,
    UIE_MOUSE_OUT = 1,
    UIE_MOUSE_MOVE = 2,
    UIE_MOUSE_START_DRAG = 3,
    UIE_MOUSE_DRAG = 4,
    UIE_MOUSE_FINAL_DRAG = 5,
    UIE_MOUSE_CLICK = 6,
    UIE_MOUSE_DOUBLE_CLICK = 7,
    UIE_MOUSE_WHEEL = 8,
    UIE_ERROR = 9,
    UIE_KEY_DOWN = 10,
    UIE_KEY_UP = 11,
    UIE_KEY_STROKE = 12,
    UIE_TEXT = 13,
};

// One interface event: the key is a key index (mouse buttons 146..153), the modifier mask that
// of the frame; drag events carry the drag button and the drag's start point.
struct TItfEvent
{
    int32_t type = UIE_ERROR;
    int32_t key = 0;
    uint32_t modifiers = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheel = 0;
};

// The name of an event type ("UIE_MOUSE_IN" ..), "<ERROR>" for 9 and any unknown type.
const char* ItfEventName(int32_t type);

// What a pointer or key event message (scope MSGSC_INTERFACE, kind MSG_INPUT_EVENT) carries.
struct TItfInputData
{
    const TItfEvent* event = nullptr;
    CClickArea* area = nullptr; // the click area the event concerns, or null
};

// What the selection is offered (kind MSG_INPUT_EVENT_SELECTED); it sets consumed when it took
// the event.
struct TItfSelectionData
{
    uint8_t consumed = 0;
    const TItfEvent* event = nullptr;
    CClickArea* area = nullptr;
};

// The data of an interface message (kind MSG_INTERFACE; scope MSGSC_REQUEST_ITFDATA for data
// requests): a command id and a parameter word, then either the item name the command is for or,
// in a data exchange, the data id, the answered word (set by whoever filled the value) and the
// value word (a float, an integer or a pointer to text, by the data id's kind).
struct TItfMsgData
{
    int32_t command = 0;
    int32_t param = 0;
    union
    {
        TNameKey name;
        struct
        {
            int32_t dataId;
            int32_t answered;
            union
            {
                float f;
                int32_t i;
                const char* text;
                const char* const* texts;           // message history: one text per line, newest first
                const TItfDeployGraph* deployGraph; // a unit's formation (DEPLOY_GRAPH)
            } value;
        } data;
    };

    // The text a command addressed by name carries (CHANGE_TEXT), beside the item name.
    const char* text = nullptr;
    // The value word of a command beside its item name (SELECT_ITEM's row, CHANGE_POS's offset,
    // SET_FOCUS's flag) and of a list's reports (the row's index).
    int32_t value = 0;
    // What a list reports with LISTITEM_CLICK and LISTITEM_DOUBLECLICK after the row's index:
    // the id its owner gave the row and the list's LIST_ID.
    uint32_t rowId = 0;
    int32_t listId = -1;

    TItfMsgData() : name() {}
};

// Interface messages addressed to an item by name.
TItfMsgData MakeItfCommand(int32_t command, const char* itemName);
// A data request for data id `dataId` (command REQUEST_DATA), nothing answered yet.
TItfMsgData MakeItfDataRequest(int32_t dataId);
// A command that reports a value of data id `dataId` (-1 for none); the caller fills the value.
TItfMsgData MakeItfValue(int32_t command, int32_t dataId);
