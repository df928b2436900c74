# Debian's libalglib-dev ships headers under libalglib/ and a plain libalglib,
# but no usable CMake target, so this module provides Alglib::Alglib.
find_path(Alglib_INCLUDE_DIR NAMES libalglib/specialfunctions.h)
find_library(Alglib_LIBRARY NAMES alglib)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Alglib REQUIRED_VARS Alglib_LIBRARY Alglib_INCLUDE_DIR)

if(Alglib_FOUND AND NOT TARGET Alglib::Alglib)
  add_library(Alglib::Alglib UNKNOWN IMPORTED)
  set_target_properties(Alglib::Alglib PROPERTIES
    IMPORTED_LOCATION "${Alglib_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Alglib_INCLUDE_DIR}")
endif()
mark_as_advanced(Alglib_INCLUDE_DIR Alglib_LIBRARY)
