# brinemark_library(name STATIC|OBJECT GLOBS patterns...): a library of every source that
# the patterns find, so that a new file joins its folder's library without an edit here.
function(brinemark_library name type)
  cmake_parse_arguments(LIB "" "" "GLOBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${LIB_GLOBS})
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} ${type} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
