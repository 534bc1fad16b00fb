# jpeg_kit: JPEG files made by code and damaged on purpose, for the tests, the fuzz seeds and
# the benchmarks. Included from each of them; the first inclusion defines it.
if(TARGET jpeg_kit)
  return()
endif()
add_library(jpeg_kit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_encode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_surgery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_fixtures.cpp
)
target_include_directories(jpeg_kit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(jpeg_kit PRIVATE JPEG::JPEG)
