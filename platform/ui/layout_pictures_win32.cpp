// The layouts' pictures: RCDATA resources of the executable, a GIF decoded as an animation and
// anything else as a PNG.

#include <windows.h>

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/layout_pictures.h"

namespace platform {

namespace {

// Decoded pictures by resource id; LoadPicture checks both maps before adding, so an id sits in at
// most one of them.
struct LayoutPictures {
  std::map<PictureId, Picture> stills;
  std::map<PictureId, std::shared_ptr<GifAnimation>> animations;
};

// Built on first use and kept for the rest of the run.
LayoutPictures& Pictures() {
  static LayoutPictures pictures;
  return pictures;
}

// Points bytes at the resource data in this executable's module; false when the resource is
// missing or cannot be locked.
bool ReadResource(PictureId id, ByteView& bytes) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  bytes = {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
  return true;
}

bool LoadPicture(PictureId id) {
  auto& pictures = Pictures();
  // Id 0 means no picture; an id already decoded is not read again, so a picture named by several
  // controls or layouts is decoded once.
  if (id == 0 || pictures.stills.count(id) || pictures.animations.count(id)) return true;
  ByteView bytes;
  if (!ReadResource(id, bytes)) return false;
  // The first four bytes choose the decoder; anything without the GIF signature must decode as a
  // PNG or loading fails.
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "GIF8")) {
    auto animation = GifAnimation::Decode(bytes);
    if (!animation) return false;
    pictures.animations.emplace(id, std::move(animation));
    return true;
  }
  Picture picture;
  if (!DecodePng(bytes, picture)) return false;
  pictures.stills.emplace(id, std::move(picture));
  return true;
}

std::vector<PictureId> PicturesOf(const WindowLayout& layout) {
  // The list may hold 0 and repeats; LoadPicture passes over both.
  std::vector<PictureId> ids{layout.properties.backPicture};
  for (const ControlLayout& control : layout.controls) {
    std::visit(
        [&ids](const auto& settings) {
          using Settings = std::decay_t<decltype(settings)>;
          if constexpr (std::is_same_v<Settings, PictureBox>) {
            ids.push_back(settings.picture);
          } else if constexpr (std::is_same_v<Settings, PictureButton>) {
            ids.insert(ids.end(),
                       {settings.normal, settings.hover, settings.pressed, settings.disabled});
          } else if constexpr (std::is_same_v<Settings, ButtonEx>) {
            ids.insert(ids.end(),
                       {settings.normal, settings.hover, settings.pressed, settings.wide});
          } else if constexpr (std::is_same_v<Settings, WindowEx>) {
            ids.push_back(settings.background);
          }
        },
        control.settings);
  }
  return ids;
}

}  // namespace

// Stops at the first failure; pictures decoded before it stay in the maps.
bool LoadLayoutPictures(std::span<const WindowLayout* const> layouts) {
  for (const WindowLayout* layout : layouts) {
    for (PictureId id : PicturesOf(*layout)) {
      if (!LoadPicture(id)) return false;
    }
  }
  return true;
}

const Picture* LayoutPicture(PictureId id) {
  if (id == 0) return nullptr;
  auto& stills = Pictures().stills;
  auto found = stills.find(id);
  // A pointer into the map stays valid because entries are only ever added and std::map does not
  // move its elements.
  return found == stills.end() ? nullptr : &found->second;
}

std::shared_ptr<GifAnimation> LayoutAnimation(PictureId id) {
  auto& animations = Pictures().animations;
  auto found = animations.find(id);
  // The caller shares the animation; a still's id gives null here as well as 0.
  return found == animations.end() ? nullptr : found->second;
}

}  // namespace platform
