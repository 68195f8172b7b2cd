// What the models view shows and where: the catalogue of generated models found in the data
// (every .MODEL of the model folders, then an Axis copy of each model whose colour picture has an
// "_Axis" variant beside it, ordered by name) and the screen cells they stand in (rows of nine
// under a title band, the label along the bottom of each cell). Shared by the view and by the
// whole-program test that checks its screenshot. Pure functions over the data layer.
#pragma once

#include "Base/PackFile.h"
#include "Graphics/Model/Model3D.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <strings.h>
#include <vector>

namespace ModelsView
{
inline constexpr int kColumns = 9;
inline constexpr int kRows = 5;

// A shown model: its name, the colour picture of its Axis copy (empty for the model as made).
struct TShownModel
{
    std::string name;
    std::string axisPicture;
};

// A screen rectangle: the model stands in `model`, its label in `label`.
struct TCell
{
    int x = 0, y = 0, w = 0, h = 0;
    int modelH = 0; // the model's part from the top; the label below it
};

// Whether a file name is an Axis colour picture ("..._Axis.bmp", any case).
inline bool IsAxisPicture(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    const size_t at = name.rfind("_AXIS.");
    return at != std::string::npos && name.find('.', at + 6) == std::string::npos;
}

// The generated models of the pack (a .MODEL file in a folder of the same name, any case), ordered by name,
// each followed by its Axis copy when its folder holds an Axis picture.
inline std::vector<TShownModel> ListShownModels()
{
    std::vector<TShownModel> shown;
    if (!g_pPackFile)
        return shown;
    const auto& files = g_pPackFile->Files();
    const auto& folders = g_pPackFile->Folders();
    for (const TPackFileEntry& file : files)
    {
        const std::string name = file.name ? file.name : "";
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || name.substr(dot) != ".MODEL" || file.folder >= folders.size())
            continue;
        const TPackFolder& folder = folders[file.folder];
        if (!folder.name || strcasecmp(name.substr(0, dot).c_str(), folder.name) != 0)
            continue;
        TShownModel model{name.substr(0, dot), ""};
        for (uint32_t i = folder.firstFile; i < folder.firstFile + folder.fileCount && i < files.size(); ++i)
            if (files[i].name && IsAxisPicture(files[i].name))
                model.axisPicture = files[i].name;
        shown.push_back(model);
    }
    std::sort(shown.begin(), shown.end(), [](const TShownModel& a, const TShownModel& b) { return a.name < b.name; });
    std::vector<TShownModel> withAxis;
    for (const TShownModel& model : shown)
    {
        withAxis.push_back({model.name, ""});
        if (!model.axisPicture.empty())
            withAxis.push_back(model);
    }
    return withAxis;
}

// The cell of the index-th shown model on a width x height screen.
inline TCell CellOf(int index, int width, int height)
{
    const int top = height / 10, margin = width / 40;
    const int w = (width - 2 * margin) / kColumns, h = (height - top - margin) / kRows;
    TCell cell;
    cell.x = margin + (index % kColumns) * w;
    cell.y = top + (index / kColumns) * h;
    cell.w = w;
    cell.h = h;
    cell.modelH = h * 4 / 5;
    return cell;
}
} // namespace ModelsView
