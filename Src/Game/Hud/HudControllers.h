// The battle's HUD controllers: CreateItfCtr makes the controller of an id 0..7 (camera, minimap,
// header, global keys, scale gauge, compass, screen markers, in-game chat), null for any other id.
// The program's interface manager makes them through it when a battle starts.
#pragma once

#include "Interface/ItfManager.h"

#include <cstdint>
#include <memory>

std::unique_ptr<CItfCtr> CreateItfCtr(int32_t id);
