/*
 * Gives the tests disposable folders, fills them with the game's data, and runs the built program
 * in them to examine what it printed or drew. A typical run starts with a temporary folder, links
 * the build's data into it, copies a set-up over that, and then starts the program through the
 * shell with its output caught in files. PictureFromAbove adds an input script to this and decodes
 * the screenshot that results. The build's run folder and the source tree come from environment
 * variables, with compiled-in defaults.
 */
#include "TestSupport.h"

#include "Platform/PngFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport
{
namespace fs = std::filesystem;

CTempFolder::CTempFolder()
{
    // mkdtemp overwrites the six X's in place, so the string itself then holds the real folder
    // name. On failure the constructor throws and the destructor never runs.
    std::string pattern = (fs::temp_directory_path() / "velmarra-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

CTempFolder::~CTempFolder()
{
    std::error_code ec;
    // Failure goes into the error code, which is ignored, because throwing from a destructor would
    // end the test program.
    fs::remove_all(m_path, ec);
}

std::string CTempFolder::Make(std::string_view relative) const
{
    // The path must really be relative: joining an absolute one would discard the temporary folder
    // and lead outside it.
    fs::path p = fs::path(m_path) / relative;
    fs::create_directories(p.parent_path());
    return p.string();
}

std::string CTempFolder::Write(std::string_view relative, std::string_view bytes) const
{
    std::string path = Make(relative);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The old folder is noted before the change. The working folder belongs to the whole process, so
// nested objects must end in reverse order, as local variables do.
CScopedWorkingFolder::CScopedWorkingFolder(const std::string& path) : m_previous(fs::current_path().string())
{
    fs::current_path(path);
}

CScopedWorkingFolder::~CScopedWorkingFolder()
{
    std::error_code ec;
    fs::current_path(m_previous, ec);
}

// A missing file gives an empty string, just as an empty file does; callers that care must tell
// the two apart themselves.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SourceDir()
{
    const char* dir = std::getenv("VELMARRA_SOURCE_DIR");
    return dir ? dir : VELMARRA_SOURCE_DIR_DEFAULT;
}

std::string RunDir()
{
    const char* dir = std::getenv("VELMARRA_RUN_DIR");
    return dir ? dir : VELMARRA_RUN_DIR_DEFAULT;
}

std::string RunFolderInstallKey()
{
    return "[SOFTWARE\\Quenvar\\Velmarra]\nInstall Path=" + RunDir() + "\nVersion=1.1\nInstaller Language=1033\n";
}

// The software rasterizer draws on the calling thread: its worker threads' thread-local storage
// trips the leak checker's scan at exit in sanitized builds once the game compiles its effects.
void LinkRunFolderData(const std::string& folder)
{
    // Data the build has not made is skipped, and a link that already exists stays as it is
    // because the error is ignored. The run folder's path should be absolute, since a relative
    // link target is resolved from the link's own folder.
    for (const char* name : {"DATA.PACK", "LoadingScreen.DAT", "DATA/GRAPHICS/TERRAIN/GRTerrainVerts.DAT",
                             "DATA/GRAPHICS/TERRAIN/Forests.DAT", "DATA/WORLD/RoadsEx.DAT"})
    {
        const std::filesystem::path source = std::filesystem::path(RunDir()) / name;
        const std::filesystem::path link = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::exists(source))
            continue;
        std::filesystem::create_directories(link.parent_path(), error);
        std::filesystem::create_symlink(source, link, error);
    }
}

void UseFixtureSetup(const std::string& folder, const std::string& name)
{
    const std::filesystem::path target = std::filesystem::path(folder) / "DATA/SETUP/SetupDev.DTB";
    std::filesystem::create_directories(target.parent_path());
    // Overwriting lets a test change set-ups in the same folder, and gives UseFixtureSetupWith an
    // unedited copy to start from on each call.
    std::filesystem::copy_file(SourceDir() + "/Tests/Fixtures/Setup/" + name + "/SetupDev.DTB", target,
                               std::filesystem::copy_options::overwrite_existing);
}

bool UseFixtureSetupWith(const std::string& folder, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& replacements)
{
    UseFixtureSetup(folder, name);
    const std::string path = folder + "/DATA/SETUP/SetupDev.DTB";
    std::string setup = ReadFile(path);
    // The pairs apply in order, each to the text the earlier ones left, so a later pair can match
    // what an earlier one put in. Nothing is written until all have matched; on failure the folder
    // keeps the plain fixture.
    for (const auto& [from, to] : replacements)
        if (!ReplaceFirst(setup, from, to))
            return false;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << setup;
    return true;
}

bool ReplaceFirst(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

TProgramRun RunInstalledProgram(const std::string& program, const std::string& folder, const std::string& arguments,
                                bool installed)
{
    // The caught output and the key live in a folder of their own, so they never appear among the
    // files of the run's folder.
    CTempFolder scratch;
    const std::string errPath = scratch.Path() + "/stderr.txt";
    const std::string outPath = scratch.Path() + "/stdout.txt";
    const std::string keyPath = scratch.Path() + "/install-key";
    // The key's path is passed to the program either way; when it is not installed, that path
    // simply names no file.
    if (installed)
        scratch.Write("install-key", RunFolderInstallKey());
    // Paths stand in single quotes and so must not contain one, while the arguments are left for
    // the shell to split. The program is named after the cd, so the run folder's path must be
    // absolute. LP_NUM_THREADS=0 is what keeps the software rasterizer on the calling thread.
    const std::string command =
        "cd '" + folder + "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=0 VELMARRA_INSTALL_KEY='" +
        keyPath + "' '" + RunDir() + "/" + program + "' " + arguments + " >'" + outPath + "' 2>'" + errPath + "'";
    // Waits for the program to end, so both output files are complete when they are read and
    // before the scratch folder goes.
    const int status = std::system(command.c_str());
    TProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(errPath);
    run.out = ReadFile(outPath);
    return run;
}

std::vector<std::string> LinesStarting(const std::string& out, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(out);
    // Searching backwards from position 0 tests only the start of the line, without scanning the
    // rest.
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

std::string TextOfLinesStarting(const std::string& out, const std::string& prefix)
{
    std::string text;
    for (const std::string& line : LinesStarting(out, prefix))
        text += line + "\n";
    return text;
}

uint32_t TScreenshot::Rgb(int32_t x, int32_t y) const
{
    // Rows lie one after another: in a picture 640 wide, (2, 1) is element 642. The mask drops
    // alpha. There is no range check here; Count clips before it calls.
    return argb[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFFu;
}

int32_t TScreenshot::Count(int32_t x, int32_t y, int32_t w, int32_t h,
                           const std::function<bool(uint32_t rgb)>& test) const
{
    // The far edges come from the unclipped corner, so x = -5 with w = 10 covers columns 0 to 4. A
    // rectangle wholly outside counts 0.
    const int32_t right = std::min(x + w, static_cast<int32_t>(width));
    const int32_t bottom = std::min(y + h, static_cast<int32_t>(height));
    int32_t n = 0;
    for (int32_t py = std::max(y, 0); py < bottom; ++py)
        for (int32_t px = std::max(x, 0); px < right; ++px)
            n += test(Rgb(px, py)) ? 1 : 0;
    return n;
}

size_t TScreenshot::Colours(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    std::set<uint32_t> colours;
    // Count serves only as the clipped walk over the pixels; its result is not used. A flat area
    // gives 1.
    Count(x, y, w, h,
          [&](uint32_t rgb)
          {
              colours.insert(rgb);
              return true;
          });
    return colours.size();
}

bool ReadScreenshot(const std::string& path, TScreenshot& out)
{
    const std::string bytes = ReadFile(path);
    return Platform::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.width, out.height,
                               out.argb);
}

std::string Crlf(const std::string& text)
{
    std::string out;
    // Each "\n" gains a "\r" whatever stands before it, so the text must not have CR LF ends
    // already.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
std::string CameraStartOver(float x, float y, float groundZ, float height)
{
    // The view is 30 degrees off the vertical, so the eye moves back by about 0.577 of the height.
    // For (2000, 3000), ground 100 and height 1000 the result is "2000,3577,1100", with fractions
    // cut off.
    const float back = height * std::tan(30.0f * 3.14159265f / 180.0f);
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y + back)) + "," +
           std::to_string(static_cast<int>(groundZ + height));
}

TPictureRun PictureFromAbove(const CTempFolder& folder, const std::string& picture, const std::string& before, float x,
                             float y, float groundZ, float height)
{
    // `before` must end with a newline when it is not empty, or its last line would run into the
    // shot's.
    folder.Write("Shot.txt", before + "3 shot OUTPUT/" + picture + "\n4 quit\n");
    const std::string path = folder.Make("OUTPUT/" + picture);
    TPictureRun result;
    // The script's bare name works because the program runs in the same folder. The script quits
    // at frame 4, and the limit of 10 frames is a second stop.
    result.run = RunInstalledProgram("velmarra", folder.Path(),
                                     "--headless --start-mode MODE_GAME --camera-start " +
                                         CameraStartOver(x, y, groundZ, height) +
                                         " --quit-after-frames 10 --input-script Shot.txt");
    result.read = ReadScreenshot(path, result.shot);
    return result;
}

} // namespace TestSupport
