// The forest layer (`CGWA_Forest`, add-on 1) of the graphic world: every tree and bush of the map
// as a camera-facing billboard, read from Forests.DAT (made by the forest generator when it is
// missing or the set-up asks for it) a cell at a time as cells come into view. It draws in the forest pass and casts
// its shadows in the shadow pass, from one vertex buffer holding the trees of the visible cells of a 33 x 33 cell
// window around the camera; a move rewrites only the cells that came into view. Nothing is
// drawn with a forest density of 0 or below, with the terrain's simple switch on, or while the
// visualisation manager's reduced scene is on. The add-on owns its file data, the window and the
// buffer, and holds a use of the "TREES" texture block while it lives.
#pragma once

#include "Graphics/World/ForestFile.h"
#include "Graphics/World/ForestGen.h"
#include "Graphics/World/ForestWindow.h"
#include "Graphics/World/GRWorldAddOn.h"

#include <memory>
#include <string>

class CGRWBuffer;
class CGWA_Terrain;
struct TTexBlock;

class CGWA_Forest final : public CGRWorldAddOn
{
public:
    static constexpr uint32_t kInitialVertices = 1500000;
    static constexpr uint32_t kRegrowthVertices = 375000;
    static constexpr int32_t kCellsPerVisCell = 8;
    static constexpr float kForestDepthBias = -2e-05f;
    static constexpr float kShadowDepthBias = -4e-05f;

    CGWA_Forest() = default;
    ~CGWA_Forest() override;
    CGWA_Forest(const CGWA_Forest&) = delete;
    CGWA_Forest& operator=(const CGWA_Forest&) = delete;

    // Sets the forest up over the world's visibility grid, joins the forest then the shadow
    // pass, makes Forests.DAT when it is missing or the set-up asks, and reads it. 0, also when
    // the density setting is 0 (no forest) or no file can be had (no trees); 1 with Error()
    // naming the file when it does not fit the map or is damaged.
    int Init() override;
    // Pass 2: the window brought up to date when the camera moved, then the shadows when the
    // world has light and the player's shadows setting is on; pass 5: the trees.
    void Draw(int32_t pass) override;
    // "Hierbas pintadas:" and the rest of the forest's statistics.
    void PrintDebugStats(int32_t& line) override;

    // Whether anything is drawn this frame (density, terrain switch, reduced scene).
    bool DrawsThisFrame() const;
    // Moves the window to the camera's cell and writes what came into view.
    void UpdateWindow();

    const std::string& Error() const { return m_error; }
    // The file's cells; their trees stay in the file and are read as cells come into view.
    const TForestData& Data() const { return m_data; }
    // The trees the file holds.
    uint32_t TreeCount() const { return m_reader.TreeCount(); }
    // The trees of one of the file's cells, read from it now: 0, or 1 (`trees` empty).
    int ReadTrees(const TForestCell& cell, std::vector<TForestTree>& trees) const;
    const CForestWindow& Window() const { return m_window; }
    const TForestGrid& Grid() const { return m_grid; }
    float Stride() const { return m_stride; }
    uint32_t Capacity() const { return m_capacity; }
    uint32_t Regrowths() const { return m_regrowths; }
    // Trees written to the buffer since the add-on began (the window's writes summed).
    uint64_t TreesWritten() const { return m_treesWritten; }
    // Forest draws issued (pass 5 and shadows).
    uint32_t DrawCalls() const { return m_drawCalls; }

private:
    // The kinds' pictures from the "TREES" block: rectangles for the shader, sizes and trunk
    // rows for the generator.
    void ReadPictures();
    // Writes Forests.DAT from the running map's ground; false when there is no ground to read.
    bool GenerateFile();
    int ReadFile();
    // The trees of a cell coming into view, read from the file; null (said once) when they
    // cannot be read.
    const TForestTree* CellTrees(const TForestCell& cell);
    bool CellVisible(int32_t column, int32_t row) const;
    // Writes the window's vertices into the current buffer.
    CForestWindow::TWriter Writer();
    void DrawTrees(int32_t technique, float depthBias);

    TForestData m_data;
    // Reading moves the file's position only.
    mutable CForestsFileReader m_reader;
    std::vector<TForestTree> m_cellTrees;
    bool m_cellErrorSaid = false;
    TForestGrid m_grid;
    CForestWindow m_window;
    float m_stride = 1.0f;
    float m_density = 0.0f;
    CGWA_Terrain* m_terrain = nullptr;
    TTexBlock* m_trees = nullptr;
    TForestPicture m_pictures[kForestKindCount];
    float m_treeRects[kForestKindCount][4] = {};
    std::unique_ptr<CGRWBuffer> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_regrowths = 0;
    uint64_t m_treesWritten = 0;
    uint32_t m_drawCalls = 0;
    uint8_t m_windowStale = 1;
    std::string m_error;
};
