# The installer as a person uses it: the real program under Wine on the session's display,
# driven with xdotool and checked on screenshots, which stay in artifacts/gui of the build.
if(TARGET quenlo_installer)
  # What the strip looks like with a given version text, drawn by the skin kit.
  add_executable(label_picture label_picture.cpp)
  target_link_libraries(label_picture PRIVATE platform_ui platform quenlo_warnings)

  add_test(NAME installer_gui
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/gui_test.sh $<TARGET_FILE:quenlo_installer>
                   ${PROJECT_SOURCE_DIR}/installer/assets ${CMAKE_BINARY_DIR}/artifacts/gui
                   $<TARGET_FILE:label_picture> $<TARGET_FILE:layout_geometry>)
  # It moves the pointer and takes screenshots of the whole display.
  set_tests_properties(installer_gui PROPERTIES RUN_SERIAL TRUE TIMEOUT 180)
endif()
