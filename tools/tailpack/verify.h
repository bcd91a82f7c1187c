// Reads an installer file the way the installer reads itself at run time (the marker scan,
// the directory, INSTALL.BIN and INSTALL.MSG, the catalogue of info members, the joining
// of archive pieces) and tells everything that would go wrong, without running it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tailpack {

enum class Severity {
  kError,    // the installer fails, or a product in the file cannot be installed
  kWarning,  // everything installs, but not quite as written (a field is cut, bytes are ignored)
};

struct Finding {
  Severity severity;
  std::string message;

  bool operator==(const Finding&) const = default;
};

struct InstallerCheck {
  std::vector<Finding> findings;
  std::vector<std::string> products;  // base names of the products the menu offers, in order
  // The installer's run itself: whether it gets past its start to the products, and for
  // each product (parallel to products) whether it joins the pieces into a sound
  // extractor and starts it. Errors of other members do not stop these.
  bool starts = false;
  std::vector<bool> extracts;

  bool Passed() const;  // no errors: the installer installs every product it holds
};

InstallerCheck CheckInstaller(std::span<const std::uint8_t> file);

}  // namespace tailpack
