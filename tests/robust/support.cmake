# robust_support: the robustness tests' fixtures and window driver, shared with bench/soak.
# Included from both places; the first inclusion defines it.
if(TARGET robust_support)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)
include(${CMAKE_CURRENT_LIST_DIR}/../jpeg_kit/jpeg_kit.cmake)
add_library(robust_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/robust_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/soak.cpp
)
target_include_directories(robust_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(robust_support PUBLIC ui Qt6::Test jpeg_kit)
