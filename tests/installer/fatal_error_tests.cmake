# Programs that meet the fatal error, and the test that reads their message box.

# Reading and answering the message boxes of other processes.
add_library(message_box_support STATIC message_box.cpp)
target_link_libraries(message_box_support PUBLIC user32 PRIVATE quenlo_warnings)
# The same for the shell tests.
add_executable(answer_message_box answer_message_box.cpp)
target_link_libraries(answer_message_box PRIVATE message_box_support quenlo_warnings)

add_executable(out_of_memory_probe out_of_memory_probe.cpp)
target_link_libraries(out_of_memory_probe PRIVATE platform_allocation quenlo_warnings)

if(TARGET quenlo_embedded_pack)
  quenlo_installer_executable(quenlo_installer_without_strip quenlo_embedded_pack
                              refuse_strip_window.cpp)
  set_target_properties(quenlo_installer_without_strip PROPERTIES
                        OUTPUT_NAME QuenloInstallerWithoutStrip)

  # The programs are started from the test's own folder.
  quenlo_test(fatal_error_tests fatal_error_test.cpp LIBS message_box_support)
  add_dependencies(fatal_error_tests out_of_memory_probe quenlo_installer_without_strip)

  # A 64-bit process (the windows64 test build) gets the 2-3 GB the probe asks for: that case
  # holds only in a 32-bit process, so there it is a test of its own, which the windows64 test
  # preset leaves out by its label.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set_property(TEST fatal_error_tests APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-OutOfMemory.*")
    add_test(NAME fatal_error_tests_out_of_memory
             COMMAND fatal_error_tests --gtest_filter=OutOfMemory.*)
    set_tests_properties(fatal_error_tests_out_of_memory PROPERTIES
                         LABELS 32bit_process_only ENVIRONMENT "QUENLO_TEST_ROOT=D:\\tests")
  endif()
endif()
