// The error log the installer writes in test mode, exactly: the product number
// and the report's two lines, each line ended by CR LF.
#pragma once

#include <string>
#include <string_view>

inline std::string ErrorLogText(int choice, std::string_view line1, std::string_view line2) {
  return "Error installing pkg: choice:" + std::to_string(choice) + "\r\n   " + std::string(line1) +
         "\r\n   " + std::string(line2) + "\r\n";
}
