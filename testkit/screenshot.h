// Saves what the (virtual) screen shows as a PNG, for test artifacts and the
// demo's pictures. With a window, only that window's rectangle is kept.
#pragma once
#include <windows.h>
#include <string>

namespace testkit {

bool SaveScreenshot(const std::string& path, HWND window = nullptr);

// The folder for test artifacts (created on demand): "artifacts" beside the
// test programs.
std::string ArtifactPath(const std::string& name);

} // namespace testkit
