/*
 * The has_copy_buffer flag in g_state lets both calls repeat without taking or freeing the buffer
 * twice.
 */
#include "install/copy_buffer.h"

#include "install/state.h"

bool HoldCopyBuffer() {
  if (!g_state.has_copy_buffer)
    g_state.has_copy_buffer = AllocateBlock(kCopyBufferSize, &g_state.copy_buffer);
  return g_state.has_copy_buffer;
}

void ReleaseCopyBuffer() {
  if (g_state.has_copy_buffer) FreeBlock(g_state.copy_buffer);
  g_state.has_copy_buffer = false;
}
