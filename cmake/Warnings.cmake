# One place for the warning flags of every target.
function(quarrow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QUARROW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
