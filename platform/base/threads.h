// Small thread helpers shared by the programs: how many processors a pool
// may use, and running a function on a thread with a stack of a given size.
//
// Both are safe to call from any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace base {

// The processors this process may run on: the size of its CPU affinity mask
// (as taskset sets it), else the machine's count; at least 1. Pools are sized
// by this, never by the machine's count alone.
int UsableProcessors();

// Runs fn on a new thread whose stack is stackBytes long (address space;
// pages are touched only as deep as fn goes) and waits for it. Returns false,
// without running fn, when the thread cannot be started.
bool RunOnStack(size_t stackBytes, const std::function<void()>& fn);

}  // namespace base
