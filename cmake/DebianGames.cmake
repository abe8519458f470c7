# Run by CPack on the staged files before the .debs are made: Debian keeps a game's programs in
# /usr/games (policy 11.11), where `cmake --install` puts them in bin/. They find their data in
# ../share/quarrow from either.
file(GLOB staged_bins "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/game/usr/bin")
foreach(bin_dir ${staged_bins})
  get_filename_component(usr "${bin_dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  foreach(prog quarrow quarrow-bot)
    file(RENAME "${bin_dir}/${prog}" "${usr}/games/${prog}")
  endforeach()
  file(REMOVE "${bin_dir}")
endforeach()
if(NOT staged_bins)
  file(GLOB_RECURSE seen LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  message(FATAL_ERROR "no staged game programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}: ${seen}")
endif()
