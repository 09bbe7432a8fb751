# The settings both mingw-w64 cross builds share; the toolchain file sets _quenlo_mingw_triple
# first. The posix thread model compilers have std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${_quenlo_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_quenlo_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_quenlo_mingw_triple}-windres)

# Target headers and libraries come from the mingw tree only; programs are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${_quenlo_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs import only system DLLs, so they run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

get_filename_component(_quenlo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
