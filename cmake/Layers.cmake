# One static library per layer. Each layer sees only its own folders and those of the layers it links:
# its include root under the build tree holds links to its own folders and nothing else, so an include
# against the layers finds no file and fails to build.
#
# quarrow_layer(<target> DIRS <folder>... [EXCLUDE <folder>...] [LINKS <target>...] [LIBS <item>...])
#   DIRS     source folders of the layer, relative to the source root (core/rules is a folder too)
#   EXCLUDE  folders under DIRS that belong to another layer
#   LINKS    lower game layers; linked whole, since component types register their tables from
#            their own files
#   LIBS     anything else the layer links, as it is
function(quarrow_layer target)
  cmake_parse_arguments(L "" "" "DIRS;EXCLUDE;LINKS;LIBS" ${ARGN})
  set(sources)
  foreach(dir ${L_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir ${L_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  quarrow_layer_root(${target} ${L_DIRS})
  foreach(dep ${L_LINKS})
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
  endforeach()
  if(L_LIBS)
    target_link_libraries(${target} PUBLIC ${L_LIBS})
  endif()
  quarrow_warnings(${target})
endfunction()

# The include root of a layer made of folders that another file lists (server/, art/).
function(quarrow_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
