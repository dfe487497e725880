# Third-party libraries, all from Debian packages installed by scripts/setup.
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet MODULE REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark CONFIG REQUIRED)

# Recast/Detour ship neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
foreach(n Recast Detour)
  string(TOUPPER ${n} N)
  add_library(RecastNavigation::${n} UNKNOWN IMPORTED)
  set_target_properties(RecastNavigation::${n} PROPERTIES
    IMPORTED_LOCATION "${${N}_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()

add_library(bullet_iface INTERFACE)
target_include_directories(bullet_iface SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_iface INTERFACE ${BULLET_LIBRARIES})
