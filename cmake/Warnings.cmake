# One place for the warning flags of every target.
function(quarrow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QUARROW_WERROR)
    # The dev preset: stricter, and every warning an error.
    target_compile_options(${target} PRIVATE -Werror -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>)
  endif()
endfunction()
