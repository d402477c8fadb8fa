# Everything here is a Debian package named in scripts/packages.txt.

find_package(Threads REQUIRED)
find_package(Boost REQUIRED COMPONENTS regex)
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets Svg DBus Test Quick WebEngineWidgets)
find_package(GTest REQUIRED)

# Each gives the target PkgConfig::<name>.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ffmpeg REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswresample)
pkg_check_modules(ffmpeg_video REQUIRED IMPORTED_TARGET libavdevice libavfilter libswscale)
pkg_check_modules(alsa REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(portaudio REQUIRED IMPORTED_TARGET portaudio-2.0)
pkg_check_modules(pulse REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(soundtouch REQUIRED IMPORTED_TARGET soundtouch)
pkg_check_modules(webrtc REQUIRED IMPORTED_TARGET webrtc-audio-processing)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(openssl REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(sqlite REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(jsoncpp REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(pugixml REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(dw REQUIRED IMPORTED_TARGET libdw)
pkg_check_modules(taglib REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb xcb-keysyms)
