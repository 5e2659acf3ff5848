# cmake -DCSS=page.css -DICONS=dir -DOUTPUT=out.css -P page_icons.cmake
# Writes the page's style followed by one rule a picture of the icon folder, the picture
# inside the rule as a data: address (the page loads nothing else): `.i-NAME` gives the
# custom property --icon, NAME being the file's name without "-symbolic.svg".
file(READ "${CSS}" css)
file(GLOB icons "${ICONS}/*.svg")
list(SORT icons)
string(APPEND css "\n/* The icons (${ICONS}: see its README and COPYING). */\n")
foreach(icon IN LISTS icons)
  get_filename_component(name "${icon}" NAME)
  string(REGEX REPLACE "(-symbolic)?\\.svg$" "" name "${name}")
  file(READ "${icon}" svg)
  string(REGEX REPLACE "<\\?xml[^>]*\\?>" "" svg "${svg}")
  string(REGEX REPLACE "[\r\n\t ]+" " " svg "${svg}")
  string(STRIP "${svg}" svg)
  string(REPLACE "%" "%25" svg "${svg}")
  string(REPLACE "#" "%23" svg "${svg}")
  string(REPLACE "\"" "'" svg "${svg}")
  string(REPLACE "<" "%3C" svg "${svg}")
  string(REPLACE ">" "%3E" svg "${svg}")
  string(APPEND css ".i-${name} { --icon: url(\"data:image/svg+xml,${svg}\"); }\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${css}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
