#pragma once
// The pack image the installer carries: the product's files, in the program's read-only data.

#include "platform/types.h"

namespace installer {

// A view of the image where the loader mapped it; nothing is copied.
platform::ByteView EmbeddedPack();

}  // namespace installer
