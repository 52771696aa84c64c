#pragma once
#include <cstddef>

// Heap allocations made by the program so far (AllocationCounter.cpp replaces
// the global operator new of every benchmark program).
extern size_t gAllocations;
// While set, each allocation keeps its call stack (the first 64 since the
// last print or drop), for PrintTracedAllocations to write to stderr as
// addresses (addr2line -f -C -e <program> turns them into lines).
extern bool gTraceAllocations;
void PrintTracedAllocations();
void DropTracedAllocations();
