// The placement test of temporary bridges: from a start point along a direction over the terrain
// attribute grid, where a bridge thrown across the water would end, whether it may stand and
// where its models would stand. It reads the grid only and keeps no state; the temporary-bridge
// manager's preview runs it every frame of the unit panel's build-bridge pointing and shows its
// models.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

struct TCellFlagGrid;

// The attribute flags the test reads: an existing crossing, and impassable water.
inline constexpr uint8_t kFlagRiverTrans = 0x10;
inline constexpr uint8_t kFlagNoTrans = 0x40;
// The walk's step, the spacing of the bridge's models and how many models a preview may show.
inline constexpr float kBridgePreviewStep = 5.0f;
inline constexpr float kBridgeModelSpacing = 80.0f;
inline constexpr int32_t kBridgePreviewModels = 20;

// Whether a temporary bridge may stand from `start` along `direction` (any length; none refuses):
// walks in steps of 5, `end` following the walk. Refused: a cell that already has a crossing,
// leaving `bounds`, a walk longer than `maxLength` or needing more than 20 models. The first cell
// after the first step that is not impassable water is the far bank: valid when the walk is at
// least `minLength` long. `models`, when given, gets the points of the walk where a model is
// shown (one every 80 units walked); it is emptied when the walk leaves `bounds`.
bool PreviewTemporaryBridge(const TCellFlagGrid& cells, const TRectF& bounds, const TVec2& start,
                            const TVec2& direction, float minLength, float maxLength, TVec2& end,
                            std::vector<TVec2>* models = nullptr);
