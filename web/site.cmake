# Finishes the site folder once the page's program is linked (cmake -P, from web/CMakeLists.txt):
# index.html is page.html with the size and SHA-256 of index.wasm and index.data written in, so
# that the page can tell a damaged or cut-short download from a good one; icon.png is the craft;
# LICENSE is the game's licence (when the source tree has one) and the HUD font's. Anything else
# in the folder (left by an older build) is removed, so that the folder is exactly what to upload.
foreach(name wasm data)
  file(SIZE ${SITE}/index.${name} size)
  file(SHA256 ${SITE}/index.${name} digest)
  string(TOUPPER ${name} upper)
  set(${upper}_SIZE ${size})
  set(${upper}_SHA256 ${digest})
endforeach()
configure_file(${PAGE} ${SITE}/index.html @ONLY)

# The data's packager names the package with a new random id each build (the page's cache key for
# it); the id is made from the data's own digest instead, so that the same artwork gives the same
# index.js, byte for byte.
file(READ ${SITE}/index.js script)
string(UUID package_id NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "${DATA_SHA256}" TYPE SHA1)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-fA-F-]+\"" "\"package_uuid\":\"${package_id}\"" fixed "${script}")
if(NOT fixed STREQUAL script)
  file(WRITE ${SITE}/index.js "${fixed}")
endif()
configure_file(${ICON} ${SITE}/icon.png COPYONLY)

set(licence "")
if(EXISTS ${SOURCE}/LICENSE)
  file(READ ${SOURCE}/LICENSE licence)
  string(APPEND licence "\n")
endif()
file(READ ${SOURCE}/packaging/font-licence.txt font_licence)
file(WRITE ${SITE}/LICENSE "${licence}${font_licence}")

file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(name ${present})
  if(NOT name MATCHES "^(index\\.(html|js|wasm|data)|icon\\.png|LICENSE)$")
    file(REMOVE_RECURSE ${SITE}/${name})
  endif()
endforeach()
