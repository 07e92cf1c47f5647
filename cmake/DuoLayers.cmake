# The layers of the game, bottom to top. Each is one static library with its own include
# root: a folder in the build tree that holds nothing but a link named after the layer, so
# "app/audio.h" can be included only by a target that links the app layer. A layer links the
# one below it, never one above, so an upward include does not compile and an upward call
# does not link.
set(DUO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# duo_layer(NAME SOURCE_DIR [BELOW target...] [TARGET name]): the library duo_<NAME> (or the
# TARGET name) from the .cpp files of SOURCE_DIR, included as "<NAME>/file.h", linked to the
# targets BELOW.
function(duo_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 _layer "" "TARGET" "BELOW")
  set(_target duo_${name})
  if(_layer_TARGET)
    set(_target ${_layer_TARGET})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(_root ${DUO_LAYER_ROOTS}/${name})
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK ${dir} ${_root}/${name} SYMBOLIC)
  add_library(${_target} STATIC ${_sources})
  target_include_directories(${_target} PUBLIC ${_root})
  target_link_libraries(${_target} PUBLIC ${_layer_BELOW} PRIVATE duo_warnings)
endfunction()
