# The two web players the reader ships, laid into node_modules by scripts/deps.sh. A fresh clone
# configured before that script ran builds without them, and says so once.
include(${CMAKE_CURRENT_LIST_DIR}/VrmlPlayer.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/FlashEmulator.cmake)

set(kov_missing_players)
if(NOT EXISTS ${KOV_VRML_PLAYER_DIST}/x_ite.min.js)
  list(APPEND kov_missing_players "the VRML browser (VRML worlds will not open)")
endif()
if(NOT KOV_FLASH_EMULATOR_FILES)
  list(APPEND kov_missing_players "the Flash emulator (Flash movies will not play)")
endif()
if(kov_missing_players)
  list(JOIN kov_missing_players " and " kov_missing_text)
  message(WARNING "The web players are not in node_modules: building without ${kov_missing_text}. "
                  "Run scripts/deps.sh to install them; the next build takes them in.")
endif()
