/*
 * Turns event types into printable names and builds interface messages ready to send; each builder
 * fills just the half of the TItfMsgData union that its kind of message uses.
 */
#include "Interface/ItfEvent.h"

namespace
{
constexpr int32_t kRequestDataCommand = 7;

// Indexed directly by EItfEventType, so the order must follow the enum; the "<ERROR>" at index 9
// keeps UIE_KEY_DOWN at 10.
constexpr const char* kEventNames[] = {
    "UIE_MOUSE_IN",    "UIE_MOUSE_OUT",
    "UIE_MOUSE_MOVE",  "UIE_MOUSE_START_DRAG",
    "UIE_MOUSE_DRAG",  "UIE_MOUSE_FINAL_DRAG",
    "UIE_MOUSE_CLICK", "UIE_MOUSE_DOUBLE_CLICK",
    "UIE_MOUSE_WHEEL", "<ERROR>",
    "UIE_KEY_DOWN",    "UIE_KEY_UP",
    "UIE_KEY_STROKE",  "UIE_TEXT",
};
} // namespace

const char* ItfEventName(int32_t type)
{
    if (type < 0 || type >= static_cast<int32_t>(sizeof(kEventNames) / sizeof(kEventNames[0])))
        return "<ERROR>";
    return kEventNames[type];
}

TItfMsgData MakeItfCommand(int32_t command, const char* itemName)
{
    TItfMsgData data;
    data.command = command;
    MakeNameKey(data.name, itemName);
    return data;
}

TItfMsgData MakeItfValue(int32_t command, int32_t dataId)
{
    TItfMsgData data;
    data.command = command;
    data.data.dataId = dataId;
    // The sender supplies the value itself, so it counts as answered from the start.
    data.data.answered = 1;
    data.data.value.i = 0;
    return data;
}

TItfMsgData MakeItfDataRequest(int32_t dataId)
{
    TItfMsgData data;
    data.command = kRequestDataCommand;
    data.data.dataId = dataId;
    data.data.answered = 0;
    data.data.value.i = 0;
    return data;
}
