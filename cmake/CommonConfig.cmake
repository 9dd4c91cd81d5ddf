# One place for the compiler settings every target of ours links.
add_library(vormel_common INTERFACE)
target_compile_features(vormel_common INTERFACE cxx_std_20)
# The warnings every file of ours compiles clean under; C files get the ones C has.
set(VORMEL_C_WARNINGS -Wall -Wextra -Wshadow -pedantic -Werror)
target_compile_options(vormel_common INTERFACE ${VORMEL_C_WARNINGS}
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast -Wnon-virtual-dtor>)
target_compile_definitions(vormel_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH)
