# A fresh clone configured before scripts/deps.sh laid the web players: a small project using the
# repository's player helpers configures with one warning naming the script and builds; once the
# players are there, the next build lays them beside the program.
# cmake -DREPO=<source folder> -DWORK=<scratch folder> -DGENERATOR=<generator> -P WebPlayersMissing.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES NONE)
include(${REPO}/cmake/WebPlayers.cmake)
add_custom_target(program ALL)
kov_lay_flash_emulator(program)
kov_lay_vrml_player(program)
]=])

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${out}\n${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

run(configure ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -G ${GENERATOR} -DREPO=${REPO})
string(REGEX MATCHALL "scripts/deps.sh" told "${output}")
list(LENGTH told times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "scripts/deps.sh named ${times} times:\n${output}")
endif()
run(build ${CMAKE_COMMAND} --build ${WORK}/build)

file(WRITE ${WORK}/src/node_modules/@ruffle-rs/ruffle/ruffle.js "")
file(WRITE ${WORK}/src/node_modules/x_ite/dist/x_ite.min.js "")
run("build with the players" ${CMAKE_COMMAND} --build ${WORK}/build)
foreach(laid ruffle/ruffle.js x_ite/x_ite.min.js)
  if(NOT EXISTS ${WORK}/build/${laid})
    message(FATAL_ERROR "${laid} was not laid beside the program:\n${output}")
  endif()
endforeach()
