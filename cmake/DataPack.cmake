# The run folder: DATA.PACK packed from Data/DATA and the generated data, plus the writable
# folders the game expects beside it. The pack is rebuilt when any source or generated file changes.
file(GLOB_RECURSE VELMARRA_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/DATA/*)
get_property(VELMARRA_GENERATED GLOBAL PROPERTY VELMARRA_GENERATED_DATA)
get_property(VELMARRA_GENERATED_TARGETS GLOBAL PROPERTY VELMARRA_GENERATED_TARGETS)
get_property(VELMARRA_GENERATED_LAST_TARGETS GLOBAL PROPERTY VELMARRA_GENERATED_LAST_TARGETS)
# Steps that read the whole generated folder wait for every other generator.
foreach(last IN LISTS VELMARRA_GENERATED_LAST_TARGETS)
  if(VELMARRA_GENERATED_TARGETS)
    add_dependencies(${last} ${VELMARRA_GENERATED_TARGETS})
  endif()
endforeach()
list(APPEND VELMARRA_GENERATED_TARGETS ${VELMARRA_GENERATED_LAST_TARGETS})

add_custom_command(
  OUTPUT ${VELMARRA_RUN_DIR}/DATA.PACK
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMARRA_RUN_DIR}/OUTPUT ${VELMARRA_RUN_DIR}/SAVED_GAMES ${VELMARRA_GEN_DIR}/DATA
  COMMAND mkpack ${VELMARRA_RUN_DIR}/DATA.PACK ${CMAKE_SOURCE_DIR}/Data/DATA ${VELMARRA_GEN_DIR}/DATA
  DEPENDS mkpack ${VELMARRA_DATA_SOURCES} ${VELMARRA_GENERATED}
  COMMENT "Packing DATA.PACK"
  VERBATIM)
add_custom_target(datapack ALL DEPENDS ${VELMARRA_RUN_DIR}/DATA.PACK)
if(VELMARRA_GENERATED_TARGETS)
  add_dependencies(datapack ${VELMARRA_GENERATED_TARGETS})
endif()

# A second run folder for a second player on the same machine: its own writable folders and
# settings, sharing the programs, DATA.PACK and the derived data of the first through links.
set(VELMARRA_RUN2_DIR ${CMAKE_BINARY_DIR}/run2)
add_custom_command(
  OUTPUT ${VELMARRA_RUN2_DIR}/DATA.PACK
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMARRA_RUN2_DIR}/OUTPUT ${VELMARRA_RUN2_DIR}/SAVED_GAMES
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELMARRA_RUN_DIR}/DATA.PACK ${VELMARRA_RUN2_DIR}/DATA.PACK
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELMARRA_RUN_DIR}/DATA ${VELMARRA_RUN2_DIR}/DATA
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELMARRA_RUN_DIR}/velmarra ${VELMARRA_RUN2_DIR}/velmarra
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELMARRA_RUN_DIR}/velmarra-devview ${VELMARRA_RUN2_DIR}/velmarra-devview
  DEPENDS ${VELMARRA_RUN_DIR}/DATA.PACK
  COMMENT "Making the second player's run folder"
  VERBATIM)
add_custom_target(secondrun ALL DEPENDS ${VELMARRA_RUN2_DIR}/DATA.PACK)
