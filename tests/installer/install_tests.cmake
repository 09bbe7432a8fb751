# Tests of the embedded pack, the shell services and the install sequence (Windows, under Wine).
get_property(_image GLOBAL PROPERTY QUENLO_PACK_IMAGE)
if(TARGET quenlo_embedded_pack)
  quenlo_test(embedded_pack_tests embedded_pack_test.cpp LIBS quenlo_embedded_pack pack)
  target_compile_definitions(embedded_pack_tests PRIVATE QUENLO_PACK_IMAGE="${_image}")
endif()
quenlo_test(shell_tests shell_test.cpp LIBS platform)
quenlo_test(install_folder_tests install_folder_test.cpp LIBS installer_core)

# The whole install under Wine on the session's display; it empties D:\Quenlo and takes drive D:
# away for a while, so it runs alone.
get_property(_payload GLOBAL PROPERTY QUENLO_PAYLOAD)
if(TARGET quenlo_installer AND _payload)
  add_test(NAME install_e2e
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_e2e_test.sh
                   $<TARGET_FILE:quenlo_installer> ${_payload} ${CMAKE_BINARY_DIR}/artifacts/install)
  set_tests_properties(install_e2e PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
endif()
