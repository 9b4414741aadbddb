// SPDX-License-Identifier: MIT
// Heap blocks for saved screen images. Every block is counted, so that a test
// can tell which saved pictures are still alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

using ImageBlock = std::uint8_t*;

ImageBlock GetMem(std::size_t size);
// Releases a block taken with GetMem; size must be the size it was taken with.
void FreeMem(ImageBlock& block, std::size_t size);

namespace platform {
std::size_t LiveBlockCount();
// Frees every block still alive (after a run that was stopped from outside).
void ReleaseAllBlocks();

// The blocks alive, each with the size it was taken with; part of the
// machine's state (machine/state.h), so a new state frees them.
struct HeapBlock {
  std::unique_ptr<std::uint8_t[]> memory;
  std::size_t size = 0;
};
using HeapBlocks = std::map<ImageBlock, HeapBlock>;
HeapBlocks& TheHeap();
}  // namespace platform
