# Image libraries of the Windows target, built once from Debian's sources by third_party.sh
# beside this file into build/third_party (build/third_party-x86_64 for the 64-bit test build).
# Link quenlo::png, quenlo::gif, quenlo::zlib.
# The toolchain's root is the mingw tree of its target, /usr/<triple>.
get_filename_component(_quenlo_triple ${CMAKE_FIND_ROOT_PATH} NAME)
if(_quenlo_triple STREQUAL "x86_64-w64-mingw32")
  set(QUENLO_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/build/third_party-x86_64)
else()
  set(QUENLO_THIRD_PARTY_DIR ${PROJECT_SOURCE_DIR}/build/third_party)
endif()

execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/third_party.sh ${_quenlo_triple}
                RESULT_VARIABLE _quenlo_third_party_result)
if(NOT _quenlo_third_party_result EQUAL 0)
  message(FATAL_ERROR "cmake/third_party.sh failed (${_quenlo_third_party_result})")
endif()

# The mingw zlib; its header is on the compiler's own search path.
add_library(quenlo::zlib STATIC IMPORTED)
set_target_properties(quenlo::zlib PROPERTIES
  IMPORTED_LOCATION ${CMAKE_FIND_ROOT_PATH}/lib/libz.a)

add_library(quenlo::png STATIC IMPORTED)
set_target_properties(quenlo::png PROPERTIES
  IMPORTED_LOCATION ${QUENLO_THIRD_PARTY_DIR}/lib/libpng16.a
  INTERFACE_INCLUDE_DIRECTORIES ${QUENLO_THIRD_PARTY_DIR}/include
  INTERFACE_LINK_LIBRARIES quenlo::zlib)

add_library(quenlo::gif STATIC IMPORTED)
set_target_properties(quenlo::gif PROPERTIES
  IMPORTED_LOCATION ${QUENLO_THIRD_PARTY_DIR}/lib/libgif.a
  INTERFACE_INCLUDE_DIRECTORIES ${QUENLO_THIRD_PARTY_DIR}/include)
