# Debian's hardening flags (stack protector, fortified functions, read-only relocations bound
# at start-up) from dpkg-buildflags, for the optimised builds a package is made from. Debug and
# sanitizer builds keep their own: fortification needs optimisation, and the sanitizers
# replace what it checks.
option(SORIMBEL_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(SORIMBEL_HARDENING AND DPKG_BUILDFLAGS AND NOT SORIMBEL_SANITIZE AND NOT SORIMBEL_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  foreach(kind CPPFLAGS CXXFLAGS CFLAGS LDFLAGS)
    # The build type chooses optimisation and debug information; the file path map would
    # rewrite the debug information's paths relative to wherever cmake was started.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    elseif(kind STREQUAL "CPPFLAGS")
      add_compile_options(${flags})
    else()
      set(language C)
      if(kind STREQUAL "CXXFLAGS")
        set(language CXX)
      endif()
      foreach(flag IN LISTS flags)
        add_compile_options("$<$<COMPILE_LANGUAGE:${language}>:${flag}>")
      endforeach()
    endif()
  endforeach()
endif()
