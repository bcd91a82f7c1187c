// Names that MS-DOS opens as devices (CON, PRN, AUX, NUL, COM1-4, LPT1-3, CLOCK$),
// whatever the extension and the directory: data written to one goes to the console, a
// printer or a serial line instead of a file. The extractor refuses them in archives and
// the packer refuses them when it makes one.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_DEVICE_NAMES_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_DEVICE_NAMES_H_

// Whether the path component [component, end), in any case, names a device.
bool NamesDevice(const char* component, const char* end);

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_DEVICE_NAMES_H_
