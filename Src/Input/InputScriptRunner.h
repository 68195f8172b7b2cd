// The runner of an input script (InputScript.h) in a running program: before each frame's window
// messages are drained it sends that frame's input to its target, and after the frame it takes
// the frame's screenshots and says whether the script ends the program. The script keeps a clock
// of its own: it stands still while a `wait` or a `tick` holds, and goes back to a `repeat`'s frame
// when its `until` plays the block again; a wait or block past its limit fails the script. A wait
// looks at the screen shown in each frame it holds, a tick at the running battle's tick as the
// frame before left it (a load may have turned it back); an until passes when its screen was shown
// in any frame since its block began, however briefly. The program's target
// pushes real window events (the platform's synthetic input), so the input devices read them
// exactly as a player's. The first failure stops the script and is kept as its error, naming the
// script's line. Main thread only.
#pragma once

#include "Input/InputScript.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a script's commands land.
class IInputScriptTarget
{
public:
    virtual ~IInputScriptTarget() = default;
    // Moves the pointer to window pixel (x, y); false when the event could not be sent.
    virtual bool MovePointer(int32_t x, int32_t y) = 0;
    // A key or mouse button (key index) goes down or up.
    virtual bool SetKey(int key, bool down) = 0;
    virtual bool TurnWheel(int32_t notches) = 0;
    // Types UTF-8 text.
    virtual bool TypeText(const std::string& utf8) = 0;
    // The centre of a named interface element on a shown screen, in window pixels; false with a
    // reason when there is none.
    virtual bool LocateElem(const std::string& name, int32_t& x, int32_t& y, std::string& reason) = 0;
    // Writes the last shown frame as a PNG file.
    virtual bool SaveShot(const std::string& file) = 0;
    // Writes the units' report, when the program writes one.
    virtual void ReportUnits() = 0;
    // Writes how many device buffers were made so far, and how many of them while the graphic
    // world drew.
    virtual void ReportBuffers() = 0;
    // Writes every text shown on the screen with its layer, place and colour.
    virtual void ReportTexts() = 0;
    // The mode id of the screen shown now; false with a reason when the program shows no screens
    // that can be asked about.
    virtual bool ShownMode(int32_t& mode, std::string& reason) = 0;
    // The running battle's tick (0 while none runs); false with a reason when the program runs
    // no battles that can be asked about.
    virtual bool GameTick(uint32_t& tick, std::string& reason) = 0;
    // The running battle's battalion `name` gives itself up; false with a reason when there is
    // none of that name or no battle runs.
    virtual bool BreakUnit(const std::string& name, std::string& reason) = 0;
};

// Finds the centre of a named element on the interface screens shown now, in window pixels; the
// interface installs one while it runs.
using TItfElemLocator = std::function<bool(std::string_view name, int32_t& x, int32_t& y)>;
// Installs the locator that `move NAME` asks (an empty one removes it).
void SetItfElemLocator(TItfElemLocator locator);

// Writes the units' report of the battle that runs now; a battle installs one while it runs and
// the program asks for such reports (--log-units).
using TUnitsReporter = std::function<void()>;
// Installs the reporter that `units` calls (an empty one removes it: `units` then writes nothing).
void SetUnitsReporter(TUnitsReporter reporter);

// The mode id of the screen shown now; the program installs one while its modes run.
using TShownModeReader = std::function<int32_t()>;
// Installs the reader that `wait` and `until` ask (an empty one removes it).
void SetShownModeReader(TShownModeReader reader);

// The running battle's tick, 0 while none runs; the program installs one while its modes run.
using TGameTickReader = std::function<uint32_t()>;
// Installs the reader that `tick` asks (an empty one removes it).
void SetGameTickReader(TGameTickReader reader);

// Makes the running battle's battalion `name` give itself up; false when it has none of that
// name still fighting. The program installs one while its modes run.
using TUnitBreaker = std::function<bool(std::string_view name)>;
// Installs the breaker that `break` calls (an empty one removes it).
void SetUnitBreaker(TUnitBreaker breaker);

// The program's target: synthetic window events, the installed locator and reporter, and the
// drawing device's last presented frame.
class CWindowEventTarget final : public IInputScriptTarget
{
public:
    bool MovePointer(int32_t x, int32_t y) override;
    bool SetKey(int key, bool down) override;
    bool TurnWheel(int32_t notches) override;
    bool TypeText(const std::string& utf8) override;
    bool LocateElem(const std::string& name, int32_t& x, int32_t& y, std::string& reason) override;
    bool SaveShot(const std::string& file) override;
    void ReportUnits() override;
    // "buffers: world W all A" on stdout.
    void ReportBuffers() override;
    // "texts:", then one "text: LAYER X Y W H ARGB TEXT" a shown text, in drawing order, on stdout.
    void ReportTexts() override;
    bool ShownMode(int32_t& mode, std::string& reason) override;
    bool GameTick(uint32_t& tick, std::string& reason) override;
    bool BreakUnit(const std::string& name, std::string& reason) override;
};

class CInputScriptRunner
{
public:
    // `commands` in script order (frames never going back); `target` outlives the runner.
    CInputScriptRunner(std::vector<TInputCommand> commands, IInputScriptTarget& target);

    // Sends the input of program frame `frame` (frames never going back): every command the
    // script's clock has reached and no wait holds back; false on a failure.
    bool SendInput(uint32_t frame);
    // After the frame last sent: writes its screenshots and reports and notes its quit;
    // false on a failure.
    bool FinishFrame();
    // Whether the end of program frame `frame` takes a picture of it: a screenshot, or a quit when
    // the program pictures its last frame (`lastFramePictured`).
    bool PicturesFrame(uint32_t frame, bool lastFramePictured) const;
    // Whether a quit of the script has come.
    bool QuitAsked() const { return m_quit; }
    // What failed, naming the script's line; empty while all went well.
    const std::string& Error() const { return m_error; }

private:
    // Sends one command's input; false with the error set.
    bool Send(const TInputCommand& command);
    // The mode id of the screen shown now; false with the error set, blaming `command`.
    bool ShownMode(const TInputCommand& command, int32_t& mode);
    // Whether what the wait or tick `command` holds for has come, and what to report should its
    // limit run out now; false with the error set.
    bool HoldEnds(const TInputCommand& command, bool& ends, std::string& failure);
    // Adds the screen shown now to those the open block has seen; false with the error set.
    bool NoteBlockScreen();
    bool Fail(const TInputCommand& command, const std::string& what);
    // The script's frame at program frame `frame`.
    uint32_t ScriptFrame(uint32_t frame) const { return frame - m_frameShift; }

    std::vector<TInputCommand> m_commands;
    IInputScriptTarget& m_target;
    size_t m_next = 0;               // the first command not run yet
    std::vector<size_t> m_frameEnds; // the shots, reports and quit the frame last sent ends with
    uint32_t m_frameShift = 0;       // program frames the script's clock is behind
    uint32_t m_waitSince = 0;        // the program frame the wait or tick at m_next began holding; 0: none
    size_t m_repeat = 0;             // the repeat of the open block
    uint32_t m_repeatSince = 0;      // the program frame the open block first began; 0: no block is open
    uint32_t m_blockScreens = 0;     // the mode ids (bits) of the screens shown since the block began
    bool m_quit = false;
    std::string m_error;
};
