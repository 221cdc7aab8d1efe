# The arm64 build (Raspberry Pi class machines), cross-built with Debian's g++-aarch64-linux-gnu
# against the arm64 libraries installed beside the native ones (multiarch):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DBRINDLEMOOR_NATIVE_BUILD=$PWD/build
# The artwork comes from the native build; the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# The Debian package's architecture and the dependencies dpkg-shlibdeps finds among the arm64
# libraries.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
