#include "window.h"

uint8_t window[kWindowSize];
