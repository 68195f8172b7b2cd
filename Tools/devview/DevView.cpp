// The developer viewer: the game program with one screen of its own in place of the game's
// screens, for looking at (and taking screenshots of) what the drawing code makes. It takes the
// game's options and one of its own: --view NAME, where NAME is "shapes" (2D visuals and text in
// several fonts) or "models" (every generated model, lit, textured and animated).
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
template <class TView> CModeManager::TModeFactory ViewFactory()
{
    return [](int32_t id) -> std::unique_ptr<CMode>
    { return id >= 0 && id < kModeCount ? std::make_unique<TView>() : nullptr; };
}

// The screen of a view name, or an empty factory for a name it does not know.
CModeManager::TModeFactory ViewFactory(const std::string& view)
{
    if (view == "shapes")
        return ViewFactory<CShapesView>();
    if (view == "models")
        return ViewFactory<CModelsView>();
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string view = "shapes";
    for (size_t i = 0; i < args.size(); ++i)
    {
        if (args[i] != "--view")
            continue;
        if (i + 1 >= args.size())
        {
            std::fprintf(stderr, "velmarra-devview: --view needs a value: shapes or models\n");
            return 2;
        }
        view = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
    CModeManager::TModeFactory factory = ViewFactory(view);
    if (!factory)
    {
        std::fprintf(stderr, "velmarra-devview: unknown view %s (shapes or models)\n", view.c_str());
        return 2;
    }
    UseModeFactory(std::move(factory));
    return RunProgram(args, "velmarra-devview");
}
