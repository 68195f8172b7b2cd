// A node registry of the test's own, the program's registry while it lives: the entities made
// meanwhile take their ids from it, counted from 0.
#pragma once

#include "Base/Node.h"

namespace TestSupport
{
class CScopedRegistry
{
public:
    CScopedRegistry() { g_pNodeRegistry = &registry; }
    ~CScopedRegistry() { g_pNodeRegistry = nullptr; }
    CScopedRegistry(const CScopedRegistry&) = delete;
    CScopedRegistry& operator=(const CScopedRegistry&) = delete;

    CNodeRegistry registry;
};
} // namespace TestSupport
