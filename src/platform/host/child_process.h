// Child programs: the return code of the last one.
#ifndef TAILPACK_PLATFORM_HOST_CHILD_PROCESS_H_
#define TAILPACK_PLATFORM_HOST_CHILD_PROCESS_H_

namespace host {

void ResetChildReturnCode();

}  // namespace host

#endif  // TAILPACK_PLATFORM_HOST_CHILD_PROCESS_H_
