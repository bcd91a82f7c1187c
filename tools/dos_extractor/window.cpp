/*
 * Holds the single shared 32 KB buffer that window.h declares.
 */
#include "window.h"

Window window;
