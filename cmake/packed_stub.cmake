# A stub that tailpack packs goes into every installer or archive made from it, so the
# program beside tailpack is stripped; the linked program, symbols and all, stays in
# unstripped/ for gdb and for reading sanitizer reports.
function(strip_packed_stub target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/unstripped
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/unstripped/
    COMMAND ${CMAKE_STRIP} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
