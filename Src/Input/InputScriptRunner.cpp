#include "Input/InputScriptRunner.h"

#include "Graphics/Device3D.h"
#include "Input/KeyNames.h"
#include "Platform/InputDevices.h"

namespace
{
TItfElemLocator g_itfElemLocator;
TUnitsReporter g_unitsReporter;
} // namespace

void SetItfElemLocator(TItfElemLocator locator)
{
    g_itfElemLocator = std::move(locator);
}

void SetUnitsReporter(TUnitsReporter reporter)
{
    g_unitsReporter = std::move(reporter);
}

bool CWindowEventTarget::MovePointer(int32_t x, int32_t y)
{
    return Platform::PushSyntheticMouseMoveTo(x, y);
}

bool CWindowEventTarget::SetKey(int key, bool down)
{
    if (key >= KEY_BUTTON_1 && key <= KEY_BUTTON_8)
        return Platform::PushSyntheticMouseButton(static_cast<uint32_t>(key - KEY_BUTTON_1), down);
    return Platform::PushSyntheticKey(static_cast<Platform::EKeyCode>(KeyNameRow(key).code), down);
}

bool CWindowEventTarget::TurnWheel(int32_t notches)
{
    return Platform::PushSyntheticWheel(notches);
}

bool CWindowEventTarget::TypeText(const std::string& utf8)
{
    return Platform::PushSyntheticText(utf8.c_str());
}

bool CWindowEventTarget::LocateElem(const std::string& name, int32_t& x, int32_t& y, std::string& reason)
{
    if (!g_itfElemLocator)
    {
        reason = "no interface screens can be searched for " + name + " in this program";
        return false;
    }
    if (g_itfElemLocator(name, x, y))
        return true;
    reason = "no interface element named " + name + " is on a shown screen";
    return false;
}

bool CWindowEventTarget::SaveShot(const std::string& file)
{
    return g_pDevice3D && g_pDevice3D->SaveLastFrameAsPng(file.c_str()) == 0;
}

void CWindowEventTarget::ReportUnits()
{
    if (g_unitsReporter)
        g_unitsReporter();
}

CInputScriptRunner::CInputScriptRunner(std::vector<TInputCommand> commands, IInputScriptTarget& target)
    : m_commands(std::move(commands)), m_target(target)
{
}

bool CInputScriptRunner::SendInput(uint32_t frame)
{
    for (; m_error.empty() && m_nextInput < m_commands.size() && m_commands[m_nextInput].frame <= frame; ++m_nextInput)
        if (!Send(m_commands[m_nextInput]))
            return false;
    return m_error.empty();
}

bool CInputScriptRunner::PicturesFrame(uint32_t frame, bool lastFramePictured) const
{
    for (size_t i = m_nextFinish; i < m_commands.size() && m_commands[i].frame <= frame; ++i)
        if (m_commands[i].kind == INPUTCMD_SHOT || (lastFramePictured && m_commands[i].kind == INPUTCMD_QUIT))
            return true;
    return false;
}

bool CInputScriptRunner::FinishFrame(uint32_t frame)
{
    for (; m_error.empty() && m_nextFinish < m_commands.size() && m_commands[m_nextFinish].frame <= frame;
         ++m_nextFinish)
    {
        const TInputCommand& command = m_commands[m_nextFinish];
        if (command.kind == INPUTCMD_SHOT && !m_target.SaveShot(command.text))
            return Fail(command, "the screenshot " + command.text + " could not be written");
        if (command.kind == INPUTCMD_UNITS)
            m_target.ReportUnits();
        if (command.kind == INPUTCMD_QUIT)
            m_quit = true;
    }
    return m_error.empty();
}

bool CInputScriptRunner::Send(const TInputCommand& command)
{
    switch (command.kind)
    {
    case INPUTCMD_MOVE:
        return m_target.MovePointer(command.x, command.y) || Fail(command, "the pointer's move could not be sent");
    case INPUTCMD_MOVE_TO_ELEM:
    {
        int32_t x = 0, y = 0;
        std::string reason;
        if (!m_target.LocateElem(command.text, x, y, reason))
            return Fail(command, reason);
        return m_target.MovePointer(x, y) || Fail(command, "the pointer's move could not be sent");
    }
    case INPUTCMD_DOWN:
    case INPUTCMD_UP:
        return m_target.SetKey(command.key, command.kind == INPUTCMD_DOWN) ||
               Fail(command, std::string("the key ") + KeyIndexName(command.key) + " could not be sent");
    case INPUTCMD_KEY:
        return (m_target.SetKey(command.key, true) && m_target.SetKey(command.key, false)) ||
               Fail(command, std::string("the key ") + KeyIndexName(command.key) + " could not be sent");
    case INPUTCMD_WHEEL:
        return m_target.TurnWheel(command.notches) || Fail(command, "the wheel's turn could not be sent");
    case INPUTCMD_TEXT:
        return m_target.TypeText(command.text) || Fail(command, "the text could not be sent");
    case INPUTCMD_SHOT:
    case INPUTCMD_UNITS:
    case INPUTCMD_QUIT:
        return true;
    }
    return true;
}

bool CInputScriptRunner::Fail(const TInputCommand& command, const std::string& what)
{
    // Commands a program made from its own options have no line of a script.
    const std::string where =
        command.line != 0 ? "input script line " + std::to_string(command.line) : "scripted input";
    m_error = where + " (frame " + std::to_string(command.frame) + "): " + what;
    return false;
}
