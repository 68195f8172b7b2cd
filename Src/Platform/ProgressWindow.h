// A small window that shows a title and a progress bar (0..100), for work that runs on the one
// thread: each SetPercent redraws the bar and handles the window's waiting events, so the
// window stays responsive between steps. Without a display the window stays closed and every
// call does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
class CProgressWindow
{
public:
    CProgressWindow() = default;
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // Opens the window with `title`; false when no window can be made.
    bool Open(const std::string& title, int width, int height);
    void SetPercent(uint32_t percent);
    void Close();
    bool IsOpen() const { return m_window != nullptr; }

private:
    void Draw();
    void PumpEvents();

    void* m_window = nullptr; // the SDL window, drawn through its surface
    uint32_t m_percent = 0;
};
} // namespace Platform
