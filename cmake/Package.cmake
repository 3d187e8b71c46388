# The Debian package, built by `cpack -G DEB` (scripts/package.sh) from the
# install rules in Install.cmake.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VENDOR "Velkor developers")
set(CPACK_PACKAGE_CONTACT "Velkor developers <developers@velkor.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio spectrum analyzer for live sound and sound files")
set(CPACK_PACKAGE_DESCRIPTION
    "Velkor analyses sound live from a sound input or from sound files (WAV,\n"
    "AIFF, FLAC, Ogg Vorbis, Opus, MP3 and more) with a fixed-point FFT.\n"
    "Four plots share one window: the time series, the spectrum with markers,\n"
    "a scrolling spectrogram and a 3-D waterfall. It analyses in real time,\n"
    "records and plays back, post-processes files with overlap, waits for a\n"
    "level trigger, saves recordings and prints the plots.\n"
    "\n"
    "velkor-analyze runs the same analysis on a sound file without a window and\n"
    "prints the result as text, JSON or CSV.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
