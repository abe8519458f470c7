# The version header (from project(VERSION)) and the command-line parts every program shares.
include(GNUInstallDirs)
file(RELATIVE_PATH QUARROW_DATA_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_DATADIR}/quarrow")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/quarrow_version.h @ONLY)
add_library(quarrow_version INTERFACE)
target_include_directories(quarrow_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
# Seen by every target: the data root's lookup (platform/) needs the installed layout too.
include_directories(${PROJECT_BINARY_DIR}/generated)

add_library(quarrow_cli STATIC ${PROJECT_SOURCE_DIR}/cli/program_cli.cpp)
quarrow_layer_root(quarrow_cli cli)
target_link_libraries(quarrow_cli PUBLIC quarrow_version)
quarrow_warnings(quarrow_cli)
