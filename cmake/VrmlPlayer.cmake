# The X3D browser that draws VRML worlds (the npm package x_ite, laid in node_modules by
# scripts/deps.sh). What it loads at run time goes beside a program as the folder "x_ite",
# with its licences; the internal URL protocol serves it from there.
set(KOV_VRML_PLAYER_DIST ${CMAKE_SOURCE_DIR}/node_modules/x_ite/dist)
file(GLOB_RECURSE KOV_VRML_PLAYER_FILES CONFIGURE_DEPENDS RELATIVE ${KOV_VRML_PLAYER_DIST}
  ${KOV_VRML_PLAYER_DIST}/x_ite.min.js ${KOV_VRML_PLAYER_DIST}/x_ite.css ${KOV_VRML_PLAYER_DIST}/LICENSE.md
  ${KOV_VRML_PLAYER_DIST}/assets/components/*.min.js ${KOV_VRML_PLAYER_DIST}/assets/fonts/*
  ${KOV_VRML_PLAYER_DIST}/assets/images/*.svg ${KOV_VRML_PLAYER_DIST}/assets/hatching/*.png
  ${KOV_VRML_PLAYER_DIST}/assets/linetype/*.png ${KOV_VRML_PLAYER_DIST}/assets/lib/*.js
  ${KOV_VRML_PLAYER_DIST}/assets/lib/*.wasm ${KOV_VRML_PLAYER_DIST}/assets/lib/*.png)

# kov_lay_vrml_player(<target>...): the browser beside the programs of the current folder, laid
# before they are built. Once per folder: the programs of one folder share it.
function(kov_lay_vrml_player)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/x_ite)
  set(outputs)
  foreach(file IN LISTS KOV_VRML_PLAYER_FILES)
    add_custom_command(OUTPUT ${dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KOV_VRML_PLAYER_DIST}/${file} ${dir}/${file}
      DEPENDS ${KOV_VRML_PLAYER_DIST}/${file} VERBATIM)
    list(APPEND outputs ${dir}/${file})
  endforeach()
  string(MAKE_C_IDENTIFIER "vrml_player_${CMAKE_CURRENT_SOURCE_DIR}" laid)
  add_custom_target(${laid} DEPENDS ${outputs})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} ${laid})
  endforeach()
endfunction()
