# quenlo_embedded_pack: the build's pack image in the read-only data, with EmbeddedPack() to view
# it. Included from the installer's folder.
get_property(_quenlo_pack_image GLOBAL PROPERTY QUENLO_PACK_IMAGE)
if(_quenlo_pack_image)
  add_library(quenlo_embedded_pack STATIC ${CMAKE_CURRENT_LIST_DIR}/embedded_pack.cpp)
  target_compile_definitions(quenlo_embedded_pack
                             PRIVATE QUENLO_PACK_IMAGE_FILE="${_quenlo_pack_image}")
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/embedded_pack.cpp
                              PROPERTIES OBJECT_DEPENDS ${_quenlo_pack_image})
  target_include_directories(quenlo_embedded_pack PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quenlo_embedded_pack PUBLIC platform PRIVATE quenlo_warnings)
  add_dependencies(quenlo_embedded_pack quenlo_pack_image)
endif()
