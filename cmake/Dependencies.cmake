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

# The window (`fireteam window`) is built when its libraries are installed; headless builds
# (the game, the bot, the tests) never need them.
find_package(SDL2 CONFIG QUIET)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)  # no CMake config; imgui.pc requires stb
endif()
set(FIRETEAM_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
  "TrueType font of the window's texts")
if(TARGET SDL2::SDL2 AND TARGET OpenGL::GL AND IMGUI_FOUND)
  set(window_default ON)
else()
  set(window_default OFF)
endif()
option(FIRETEAM_WINDOW "Build `fireteam window` (SDL2, OpenGL, Dear ImGui)" ${window_default})
if(FIRETEAM_WINDOW AND NOT window_default)
  message(FATAL_ERROR "FIRETEAM_WINDOW needs libsdl2-dev, libgl-dev and libimgui-dev (scripts/setup)")
endif()
message(STATUS "fireteam window: ${FIRETEAM_WINDOW}")
