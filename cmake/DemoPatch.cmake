# The demo patch VelmarraPatch_1.2, made beside the run folder: the patcher with the archive of
# Data/Patch/1.2 appended (the game program the patch brings as its loose file, the manifest's
# data files merged into the pack). The run folder's game records version 1.1 in the install key
# at every start; the patch's game program is the same program built recording 1.2, in a folder
# of its own beside the run folder, so a started installation is still raised by the patch. The
# patch is remade when the patcher, that program or a file of the patch changes; the run folder
# itself is left as the build made it. Also the builder's tests and fuzz target, which need the
# test and fuzz helpers defined before this file is included.
get_filename_component(VELMARRA_PATCH_DIR ${VELMARRA_RUN_DIR} DIRECTORY)
set(VELMARRA_DEMO_PATCH ${VELMARRA_PATCH_DIR}/VelmarraPatch_1.2)
set(demo_patch_program_dir ${VELMARRA_PATCH_DIR}/patched-program)
add_executable(velmarra_patched Src/Main.cpp)
target_link_libraries(velmarra_patched PRIVATE velmarra_program)
target_compile_definitions(velmarra_patched PRIVATE VELMARRA_PATCHED_PROGRAM)
set_target_properties(velmarra_patched PROPERTIES OUTPUT_NAME velmarra RUNTIME_OUTPUT_DIRECTORY
  ${demo_patch_program_dir})

set(demo_patch_manifest ${CMAKE_SOURCE_DIR}/Data/Patch/1.2/Patch.DTB)
file(GLOB_RECURSE demo_patch_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Patch/1.2/*)
add_custom_command(OUTPUT ${VELMARRA_DEMO_PATCH}
  COMMAND mkpatch ${demo_patch_manifest} ${VELMARRA_DEMO_PATCH} --onto $<TARGET_FILE:Patcher>
    --sources ${demo_patch_program_dir}
  DEPENDS mkpatch Patcher velmarra_patched ${demo_patch_sources}
  COMMENT "Building the demo patch VelmarraPatch_1.2"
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
