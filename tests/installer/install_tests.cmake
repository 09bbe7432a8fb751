# Tests of the embedded pack, the shell services and the install sequence (Windows, under Wine).
get_property(_image GLOBAL PROPERTY QUENLO_PACK_IMAGE)
if(TARGET quenlo_embedded_pack)
  quenlo_test(embedded_pack_tests embedded_pack_test.cpp LIBS quenlo_embedded_pack pack)
  target_compile_definitions(embedded_pack_tests PRIVATE QUENLO_PACK_IMAGE="${_image}")
endif()
quenlo_test(shell_tests shell_test.cpp LIBS platform)
quenlo_test(install_folder_tests install_folder_test.cpp LIBS installer_core)
quenlo_test(install_failure_tests install_failure_test.cpp LIBS installer_core pack)
# Again on a Western system: Wine gives code page 1252 for the C.UTF-8 locale.
add_test(NAME install_failure_tests_1252
         COMMAND bash -c "source \"$0\" && wine_ready && LC_ALL=C.UTF-8 QUENLO_TEST_CODE_PAGE=1252 wine \"$1\""
                 ${PROJECT_SOURCE_DIR}/scripts/wine.sh $<TARGET_FILE:install_failure_tests>)

# The installer with a payload of many small entries: reading it takes long enough to press the
# close button while it reads. The files, a gigabyte of disk blocks, go once they are packed.
set(_many ${CMAKE_CURRENT_BINARY_DIR}/many_entries)
get_property(_make_pack GLOBAL PROPERTY QUENLO_MAKE_PACK)
get_property(_make_pack_depends GLOBAL PROPERTY QUENLO_MAKE_PACK_DEPENDS)
add_custom_command(OUTPUT ${_many}.pack
  COMMAND bash -c "rm -rf \"$0\" && mkdir -p \"$0\" && for i in $(seq -w 1 $1); do printf x >\"$0/entry$i\"; done"
          ${_many} 250000
  COMMAND ${_make_pack} ${_many} ${_many}.pack
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_many}
  DEPENDS ${_make_pack_depends}
  COMMENT "Packing a payload of many entries"
  VERBATIM)
add_custom_target(many_entries_image DEPENDS ${_many}.pack)
quenlo_embedded_pack(many_entries_pack ${_many}.pack many_entries_image)
quenlo_installer_executable(quenlo_installer_many_entries many_entries_pack)

# The whole install under Wine on the session's display; it empties D:\Quenlo and takes drive D:
# away for a while, so it runs alone.
get_property(_payload GLOBAL PROPERTY QUENLO_PAYLOAD)
if(TARGET quenlo_installer AND _payload)
  add_test(NAME install_e2e
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_e2e_test.sh
                   $<TARGET_FILE:quenlo_installer> ${_payload} ${CMAKE_BINARY_DIR}/artifacts/install
                   $<TARGET_FILE:quenlo_installer_many_entries>
                   $<TARGET_FILE:answer_message_box> ${PROJECT_SOURCE_DIR}/installer/assets
                   $<TARGET_FILE:layout_geometry>)
  set_tests_properties(install_e2e PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()

# The installer with the longest paths the packer accepts, installed twice over. Packing the
# payload at build time makes the packer's acceptance of those lengths part of the test; the
# folder stays, since the test compares the installed files with it.
set(_long_paths ${CMAKE_CURRENT_BINARY_DIR}/long_paths)
add_custom_command(OUTPUT ${_long_paths}.pack
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/long_paths_payload.sh ${_long_paths}
  COMMAND ${_make_pack} ${_long_paths} ${_long_paths}.pack
  DEPENDS ${_make_pack_depends} ${CMAKE_CURRENT_SOURCE_DIR}/long_paths_payload.sh
  COMMENT "Packing a payload of the longest paths"
  VERBATIM)
add_custom_target(long_paths_image DEPENDS ${_long_paths}.pack)
quenlo_embedded_pack(long_paths_pack ${_long_paths}.pack long_paths_image)
quenlo_installer_executable(quenlo_installer_long_paths long_paths_pack)
add_test(NAME install_long_paths
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/long_paths_test.sh
                 $<TARGET_FILE:quenlo_installer_long_paths> ${_long_paths}
                 ${CMAKE_BINARY_DIR}/artifacts/long_paths $<TARGET_FILE:answer_message_box>
                 $<TARGET_FILE:layout_geometry>)
set_tests_properties(install_long_paths PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
