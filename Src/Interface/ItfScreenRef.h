// A held interface screen: one reference to a screen of the interface manager's screen list,
// taken by name (found among the loaded screens or loaded) and given back to that list when the
// holder is deleted (the list must outlive its holders). Modes and controllers own their screens through it: shown with
// the holder's node id as owner, the screen's widgets send their commands and data requests to that node.
#pragma once

#include <cstdint>
#include <string>

class CGraphicItf;
class CItfElem;
class CItfScreenList;

class CItfScreenRef
{
public:
    CItfScreenRef() = default;
    // Gives the reference back; a screen still shown for the holder's owner is hidden first.
    ~CItfScreenRef();
    CItfScreenRef(const CItfScreenRef&) = delete;
    CItfScreenRef& operator=(const CItfScreenRef&) = delete;

    // Takes a reference to the screen `name` (after giving back one held before); 0, or 1 for a
    // broken or missing screen file (then nothing is held and LastError() says why).
    int32_t Acquire(const char* name);
    // Gives the reference back now.
    void Release();
    // Shows the screen with `ownerId` as its owner.
    void Show(int32_t ownerId);
    // Hides the screen and detaches it from its owner.
    void Hide();

    // Sends an interface command to the screen's items named `item` (the screen routes by name).
    void SendCommand(int32_t command, const char* item) const;

    CGraphicItf* Get() const { return m_screen; }
    // The screen's first element of that name, or null.
    CItfElem* FindElem(const char* name) const;
    const std::string& LastError() const { return m_error; }

private:
    CGraphicItf* m_screen = nullptr;
    CItfScreenList* m_list = nullptr; // the list the screen was taken from, which outlives the hold
    int32_t m_ownerId = -1;           // the owner the holder showed the screen for
    std::string m_error;
};
