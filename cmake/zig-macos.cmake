# macOS, cross-compiled with Zig's C++ compiler, which brings its own
# headers, C++ library and linker: a check that the programs build there,
# not a build to ship. The environment names the wrappers that run Zig:
# PEOPLE_ZIG_CXX ("zig c++ -target x86_64-macos"), PEOPLE_ZIG_AR ("zig ar")
# and PEOPLE_ZIG_RANLIB ("zig ranlib").
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_CXX_COMPILER $ENV{PEOPLE_ZIG_CXX})
set(CMAKE_AR $ENV{PEOPLE_ZIG_AR})
set(CMAKE_RANLIB $ENV{PEOPLE_ZIG_RANLIB})
set(CMAKE_OSX_SYSROOT "")
