# The run folder: DATA.PACK packed from Data/DATA and the generated data, plus the writable
# folders the game expects beside it. The pack is rebuilt when any source or generated file changes.
file(GLOB_RECURSE VELMARRA_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/DATA/*)
get_property(VELMARRA_GENERATED GLOBAL PROPERTY VELMARRA_GENERATED_DATA)

add_custom_command(
  OUTPUT ${VELMARRA_RUN_DIR}/DATA.PACK
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMARRA_RUN_DIR}/OUTPUT ${VELMARRA_RUN_DIR}/SAVED_GAMES ${VELMARRA_GEN_DIR}/DATA
  COMMAND mkpack ${VELMARRA_RUN_DIR}/DATA.PACK ${CMAKE_SOURCE_DIR}/Data/DATA ${VELMARRA_GEN_DIR}/DATA
  DEPENDS mkpack ${VELMARRA_DATA_SOURCES} ${VELMARRA_GENERATED}
  COMMENT "Packing DATA.PACK"
  VERBATIM)
add_custom_target(datapack ALL DEPENDS ${VELMARRA_RUN_DIR}/DATA.PACK)
