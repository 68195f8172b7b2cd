// Helpers shared by the test suites: temporary folders that are removed afterwards, a scoped
// change of working folder (the game resolves every path from it), and small file writers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TestSupport
{
// The campaign's battle files under DATA/WORLD, in their order.
inline constexpr const char* kShippedBattles[] = {
    "01_FirstLight.BAT",      "02_TheCrossroads.bat",  "03_TheCorridor.bat",   "04_SpearheadNorth.bat",
    "05_TheBattle.bat",       "06_NorthernThrust.bat", "07_CentralThrust.bat", "08_SouthernThrust.bat",
    "09_TheRiverLine.bat",    "10_WinterStorm.bat",    "11_TheSalient.bat",    "12_Counterattack.bat",
    "13_AlternativePlan.bat", "14_DriveToThePort.bat",
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a file inside, with its folders created.
    std::string Make(std::string_view relative) const;
    // Writes a file inside, creating its folders; returns its full path.
    std::string Write(std::string_view relative, std::string_view bytes) const;

private:
    std::string m_path;
};

// Makes a folder the working folder for its lifetime.
class CScopedWorkingFolder
{
public:
    explicit CScopedWorkingFolder(const std::string& path);
    ~CScopedWorkingFolder();
    CScopedWorkingFolder(const CScopedWorkingFolder&) = delete;
    CScopedWorkingFolder& operator=(const CScopedWorkingFolder&) = delete;

private:
    std::string m_previous;
};

std::string ReadFile(const std::string& path);
// The source tree's root (VELMARRA_SOURCE_DIR), for fixtures and data sources.
std::string SourceDir();
// The run folder of the build (VELMARRA_RUN_DIR), where DATA.PACK is made.
std::string RunDir();

// Puts the developer set-up of Tests/Fixtures/Setup/<name> into a run folder, where a loose copy
// overrides the pack's.
void UseFixtureSetup(const std::string& folder, const std::string& name);
// As UseFixtureSetup, with each pair's first text replaced by its second in the folder's copy;
// false when the set-up lacks one of them.
bool UseFixtureSetupWith(const std::string& folder, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& replacements);
// Replaces the first `from` in `text` by `to`; false when `text` holds no `from`.
bool ReplaceFirst(std::string& text, const std::string& from, const std::string& to);
// Makes `folder` a fresh run folder of the build's game: its data files (DATA.PACK, the loading
// screen and the derived files beside it: the terrain's vertex file, the forests and the roads'
// cache) linked from the build's run folder, nothing the game writes there yet (a rewrite of a
// linked file replaces the link, never the build's file).
void LinkRunFolderData(const std::string& folder);

// The text of an install key that names the run folder as the game's install.
std::string RunFolderInstallKey();

// How a program run ended: its exit code (-1 when it did not exit normally) and its stderr.
struct TProgramRun
{
    int exitCode = -1;
    std::string err;
    std::string out;
};
// Runs `program` of the run folder ("velmarra") in `folder` with `arguments` (shell words) on
// the offscreen video driver and the silent sound driver, installed (an install key of its own
// naming the run folder) unless `installed` is false.
TProgramRun RunInstalledProgram(const std::string& program, const std::string& folder, const std::string& arguments,
                                bool installed = true);
// The lines of a program's output that begin with `prefix`, in their order.
std::vector<std::string> LinesStarting(const std::string& out, const std::string& prefix);
// The same lines as one text, each ended by a newline ("" when there are none).
std::string TextOfLinesStarting(const std::string& out, const std::string& prefix);

// A screenshot read back from its PNG file: red, green and blue of each pixel, top row first.
struct TScreenshot
{
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;

    // The pixel's 0xRRGGBB.
    uint32_t Rgb(int32_t x, int32_t y) const;
    // The pixels of the rectangle (x, y, w, h), clipped to the picture, for which `test` holds.
    int32_t Count(int32_t x, int32_t y, int32_t w, int32_t h, const std::function<bool(uint32_t rgb)>& test) const;
    // How many different colours the rectangle (x, y, w, h), clipped to the picture, holds: a
    // picture, not a flat ground.
    size_t Colours(int32_t x, int32_t y, int32_t w, int32_t h) const;
};
// Reads and decodes a PNG file; false when it is missing or not a picture.
bool ReadScreenshot(const std::string& path, TScreenshot& out);

// Turns "\n" into the CR LF line ends of DTB files (screen files, scripts).
std::string Crlf(const std::string& text);
// The game's --camera-start value ("x,y,z") for the shipped set-up's camera, looking 60 degrees
// down from `height` above the ground at `groundZ`, so that the point (x, y) lies in the middle of
// the picture (it stands tan 30 x the height north of the eye).
std::string CameraStartOver(float x, float y, float groundZ, float height);

// A picture the game program takes in the game mode of `folder` (its data and set-up already
// there) with the camera over a point, as CameraStartOver puts it.
struct TPictureRun
{
    TProgramRun run;
    TScreenshot shot;
    bool read = false; // whether the picture was written and decoded
};
// The input script is `before` (lines of its own, may be empty), then the shot into
// OUTPUT/`picture` at frame 3 and the quit.
TPictureRun PictureFromAbove(const CTempFolder& folder, const std::string& picture, const std::string& before, float x,
                             float y, float groundZ, float height);

} // namespace TestSupport
