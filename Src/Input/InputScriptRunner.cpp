/*
 * Plays a list of script commands against a running program, one program frame at a time. For each
 * frame, the runner first sends the input that is due and puts aside the commands that belong to
 * the frame's end; finishing the frame then carries those out. Waits and repeats work by shifting
 * the script's clock against the program's frame count. The runner acts only through a target, and
 * the one here pushes synthetic platform events and asks the rest of the program through
 * replaceable callbacks. The first failure is kept as an error text and stops the run of commands.
 */
#include "Input/InputScriptRunner.h"

#include "Base/ModeNames.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Input/KeyNames.h"
#include "Platform/InputDevices.h"

#include <cstdio>

namespace
{
TItfElemLocator g_itfElemLocator;
TUnitsReporter g_unitsReporter;
TShownModeReader g_shownModeReader;
TGameTickReader g_gameTickReader;
TUnitBreaker g_unitBreaker;
// Recording a screen shifts 1u by its mode, which C++ leaves undefined for a shift of 32 or more.
static_assert(kModeCount <= 32, "a block's screens are kept as the bits of one word");
} // namespace

// The callbacks set here and below are shared by every window target. A new one replaces the old,
// and an empty one makes the commands that need it fail with a reason, or, for the units' report,
// do nothing.
void SetItfElemLocator(TItfElemLocator locator)
{
    g_itfElemLocator = std::move(locator);
}

void SetUnitsReporter(TUnitsReporter reporter)
{
    g_unitsReporter = std::move(reporter);
}

void SetShownModeReader(TShownModeReader reader)
{
    g_shownModeReader = std::move(reader);
}

void SetGameTickReader(TGameTickReader reader)
{
    g_gameTickReader = std::move(reader);
}

void SetUnitBreaker(TUnitBreaker breaker)
{
    g_unitBreaker = std::move(breaker);
}

bool CWindowEventTarget::MovePointer(int32_t x, int32_t y)
{
    return Platform::PushSyntheticMouseMoveTo(x, y);
}

bool CWindowEventTarget::SetKey(int key, bool down)
{
    // Buttons are passed as a number from 0, so KEY_BUTTON_1 becomes 0; other keys are translated
    // from their row in the name table to the platform's key code.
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

// The reason is filled only on failure, and it tells a program without any locator apart from an
// element that is not shown at the moment.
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
    // The device reports success as 0. Having no device counts as a failed shot, which ends the
    // script with an error.
    return g_pDevice3D && g_pDevice3D->SaveLastFrameAsPng(file.c_str()) == 0;
}

void CWindowEventTarget::ReportUnits()
{
    if (g_unitsReporter)
        g_unitsReporter();
}

void CWindowEventTarget::ReportBuffers()
{
    // Without a device the counts are written as 0, so the line appears in either case.
    const uint64_t world = g_pDevice3D ? g_pDevice3D->WorldBuffersMade() : 0;
    const uint64_t all = g_pDevice3D ? g_pDevice3D->BuffersMade() : 0;
    std::printf("buffers: world %llu all %llu\n", static_cast<unsigned long long>(world),
                static_cast<unsigned long long>(all));
    // Flushed at once because redirected output is usually held in a buffer, and a program
    // watching it would otherwise see the line late.
    std::fflush(stdout);
}

void CWindowEventTarget::ReportTexts()
{
    std::printf("texts:\n");
    if (g_pDrawBlockMgr)
        WriteShownTexts(stdout, *g_pDrawBlockMgr);
    std::fflush(stdout);
}

bool CWindowEventTarget::ShownMode(int32_t& mode, std::string& reason)
{
    if (!g_shownModeReader)
    {
        reason = "this program shows no screens a script can wait for";
        return false;
    }
    mode = g_shownModeReader();
    return true;
}

bool CWindowEventTarget::GameTick(uint32_t& tick, std::string& reason)
{
    if (!g_gameTickReader)
    {
        reason = "this program runs no battle whose tick a script can wait for";
        return false;
    }
    tick = g_gameTickReader();
    return true;
}

bool CWindowEventTarget::BreakUnit(const std::string& name, std::string& reason)
{
    if (!g_unitBreaker)
    {
        reason = "no battle runs whose battalion " + name + " could give itself up";
        return false;
    }
    if (g_unitBreaker(name))
        return true;
    reason = "the battle has no battalion named " + name + " that still fights, or is played online";
    return false;
}

// The commands must be in the order ReadInputScript ensures: the runner stops at the first command
// whose frame has not come, so an earlier frame placed behind it would be played late.
CInputScriptRunner::CInputScriptRunner(std::vector<TInputCommand> commands, IInputScriptTarget& target)
    : m_commands(std::move(commands)), m_target(target)
{
}

// To be called once per program frame, with rising frame numbers, before FinishFrame. It runs
// every command the script's clock has reached and returns false once anything has failed.
bool CInputScriptRunner::SendInput(uint32_t frame)
{
    m_frameEnds.clear();
    // While a block is open, the screen is noted in each frame, so one that shows only briefly in
    // the middle of the block still ends it at the until.
    if (m_repeatSince != 0 && !NoteBlockScreen())
        return false;
    while (m_error.empty() && m_next < m_commands.size() && m_commands[m_next].frame <= ScriptFrame(frame))
    {
        const TInputCommand& command = m_commands[m_next];
        switch (command.kind)
        {
        case INPUTCMD_WAIT:
        case INPUTCMD_TICK:
        {
            bool ends = false;
            std::string failure;
            if (!HoldEnds(command, ends, failure))
                return false;
            // Tested before the limit, so a screen that appears in the very last allowed frame
            // still counts. The commands behind the wait then run in this same program frame.
            if (ends)
            {
                m_waitSince = 0;
                break;
            }
            if (m_waitSince == 0)
                m_waitSince = frame;
            else if (frame - m_waitSince >= command.limit)
                return Fail(command, failure);
            // The script's clock stands at the wait's frame until the screen shows or the tick comes.
            m_frameShift = frame + 1 - command.frame;
            return true;
        }
        case INPUTCMD_REPEAT:
            m_repeat = m_next;
            m_repeatSince = frame;
            m_blockScreens = 0;
            if (!NoteBlockScreen())
                return false;
            break;
        case INPUTCMD_UNTIL:
            // Looks at all screens noted since the repeat, not just the present one.
            if ((m_blockScreens >> command.mode) & 1u)
            {
                m_repeatSince = 0;
                break;
            }
            // Measured from the first pass and tested only here, at the end of a pass. A block
            // from frame 5 to 8 with a limit of 10 plays again at program frames 8, 11 and 14, and
            // fails at 17.
            if (frame - m_repeatSince >= command.limit)
                return Fail(command, command.text + " was not shown within " + std::to_string(command.limit) +
                                         " frames of the repeat");
            // The block plays again from its first frame, which this frame now is.
            m_frameShift = frame - m_commands[m_repeat].frame;
            m_next = m_repeat + 1;
            continue;
        case INPUTCMD_SHOT:
        case INPUTCMD_UNITS:
        case INPUTCMD_BUFFERS:
        case INPUTCMD_TEXTS:
        case INPUTCMD_QUIT:
            // Kept as an index and carried out by FinishFrame, once the frame with this input has
            // been drawn.
            m_frameEnds.push_back(m_next);
            break;
        default:
            if (!Send(command))
                return false;
            break;
        }
        ++m_next;
    }
    return m_error.empty();
}

// Tells whether a picture of the frame will be wanted, from the commands already put aside and
// those still due. It changes nothing, so it can be asked before the frame's input is sent; a quit
// counts only when the last frame is to be pictured.
bool CInputScriptRunner::PicturesFrame(uint32_t frame, bool lastFramePictured) const
{
    const auto pictures = [&](const TInputCommand& command)
    { return command.kind == INPUTCMD_SHOT || (lastFramePictured && command.kind == INPUTCMD_QUIT); };
    for (const size_t i : m_frameEnds)
        if (pictures(m_commands[i]))
            return true;
    // Commands the script's clock reaches by then, up to the first that may hold it or turn it back.
    for (size_t i = m_next; i < m_commands.size() && m_commands[i].frame <= ScriptFrame(frame); ++i)
    {
        const EInputCommand kind = m_commands[i].kind;
        if (kind == INPUTCMD_WAIT || kind == INPUTCMD_TICK || kind == INPUTCMD_REPEAT || kind == INPUTCMD_UNTIL)
            break;
        if (pictures(m_commands[i]))
            return true;
    }
    return false;
}

bool CInputScriptRunner::FinishFrame()
{
    for (const size_t i : m_frameEnds)
    {
        const TInputCommand& command = m_commands[i];
        if (command.kind == INPUTCMD_SHOT && !m_target.SaveShot(command.text))
            return Fail(command, "the screenshot " + command.text + " could not be written");
        if (command.kind == INPUTCMD_UNITS)
            m_target.ReportUnits();
        if (command.kind == INPUTCMD_BUFFERS)
            m_target.ReportBuffers();
        if (command.kind == INPUTCMD_TEXTS)
            m_target.ReportTexts();
        // Only a flag is set, so a shot or report that follows the quit in the same frame is still
        // carried out.
        if (command.kind == INPUTCMD_QUIT)
            m_quit = true;
    }
    m_frameEnds.clear();
    return m_error.empty();
}

bool CInputScriptRunner::ShownMode(const TInputCommand& command, int32_t& mode)
{
    std::string reason;
    return m_target.ShownMode(mode, reason) || Fail(command, reason);
}

// Returns false only when the target cannot answer at all. Otherwise, ends holds the answer, and
// failure holds the text that SendInput uses if the limit has run out.
bool CInputScriptRunner::HoldEnds(const TInputCommand& command, bool& ends, std::string& failure)
{
    const std::string frames = " within " + std::to_string(command.limit) + " frames of the wait";
    if (command.kind == INPUTCMD_WAIT)
    {
        int32_t mode = -1;
        if (!ShownMode(command, mode))
            return false;
        ends = mode == command.mode;
        failure = command.text + " was not shown" + frames;
        return true;
    }
    uint32_t tick = 0;
    std::string reason;
    if (!m_target.GameTick(tick, reason))
        return Fail(command, reason);
    // At least, not exactly: a wait for tick 100 ends even if the battle goes from 98 to 103
    // between two frames.
    ends = tick >= command.tick;
    failure = "the battle's tick did not reach " + std::to_string(command.tick) + frames + " (it stands at " +
              std::to_string(tick) + ")";
    return true;
}

bool CInputScriptRunner::NoteBlockScreen()
{
    int32_t mode = -1;
    if (!ShownMode(m_commands[m_repeat], mode))
        return false;
    // A mode outside the table is passed over without an error, as it has no bit; mode 3 sets the
    // bit of value 8.
    if (mode >= 0 && mode < kModeCount)
        m_blockScreens |= 1u << mode;
    return true;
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
        // The element is looked up when the command runs, so the pointer goes to where it stands
        // in that frame.
        if (!m_target.LocateElem(command.text, x, y, reason))
            return Fail(command, reason);
        return m_target.MovePointer(x, y) || Fail(command, "the pointer's move could not be sent");
    }
    case INPUTCMD_DOWN:
    case INPUTCMD_UP:
        return m_target.SetKey(command.key, command.kind == INPUTCMD_DOWN) ||
               Fail(command, std::string("the key ") + KeyIndexName(command.key) + " could not be sent");
    case INPUTCMD_KEY:
        // The release is sent only if the press went through.
        return (m_target.SetKey(command.key, true) && m_target.SetKey(command.key, false)) ||
               Fail(command, std::string("the key ") + KeyIndexName(command.key) + " could not be sent");
    case INPUTCMD_WHEEL:
        return m_target.TurnWheel(command.notches) || Fail(command, "the wheel's turn could not be sent");
    case INPUTCMD_TEXT:
        return m_target.TypeText(command.text) || Fail(command, "the text could not be sent");
    case INPUTCMD_BREAK:
    {
        std::string reason;
        return m_target.BreakUnit(command.text, reason) || Fail(command, reason);
    }
    // These are handled by SendInput and FinishFrame and have nothing to send.
    case INPUTCMD_SHOT:
    case INPUTCMD_UNITS:
    case INPUTCMD_BUFFERS:
    case INPUTCMD_TEXTS:
    case INPUTCMD_QUIT:
    case INPUTCMD_WAIT:
    case INPUTCMD_TICK:
    case INPUTCMD_REPEAT:
    case INPUTCMD_UNTIL:
        return true;
    }
    return true;
}

// Always returns false, so callers can write "action || Fail(...)". The stored text also keeps
// SendInput from running further commands. The frame named is the script's own, which falls behind
// the program's count after a wait or a repeat.
bool CInputScriptRunner::Fail(const TInputCommand& command, const std::string& what)
{
    // Commands a program made from its own options have no line of a script.
    const std::string where =
        command.line != 0 ? "input script line " + std::to_string(command.line) : "scripted input";
    m_error = where + " (frame " + std::to_string(command.frame) + "): " + what;
    return false;
}
