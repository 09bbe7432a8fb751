# Tests of the embedded pack, the shell services and the install sequence (Windows, under Wine).
get_property(_image GLOBAL PROPERTY QUENLO_PACK_IMAGE)
if(TARGET quenlo_embedded_pack)
  quenlo_test(embedded_pack_tests embedded_pack_test.cpp LIBS quenlo_embedded_pack pack)
  target_compile_definitions(embedded_pack_tests PRIVATE QUENLO_PACK_IMAGE="${_image}")
endif()
quenlo_test(shell_tests shell_test.cpp LIBS platform)
quenlo_test(install_folder_tests install_folder_test.cpp LIBS installer_core)
