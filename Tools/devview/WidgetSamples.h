// The screen view's widget data: it answers the widgets' data requests with a sample for each
// data id (a volume of 0.5, the sound on, one time speed of three, a month, the weather, a
// history of five dated lines, a battle message, a regiment's deploy graph; any other id a value
// of its kind) and keeps every value a widget sends back, so that a toggled check box stays
// toggled and a dragged slider stays where it was left. Turning one radio button of a group on
// turns the others off. It also formats what a widget sends for the view's log.
#pragma once

#include "Interface/DeployGraphLayout.h"

#include <cstdint>
#include <map>
#include <string>

struct TItfMsgData;

class CWidgetSamples
{
public:
    CWidgetSamples();

    // Fills the answer of a data request; false when the data id has no sample of its kind.
    bool Answer(TItfMsgData& data) const;
    // Keeps the value a widget sent with its command; false when the message carries none.
    bool Keep(const TItfMsgData& data);
    // The log words of a command a widget sent, after the command's name: the data id and its
    // value, the text, the row of a list, or the item's name and the value word.
    static std::string Describe(const TItfMsgData& data);

private:
    // A kept number of a data id: an integer or a real, by the id's kind.
    struct TNumber
    {
        int32_t i = 0;
        float f = 0.0f;
    };

    std::map<int32_t, TNumber> m_numbers;
    TItfDeployGraph m_deployGraph;
};
