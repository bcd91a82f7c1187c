/*
 * Defines the single install state that the installer's parts share.
 */
#include "install/state.h"

InstallState g_state;
