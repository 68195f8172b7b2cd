# The demo patch VelmarraPatch_1.1, made beside the run folder: the patcher with the archive of
# Data/Patch/1.1 appended (the build's game program as its loose file, the manifest's data files
# merged into the pack). It is remade when the patcher, the game program or a file of the patch
# changes; the run folder itself is left as the build made it. Also the builder's tests and fuzz
# target, which need the test and fuzz helpers defined before this file is included.
get_filename_component(VELMARRA_PATCH_DIR ${VELMARRA_RUN_DIR} DIRECTORY)
set(VELMARRA_DEMO_PATCH ${VELMARRA_PATCH_DIR}/VelmarraPatch_1.1)
set(demo_patch_manifest ${CMAKE_SOURCE_DIR}/Data/Patch/1.1/Patch.DTB)
file(GLOB_RECURSE demo_patch_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Patch/1.1/*)
add_custom_command(OUTPUT ${VELMARRA_DEMO_PATCH}
  COMMAND mkpatch ${demo_patch_manifest} ${VELMARRA_DEMO_PATCH} --onto $<TARGET_FILE:Patcher>
    --sources ${VELMARRA_RUN_DIR}
  DEPENDS mkpatch Patcher velmarra ${demo_patch_sources}
  COMMENT "Building the demo patch VelmarraPatch_1.1"
  VERBATIM)
add_custom_target(demopatch ALL DEPENDS ${VELMARRA_DEMO_PATCH})

if(VELMARRA_TESTS)
  # The builder's layout and manifest, the demo patch's data, and the demo patch applied to a
  # scratch copy of the run folder by the real programs.
  velmarra_tests(patchbuild Tests/PatchBuild velmarra_mkpatch)
  add_dependencies(test_patchbuild demopatch datapack velmarra velmarra-devview installkey)
endif()
if(VELMARRA_FUZZ)
  target_link_libraries(velmarra_fuzz PRIVATE velmarra_mkpatch)
endif()
