/*
 * Defines the one frame clock that the model code shares.
 */
#include "Graphics/Model/ModelClock.h"

TModelFrameClock g_modelFrameClock;
