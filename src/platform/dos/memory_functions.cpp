// The memory functions the compiler may call on its own. All data lies in the
// one segment, so the 16-bit string instructions cover every case.
#include <stddef.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  void* destination = to;
  asm volatile("rep movsb" : "+D"(destination), "+S"(from), "+c"(count) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  if (to <= from || static_cast<const char*>(from) + count <= to) return memcpy(to, from, count);
  // Overlapping with the destination above: copy downwards from the last byte.
  void* last_to = static_cast<char*>(to) + count - 1;
  const void* last_from = static_cast<const char*>(from) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(last_to), "+S"(last_from), "+c"(count) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t count) {
  void* destination = to;
  asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < count; ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

}  // extern "C"
