// The developer viewer: the game program with one screen of its own in place of the game's
// screens, for looking at (and taking screenshots of) what the drawing code makes. It takes the
// game's options and two of its own: --view NAME, where NAME is "shapes" (2D visuals and text in
// several fonts), "models" (every generated model, lit, textured and animated) or "camera" (the
// map camera over a plain ground with its developer overlay), and, for the camera view,
// --press KEY@FRAME[,KEY@FRAME...] (scripted key presses, repeatable).
#include "CameraView.h"
#include "KeyScript.h"
#include "ModelsView.h"
#include "ProgramSteps.h"
#include "ShapesView.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the view's screen for every id of the mode table.
template <class TView, class... TArgs> CModeManager::TModeFactory ViewFactory(TArgs... args)
{
    return [args...](int32_t id) -> std::unique_ptr<CMode>
    { return id >= 0 && id < kModeCount ? std::make_unique<TView>(args...) : nullptr; };
}

// The screen of a view name, or an empty factory for a name it does not know.
CModeManager::TModeFactory ViewFactory(const std::string& view, const std::vector<TKeyPress>& presses)
{
    if (view == "shapes")
        return ViewFactory<CShapesView>();
    if (view == "models")
        return ViewFactory<CModelsView>();
    if (view == "camera")
        return ViewFactory<CCameraView>(presses);
    return {};
}

int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "velmarra-devview: %s\n", reason.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string view = "shapes";
    std::vector<TKeyPress> presses;
    for (size_t i = 0; i < args.size();)
    {
        if (args[i] != "--view" && args[i] != "--press")
        {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return Refuse(args[i] == "--view" ? "--view needs a value: shapes, models or camera"
                                              : "--press needs a value: KEY@FRAME[,KEY@FRAME...]");
        std::string error;
        if (args[i] == "--view")
            view = args[i + 1];
        else if (!ParseKeyPresses(args[i + 1], presses, error))
            return Refuse(error);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    CModeManager::TModeFactory factory = ViewFactory(view, presses);
    if (!factory)
        return Refuse("unknown view " + view + " (shapes, models or camera)");
    if (!presses.empty() && view != "camera")
        return Refuse("--press works with the camera view only");
    UseModeFactory(std::move(factory));
    return RunProgram(args, "velmarra-devview");
}
