# The Flash emulator (its JavaScript and WebAssembly files, laid into node_modules by
# scripts/deps.sh from the lock file) goes into a "ruffle" folder beside the programs that show
# Flash movies: the internal URL protocol serves it from there.
set(KOV_FLASH_EMULATOR_SOURCE ${CMAKE_SOURCE_DIR}/node_modules/@ruffle-rs/ruffle)
file(GLOB KOV_FLASH_EMULATOR_FILES CONFIGURE_DEPENDS
  ${KOV_FLASH_EMULATOR_SOURCE}/*.js ${KOV_FLASH_EMULATOR_SOURCE}/*.wasm ${KOV_FLASH_EMULATOR_SOURCE}/LICENSE_*)

# kov_lay_flash_emulator(<target>): the emulator beside the target's file, before it is built;
# one copy for each folder. Nothing while the emulator is missing.
function(kov_lay_flash_emulator target)
  if(NOT KOV_FLASH_EMULATOR_FILES)
    return()
  endif()
  get_target_property(folder ${target} BINARY_DIR)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${folder})
  string(MAKE_C_IDENTIFIER "flash_emulator_${relative}" copy)
  set(stamp ${folder}/ruffle/.laid)
  if(NOT TARGET ${copy})
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/ruffle
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KOV_FLASH_EMULATOR_FILES} ${folder}/ruffle/
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${KOV_FLASH_EMULATOR_FILES} VERBATIM)
    add_custom_target(${copy} DEPENDS ${stamp})
  endif()
  add_dependencies(${target} ${copy})
endfunction()
