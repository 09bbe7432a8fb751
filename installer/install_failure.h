#pragma once
// What the installer says when the install could not be completed.

#include <string>

#include "platform/types.h"

namespace installer {

using platform::Text;

// "安装失败：无法写入 " and the path, which extraction made in the system's ANSI code page.
std::wstring InstallFailureMessage(const Text& path);

}  // namespace installer
