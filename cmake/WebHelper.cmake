# kov_lay_web_helper(<target>...): the web helper ("LibroWeb", which runs the web views' engine)
# beside the programs of the current folder, as it lies beside the reader. A link to the one the
# build makes, once per folder.
function(kov_lay_web_helper)
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/reader/LibroWeb ${CMAKE_CURRENT_BINARY_DIR}/LibroWeb SYMBOLIC)
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} LibroWeb)
  endforeach()
endfunction()
