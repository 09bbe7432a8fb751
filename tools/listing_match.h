#pragma once
// A pack against the listing of the folder it was packed from.

#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "tools/payload_listing.h"

namespace tools {

// A relative host path (UTF-8, slashes) as the UTF-16 units of its entry name, without the zero
// unit; empty when it does not convert.
std::u16string NameUnits(const std::string& relative);

struct Mismatch {
  std::string path;  // relative to the folder
  std::string message;
};

// Each listed file must be in the pack once, with the size it was listed with, and nothing else
// may be: a file emptied, removed, cut or grown while it was read, or one that appeared, is
// named. The listing's units must be filled in (NameUnits).
std::vector<Mismatch> CompareWithListing(pack::ResourcePack& pack, const Listing& listing);

}  // namespace tools
