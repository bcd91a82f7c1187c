// Memory blocks handed to the core, kept track of so that a reset can take
// back what a run left allocated.
#ifndef TAILPACK_PLATFORM_HOST_MEMORY_H_
#define TAILPACK_PLATFORM_HOST_MEMORY_H_

namespace host {

void FreeAllBlocks();

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_MEMORY_H_
