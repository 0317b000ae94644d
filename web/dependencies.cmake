# zlib and libspng for the WebAssembly build, compiled from Debian's own
# source packages: the versions that vexdraw links on Debian, so that the page
# writes the very PNG bytes that vexdraw writes.
include(FetchContent)

FetchContent_Declare(vex_zlib_source
  URL http://deb.debian.org/debian/pool/main/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2
      https://snapshot.debian.org/archive/debian/20250520T000000Z/pool/main/z/zlib/zlib_1.2.13.dfsg.orig.tar.bz2
  URL_HASH SHA256=71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1)
FetchContent_Declare(vex_spng_source
  URL http://deb.debian.org/debian/pool/main/libs/libspng/libspng_0.7.3.orig.tar.gz
      https://snapshot.debian.org/archive/debian/20250520T000000Z/pool/main/libs/libspng/libspng_0.7.3.orig.tar.gz
  URL_HASH SHA256=a50cadbe808ffda1a7fab17d145f52a23b163f34b3eb3696c7ecb5a52340fc1d)
# Only their sources are wanted, not their own builds.
FetchContent_GetProperties(vex_zlib_source)
if(NOT vex_zlib_source_POPULATED)
  FetchContent_Populate(vex_zlib_source)
endif()
FetchContent_GetProperties(vex_spng_source)
if(NOT vex_spng_source_POPULATED)
  FetchContent_Populate(vex_spng_source)
endif()

set(zlib_dir ${vex_zlib_source_SOURCE_DIR})
add_library(vex_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/gzclose.c ${zlib_dir}/gzlib.c ${zlib_dir}/gzread.c ${zlib_dir}/gzwrite.c
  ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c
  ${zlib_dir}/uncompr.c ${zlib_dir}/zutil.c)
target_include_directories(vex_zlib SYSTEM PUBLIC ${zlib_dir})
target_compile_definitions(vex_zlib PRIVATE HAVE_UNISTD_H)
target_compile_options(vex_zlib PRIVATE -w)  # not our code: its warnings are not ours to fix
add_library(ZLIB::ZLIB ALIAS vex_zlib)

add_library(vex_spng STATIC ${vex_spng_source_SOURCE_DIR}/spng/spng.c)
target_include_directories(vex_spng SYSTEM PUBLIC ${vex_spng_source_SOURCE_DIR}/spng)
target_compile_definitions(vex_spng PUBLIC SPNG_STATIC)
target_compile_options(vex_spng PRIVATE -w)
target_link_libraries(vex_spng PUBLIC vex_zlib)
add_library(PkgConfig::SPNG ALIAS vex_spng)
