# The multi-row grid's expressions beside Lua 5.4 running the same
# expressions as compiled chunks.
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LUA54 IMPORTED_TARGET lua5.4)
endif()
if(TARGET folio::mgrid AND LUA54_FOUND)
  folio_benchmark(NAME mgrid_expr SOURCES ${CMAKE_CURRENT_LIST_DIR}/mgrid_expr_bench.cpp
                  DEPS folio::mgrid PkgConfig::LUA54)
endif()
