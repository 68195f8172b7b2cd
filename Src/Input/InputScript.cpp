/*
 * Turns the text of an input script into a checked list of commands. Each line is cut into words;
 * the first is read as the frame, the second picks the command, and the rest are checked by that
 * command's own rules. Rules that span lines, such as frame order, what may follow a quit and the
 * pairing of repeat with until, are checked afterwards in the main loop, which carries the needed
 * state from line to line. The helpers that refuse a line give only the reason; the main loop puts
 * the line number in front and stops at the first failure.
 */
#include "Input/InputScript.h"

#include "Base/ModeNames.h"
#include "Input/KeyNames.h"
#include "Platform/InputDevices.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace
{
struct TWord
{
    std::string text;
    // Kept apart from the text because quotes carry meaning later: typed text must have them,
    // while frames, command names, key names and mode names are refused with them.
    bool quoted = false;
};

constexpr const char* kCommandNames =
    "move, down, up, key, wheel, text, shot, units, buffers, quit, wait, tick, repeat, until or break";

// Splits a line into words: spaces and tabs separate them, a word in double quotes may hold
// spaces (\" and \\ stand for a quote and a backslash), and a word starting with // ends the line.
bool SplitWords(std::string_view line, std::vector<TWord>& words, std::string& error)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t')
        {
            ++i;
            continue;
        }
        // Tested only where a word begins, so a//b stays one word. The words found before the
        // comment are kept and the line still counts as good.
        if (line.substr(i, 2) == "//")
            return true;
        TWord word;
        if (c == '"')
        {
            word.quoted = true;
            bool closed = false;
            // The loop's own ++i still runs after the closing quote is seen, so i ends just past
            // that quote, which the check for a following space relies on.
            for (++i; i < line.size() && !closed; ++i)
            {
                if (line[i] == '"')
                    closed = true;
                else if (line[i] != '\\')
                    word.text.push_back(line[i]);
                else if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    word.text.push_back(line[++i]);
                else
                {
                    error = "a backslash in quotes stands only before \" or \\";
                    return false;
                }
            }
            if (!closed)
            {
                error = "the quote is not closed";
                return false;
            }
            // Without this check, "ab"cd would silently become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
            {
                error = "a space must follow the closing quote";
                return false;
            }
        }
        else
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            {
                if (line[i] == '"')
                {
                    error = "a quote may only open a word";
                    return false;
                }
                word.text.push_back(line[i++]);
            }
        }
        // An empty pair of quotes also arrives here and gives an empty word, so commands that need
        // some text test for that themselves.
        words.push_back(std::move(word));
    }
    return true;
}

// A whole word as a number within [low, high].
bool ParseNumber(const std::string& word, int64_t low, int64_t high, int64_t& value)
{
    const char* end = word.data() + word.size();
    const auto [last, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && last == end && !word.empty() && value >= low && value <= high;
}

bool EndsWithPng(const std::string& name)
{
    // A bare .png has exactly four characters and is refused, since no name stands before the
    // suffix.
    if (name.size() <= 4)
        return false;
    // Only this copy of the last four characters is lowered, so SHOT.PNG is accepted and the file
    // name keeps its own case.
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return suffix == ".png";
}

// The key index of a word naming a key that scripted input can press; false with a reason.
bool ParseKey(const TWord& word, int& key, std::string& error)
{
    if (word.quoted)
    {
        error = "key names go without quotes";
        return false;
    }
    key = FindKeyIndexByName(word.text.c_str());
    // Mouse buttons and keyboard rows share one index space, and only these two ranges can be
    // sent. Index 0 does not count as a keyboard key, and buttons skip the test for a synthetic
    // key below.
    const bool button = key >= KEY_BUTTON_1 && key <= KEY_BUTTON_8;
    const bool keyboard = key > 0 && key < kKeyboardRows;
    if (!button && !keyboard)
    {
        error = "'" + word.text + "' is not a key name (A, RETURN, LSHIFT, BUTTON_1 ... as in the key table)";
        return false;
    }
    if (keyboard && !Platform::HasSyntheticKey(static_cast<Platform::EKeyCode>(KeyNameRow(key).code)))
    {
        error = "the key " + word.text + " cannot be pressed by scripted input";
        return false;
    }
    return true;
}

// The arguments of one command (words after the frame and the command's name).
bool ParseArguments(const std::string& name, const std::vector<TWord>& args, TInputCommand& command, std::string& error)
{
    // Sets the error and returns false, so that a failed check can leave the function in one
    // statement.
    auto wrongCount = [&](const char* usage)
    {
        error = name + " needs " + usage;
        return false;
    };
    if (name == "move")
    {
        // One unquoted word that does not begin with a digit or a sign is an element's name. So
        // "move 10" is not taken for a name: it falls through to the pixel check and is refused
        // for its missing Y.
        if (args.size() == 1 && !args[0].quoted && !args[0].text.empty() &&
            (args[0].text[0] < '0' || args[0].text[0] > '9') && args[0].text[0] != '-' && args[0].text[0] != '+')
        {
            command.kind = INPUTCMD_MOVE_TO_ELEM;
            command.text = args[0].text;
            return true;
        }
        int64_t x = 0, y = 0;
        if (args.size() != 2 || !ParseNumber(args[0].text, 0, kInputScriptMaxPixel, x) ||
            !ParseNumber(args[1].text, 0, kInputScriptMaxPixel, y))
            return wrongCount("X Y (window pixels from 0 to 32767) or the name of an interface element");
        command.kind = INPUTCMD_MOVE;
        command.x = static_cast<int32_t>(x);
        command.y = static_cast<int32_t>(y);
        return true;
    }
    if (name == "down" || name == "up" || name == "key")
    {
        if (args.size() != 1)
            return wrongCount("one key name");
        command.kind = name == "down" ? INPUTCMD_DOWN : name == "up" ? INPUTCMD_UP : INPUTCMD_KEY;
        // The kind is already set if the key is refused, which does no harm because the main loop
        // drops the whole command on failure.
        return ParseKey(args[0], command.key, error);
    }
    if (name == "wheel")
    {
        int64_t notches = 0;
        if (args.size() != 1 || !ParseNumber(args[0].text, -kInputScriptMaxNotches, kInputScriptMaxNotches, notches) ||
            notches == 0)
            return wrongCount("a whole number of notches from -100 to 100, not 0");
        command.kind = INPUTCMD_WHEEL;
        command.notches = static_cast<int32_t>(notches);
        return true;
    }
    if (name == "text")
    {
        if (args.size() != 1 || !args[0].quoted || args[0].text.empty())
            return wrongCount("one \"text in quotes\"");
        // The bytes are read as unsigned so that those of multi-byte UTF-8 characters, 128 and
        // above, pass; as signed values they would be negative and look like control characters.
        for (unsigned char c : args[0].text)
            if (c < 32 || c == 127)
                return wrongCount("printable characters only (keys such as RETURN go with key)");
        command.kind = INPUTCMD_TEXT;
        command.text = args[0].text;
        return true;
    }
    if (name == "shot")
    {
        if (args.size() != 1 || !EndsWithPng(args[0].text))
            return wrongCount("one picture file ending in .png");
        command.kind = INPUTCMD_SHOT;
        command.text = args[0].text;
        return true;
    }
    if (name == "units" || name == "buffers" || name == "texts")
    {
        if (!args.empty())
            return wrongCount("nothing after it");
        command.kind = name == "units" ? INPUTCMD_UNITS : name == "buffers" ? INPUTCMD_BUFFERS : INPUTCMD_TEXTS;
        return true;
    }
    if (name == "quit" || name == "repeat")
    {
        if (!args.empty())
            return wrongCount("nothing after it");
        command.kind = name == "quit" ? INPUTCMD_QUIT : INPUTCMD_REPEAT;
        return true;
    }
    if (name == "wait" || name == "until")
    {
        int64_t limit = 0;
        // The mode stays -1 unless there are exactly two words, so the test of mode < 0 also
        // shields args[1] from being read when it is not there.
        const int32_t mode = args.size() == 2 && !args[0].quoted ? FindModeName(args[0].text) : -1;
        if (mode < 0 || !ParseNumber(args[1].text, 1, kInputScriptMaxWaitFrames, limit))
            return wrongCount("a screen's mode name (MODE_GAME ...) and the most frames to wait, from 1 to 1000000");
        command.kind = name == "wait" ? INPUTCMD_WAIT : INPUTCMD_UNTIL;
        command.text = args[0].text;
        command.mode = mode;
        command.limit = static_cast<uint32_t>(limit);
        return true;
    }
    if (name == "tick")
    {
        int64_t tick = 0, limit = 0;
        // The numbers are read as 64-bit values and limited to what 32 bits hold, so the casts
        // below lose nothing.
        if (args.size() != 2 || !ParseNumber(args[0].text, 1, UINT32_MAX, tick) ||
            !ParseNumber(args[1].text, 1, kInputScriptMaxWaitFrames, limit))
            return wrongCount("the battle's tick to wait for (a whole number from 1) and the most frames to wait, "
                              "from 1 to 1000000");
        command.kind = INPUTCMD_TICK;
        command.tick = static_cast<uint32_t>(tick);
        command.limit = static_cast<uint32_t>(limit);
        return true;
    }
    if (name == "break")
    {
        if (args.size() != 1 || args[0].text.empty())
            return wrongCount("one battalion's name (in quotes when it holds spaces)");
        command.kind = INPUTCMD_BREAK;
        command.text = args[0].text;
        return true;
    }
    error = "unknown command '" + name + "' (" + kCommandNames + ")";
    return false;
}

// One line that is not blank: its frame, command and arguments.
bool ParseLine(const std::vector<TWord>& words, TInputCommand& command, std::string& error)
{
    int64_t frame = 0;
    // Frame 0 is refused, which lets the main loop use 0 for "no quit yet" and "no earlier
    // command".
    if (words[0].quoted || !ParseNumber(words[0].text, 1, UINT32_MAX, frame))
    {
        error = "a line starts with its frame, a whole number from 1, not '" + words[0].text + "'";
        return false;
    }
    if (words.size() < 2 || words[1].quoted)
    {
        error = std::string("the frame needs a command: ") + kCommandNames;
        return false;
    }
    command.frame = static_cast<uint32_t>(frame);
    return ParseArguments(words[1].text, std::vector<TWord>(words.begin() + 2, words.end()), command, error);
}
} // namespace

bool ReadInputScript(std::string_view text, std::vector<TInputCommand>& out, std::string& error)
{
    // The commands gather in a local list and move to out only at the very end, so a failure on
    // any line leaves out empty.
    out.clear();
    std::vector<TInputCommand> commands;
    uint32_t lineNumber = 0;
    uint32_t quitFrame = 0;
    uint32_t repeatLine = 0; // the line of the repeat no until has closed yet; 0: none
    uint32_t repeatFrame = 0;
    size_t start = 0;
    while (start < text.size())
    {
        // Without a final newline, find gives npos and min turns it into the text's end; start
        // then lies past the end and the loop stops.
        const size_t newline = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        // Lines ending in CR LF would otherwise carry the CR into their last word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<TWord> words;
        TInputCommand command;
        std::string reason;
        if (!SplitWords(line, words, reason) || (!words.empty() && !ParseLine(words, command, reason)))
        {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        // Blank and comment lines have been counted by now, so reported line numbers match those
        // of the file.
        if (words.empty())
            continue;
        const uint32_t last = commands.empty() ? 0 : commands.back().frame;
        // The order of these tests matters, as later ones rely on earlier ones having failed.
        // After "5 quit", a shot in frame 5 is still accepted, while a shot in frame 6 or a second
        // quit in frame 5 is refused. An until after a quit is caught by the missing repeat,
        // because no block can be open then.
        if (command.frame < last)
            reason = "frame " + std::to_string(command.frame) + " comes after frame " + std::to_string(last) +
                     " (frames must not go back)";
        else if (quitFrame != 0 &&
                 (command.frame > quitFrame || command.kind == INPUTCMD_QUIT || command.kind == INPUTCMD_WAIT ||
                  command.kind == INPUTCMD_TICK || command.kind == INPUTCMD_REPEAT))
            reason = "nothing runs after the quit of frame " + std::to_string(quitFrame);
        else if (repeatLine != 0 && command.kind == INPUTCMD_REPEAT)
            reason = "the repeat of line " + std::to_string(repeatLine) + " has no until yet (repeats do not nest)";
        else if (repeatLine != 0 && command.kind == INPUTCMD_QUIT)
            reason = "a quit cannot stand between the repeat of line " + std::to_string(repeatLine) + " and its until";
        else if (repeatLine == 0 && command.kind == INPUTCMD_UNTIL)
            reason = "until needs a repeat before it";
        else if (command.kind == INPUTCMD_UNTIL && command.frame == repeatFrame)
            reason = "until must come in a later frame than its repeat (frame " + std::to_string(repeatFrame) + ")";
        if (!reason.empty())
        {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        if (command.kind == INPUTCMD_QUIT)
            quitFrame = command.frame;
        command.line = lineNumber;
        if (command.kind == INPUTCMD_REPEAT)
        {
            // A non-zero line doubles as the flag for an open block. The frame is read only while
            // that flag is set, so the until need not clear it.
            repeatLine = lineNumber;
            repeatFrame = command.frame;
        }
        else if (command.kind == INPUTCMD_UNTIL)
            repeatLine = 0;
        commands.push_back(std::move(command));
    }
    // Only the end of the text can show this, and the error names the line of the repeat rather
    // than the last line.
    if (repeatLine != 0)
    {
        error = "line " + std::to_string(repeatLine) + ": the repeat is never closed by an until";
        return false;
    }
    out = std::move(commands);
    return true;
}
