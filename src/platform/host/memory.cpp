// Far blocks on the host: plain heap memory whose address is a pointer.
#include "platform/host/memory.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/host/faults.h"
#include "platform/platform.h"

namespace host {
namespace {

std::map<uintptr_t, std::unique_ptr<uint8_t[]>> blocks;

uint8_t* Bytes(FarBlock block) { return reinterpret_cast<uint8_t*>(block.address); }

}  // namespace

void FreeAllBlocks() { blocks.clear(); }

}  // namespace host

bool AllocateBlock(uint16_t bytes, FarBlock* block) {
  if (host::StartService(host::Service::kAllocate, nullptr, -1, bytes) != host::Fault::kNone) return false;
  // At least one byte, so that every block has an address of its own.
  auto memory = std::make_unique<uint8_t[]>(bytes == 0 ? 1 : bytes);
  block->address = reinterpret_cast<uintptr_t>(memory.get());
  host::blocks.emplace(block->address, std::move(memory));
  return true;
}

void FreeBlock(FarBlock block) { host::blocks.erase(block.address); }

void CopyBlock(FarBlock to, FarBlock from, uint16_t count) {
  std::memmove(host::Bytes(to), host::Bytes(from), count);
}

void FillCells(FarBlock block, uint16_t cells, uint8_t character, uint8_t attribute) {
  uint8_t* bytes = host::Bytes(block);
  for (uint16_t i = 0; i < cells; ++i) {
    bytes[2 * i] = character;
    bytes[2 * i + 1] = attribute;
  }
}
