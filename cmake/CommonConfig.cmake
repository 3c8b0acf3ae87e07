# One interface target carries the standard, warnings and Qt defines for every library.
add_library(tamivo_common INTERFACE)
target_compile_features(tamivo_common INTERFACE cxx_std_20)
target_compile_options(tamivo_common INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(tamivo_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_UP_TO=0x060000
    QT_USE_QSTRINGBUILDER)
target_include_directories(tamivo_common INTERFACE ${PROJECT_SOURCE_DIR})
