// The screens a user meets in the installer that a manifest describes, drawn by the
// installer's own code: the notice, the menu, the destination dialog and the success
// screen, each over the manifest's title screen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "tailpack/manifest.h"
#include "tailpack/screen_capture_platform.h"

namespace tailpack {

// In the order the user meets them; "notice" only when the manifest has a notice screen.
inline constexpr std::array<std::string_view, 4> kInstallerScreenNames{"notice", "menu", "destination", "success"};

// Runs the installer on scratch drives, A: holding an installer of the manifest's screens
// and info members, C: empty, and installs the product with the given number (1 for the
// first), taking every offer: the drive, the directory, "Create it?". The products' files
// are not packed: a stand-in extractor takes each one's place, so the success screen
// comes at once. Throws std::runtime_error when the run goes any other way.
std::vector<CapturedScreen> InstallerScreens(const Manifest& manifest, std::size_t product);

}  // namespace tailpack
