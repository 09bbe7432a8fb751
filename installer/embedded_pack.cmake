# quenlo_embedded_pack(<target> <image> <image target>): a library that puts the pack image file
# into the read-only data, with EmbeddedPack() to view it; <image target> makes the file.
function(quenlo_embedded_pack name image image_target)
  set(source ${PROJECT_SOURCE_DIR}/installer/embedded_pack.cpp)
  add_library(${name} STATIC ${source})
  target_compile_definitions(${name} PRIVATE QUENLO_PACK_IMAGE_FILE="${image}")
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${image})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC platform PRIVATE quenlo_warnings)
  add_dependencies(${name} ${image_target})
endfunction()

# The build's payload.
get_property(_quenlo_pack_image GLOBAL PROPERTY QUENLO_PACK_IMAGE)
if(_quenlo_pack_image)
  quenlo_embedded_pack(quenlo_embedded_pack ${_quenlo_pack_image} quenlo_pack_image)
endif()
