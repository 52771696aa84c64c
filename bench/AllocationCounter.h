#pragma once
#include <cstddef>

// Heap allocations made by the program so far (AllocationCounter.cpp replaces
// the global operator new of every benchmark program).
extern size_t gAllocations;
