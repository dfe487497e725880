# What `cmake --install` puts under the prefix: the fireteam command and its content (found
# by the command relative to itself), and the engine and the kits as shared libraries with
# their headers and a CMake package config, so that another project can
#   find_package(fireteam CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE fireteam::engine fireteam::kits)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The layers are object libraries; the shared libraries are made of the same objects.
set_target_properties(ft_engine ft_kits PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(fireteam_engine SHARED $<TARGET_OBJECTS:ft_engine>)
target_link_libraries(fireteam_engine
  PUBLIC glm::glm nlohmann_json::nlohmann_json fmt::fmt
  PRIVATE spdlog::spdlog SQLite::SQLite3 bullet_iface RecastNavigation::Recast
          RecastNavigation::Detour)
add_library(fireteam_kits SHARED $<TARGET_OBJECTS:ft_kits>)
target_link_libraries(fireteam_kits PUBLIC fireteam_engine)
foreach(lib fireteam_engine fireteam_kits)
  string(REPLACE "fireteam_" "" short ${lib})
  set_target_properties(${lib} PROPERTIES EXPORT_NAME ${short}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${lib} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/src>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/fireteam>)
  add_library(fireteam::${short} ALIAS ${lib})
endforeach()

# The command finds its libraries nowhere but in itself (it links the objects), and its
# content in ../share/fireteam/content.
install(TARGETS fireteam RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fireteam/content)
install(TARGETS fireteam_engine fireteam_kits EXPORT fireteamTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fireteam)
# Headers of the engine and the kits; the *_impl.h ones name Bullet and Recast and stay private.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/platform
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/fireteam
  FILES_MATCHING PATTERN "*.h" PATTERN "*_impl.h" EXCLUDE)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fireteam)
install(EXPORT fireteamTargets NAMESPACE fireteam:: DESTINATION ${config_dir})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/fireteamConfig.cmake.in
  ${CMAKE_BINARY_DIR}/fireteamConfig.cmake INSTALL_DESTINATION ${config_dir}
  PATH_VARS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/fireteamConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/fireteamConfig.cmake
  ${CMAKE_BINARY_DIR}/fireteamConfigVersion.cmake DESTINATION ${config_dir})
