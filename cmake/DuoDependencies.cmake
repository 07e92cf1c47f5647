# Every third-party library comes from Debian packages (scripts/install-deps.sh).
find_package(SDL2 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
# The content tools rewrite their JPEGs through libjpeg (lossless transcoding).
find_package(JPEG REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The desktop host asks the X server whether a window manager runs (fullscreen without one).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(Threads REQUIRED)

# The heavy libraries the game opens at run time rather than at start-up
# (engine/SharedLibrary.h): programs compile against their headers without linking them.
foreach(lib SDL2_TTF MPG123 CURL LIBZIP)
  add_library(Duo::${lib}_HEADERS INTERFACE IMPORTED)
  target_include_directories(Duo::${lib}_HEADERS INTERFACE ${${lib}_INCLUDE_DIRS})
  target_compile_options(Duo::${lib}_HEADERS INTERFACE ${${lib}_CFLAGS_OTHER})
endforeach()
if(DUO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DUO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  find_package(OpenSSL REQUIRED)
endif()
