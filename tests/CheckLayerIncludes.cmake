# Fails when a source file includes a header of a layer it may not use (engine: none; app: the
# engine; files: none; cli: engine and files; platform: app, engine and files), or when the
# Qt-free layers include a Qt header. The engine does no file I/O, so it may not use files/.
set(rules
  "engine|app/|platform/|gui/|cli/|files/"
  "app|platform/|gui/|cli/|files/"
  "files|engine/|app/|platform/|gui/|cli/"
  "cli|app/|platform/|gui/"
  "platform|gui/|cli/")
set(failures "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts layer)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include")
    foreach(line IN LISTS includes)
      foreach(forbidden IN LISTS parts)
        if(line MATCHES "\"${forbidden}")
          list(APPEND failures "${source}: ${line}")
        endif()
      endforeach()
      if(layer MATCHES "^(engine|app|files)$" AND line MATCHES "<Q[A-Za-z]*>|<Qsci/|<Qt")
        list(APPEND failures "${source}: ${line} (Qt in a Qt-free layer)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Includes across layers:\n${text}")
endif()
message(STATUS "layer includes: clean")
