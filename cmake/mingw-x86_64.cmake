# Cross build for 64-bit Windows with mingw-w64: only a test vehicle for machines that cannot run
# 32-bit programs, whose Wine then runs 64-bit programs alone. The shipped installer stays the
# 32-bit build (mingw-i686.cmake).
set(_quenlo_mingw_triple x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
# Its own Wine prefix, run by Wine's 64-bit loader (scripts/wine.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR env QUENLO_WINE_ARCH=win64 bash "${_quenlo_root}/scripts/wine.sh"
    run)
