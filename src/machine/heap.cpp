// SPDX-License-Identifier: MIT
#include "machine/heap.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
platform::HeapBlocks& Blocks() {
  return platform::TheHeap();
}
}  // namespace

ImageBlock GetMem(std::size_t size) {
  auto memory = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
  ImageBlock block = memory.get();
  Blocks()[block] = {std::move(memory), size};
  return block;
}

void FreeMem(ImageBlock& block, std::size_t size) {
  if (block == nullptr) return;
  auto it = Blocks().find(block);
  if (it == Blocks().end() || it->second.size != size) {
    // Releasing with the wrong size corrupts the heap on the old machine; here
    // it is a program fault that must not pass silently.
    std::fprintf(stderr, "FreeMem: block released with size %zu, taken with %zu\n", size,
                 it == Blocks().end() ? std::size_t{0} : it->second.size);
    std::abort();
  }
  Blocks().erase(it);
  block = nullptr;
}

namespace platform {
std::size_t LiveBlockCount() {
  return Blocks().size();
}
void ReleaseAllBlocks() {
  Blocks().clear();
}
}  // namespace platform
