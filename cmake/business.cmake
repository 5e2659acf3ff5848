# The platform libraries every business library builds on, one a line.
set(KORVA_PLATFORM_LIBS
    korva_core
    korva_sql
    korva_data
    korva_i18n
    korva_ui
    korva_textprinter
    korva_report
    korva_os
    korva_office
    korva_mail)

# korva_business(name SOURCES... [LIBS ...]): a static, position-independent library of the
# plug-in's own code, from the units listed; linked into the plug-in and into the tests.
function(korva_business name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KORVA_PLATFORM_LIBS} ${K_LIBS})
  korva_target(${name})
endfunction()
