#include "installer/embedded_pack.h"

#include <cstdint>

// The image goes into the read-only data section as it is; the build names the file in
// QUENLO_PACK_IMAGE_FILE. The assembler names are given outright, free of any prefix the
// target adds to C names.
extern "C" const std::uint8_t quenlo_pack_begin[] asm("quenlo_pack_begin");
extern "C" const std::uint8_t quenlo_pack_end[] asm("quenlo_pack_end");

asm(".section .rdata,\"dr\"\n"
    ".balign 16\n"
    "quenlo_pack_begin:\n"
    ".incbin \"" QUENLO_PACK_IMAGE_FILE
    "\"\n"
    "quenlo_pack_end:\n"
    ".text\n");

namespace installer {

platform::ByteView EmbeddedPack() {
  return {quenlo_pack_begin, static_cast<std::size_t>(quenlo_pack_end - quenlo_pack_begin)};
}

}  // namespace installer
