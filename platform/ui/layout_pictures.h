#pragma once
// Inside the window layer: the pictures that the layouts name, read from the executable's
// resources once at start and kept for the run.

#include <memory>
#include <span>

#include "platform/ui/picture.h"
#include "platform/ui/window.h"

namespace platform {

// Reads and decodes every picture of the layouts; false at the first one that cannot be.
bool LoadLayoutPictures(std::span<const WindowLayout* const> layouts);

// A still picture; null for 0 or a picture that is not a PNG.
const Picture* LayoutPicture(PictureId id);

// An animated picture; null for 0 or a picture that is not a GIF. Composing frames keeps state,
// so one picture box at a time plays it (the window that shows it stops its player before it
// goes, and a layout is loaded once at a time).
std::shared_ptr<GifAnimation> LayoutAnimation(PictureId id);

}  // namespace platform
