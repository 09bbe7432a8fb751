# Cross build for 32-bit Windows with mingw-w64: the shipped installer. Test programs run under
# Wine.
set(_quenlo_mingw_triple i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR bash "${_quenlo_root}/scripts/wine.sh" run)
