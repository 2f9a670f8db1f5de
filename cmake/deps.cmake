# Every dependency is a Debian package; scripts/setup installs them.
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(Threads REQUIRED)
find_package(kissfft REQUIRED COMPONENTS SHARED float)
pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(sb_deps INTERFACE)
target_link_libraries(sb_deps INTERFACE SDL2::SDL2 PkgConfig::SDL2TTF PkgConfig::STB CURL::libcurl
  nlohmann_json::nlohmann_json kissfft::kissfft-float Threads::Threads)
