# Finishes the site folder once the page's program is linked (cmake -P, from web/CMakeLists.txt):
#   index.html            page.html with the game's version and the size and SHA-256 of index.js,
#                         index.wasm and index.data written in, so that the page can tell a damaged
#                         or cut-short download
#   icon.png, icon-192.png, icon-512.png   the craft: the page's icon and a phone's home screen's
#   manifest.webmanifest  what a browser installs the game from
#   sw.js                 the service worker that keeps the site for playing offline, with the size
#                         and SHA-256 of each file it keeps, its cache named by them all
#   LICENSE               the game's licence (when the source tree has one) and the HUD font's
# Anything else in the folder (left by an older build) is removed, so that the folder is exactly
# what to upload.
macro(measure name variable)
  file(SIZE ${SITE}/${name} ${variable}_SIZE)
  file(SHA256 ${SITE}/${name} ${variable}_SHA256)
endmacro()

# The data's packager names the package with a new random id each build (the page's cache key for
# it); the id is made from the data's own digest instead, so that the same artwork gives the same
# index.js, byte for byte.
measure(index.data DATA)
file(READ ${SITE}/index.js script)
string(UUID package_id NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "${DATA_SHA256}" TYPE SHA1)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-fA-F-]+\"" "\"package_uuid\":\"${package_id}\"" fixed "${script}")
if(NOT fixed STREQUAL script)
  file(WRITE ${SITE}/index.js "${fixed}")
endif()
measure(index.js JS)
measure(index.wasm WASM)
configure_file(${PAGE} ${SITE}/index.html @ONLY)

configure_file(${ICONS}/hicolor/32x32/apps/brindlemoor.png ${SITE}/icon.png COPYONLY)
foreach(size 192 512)
  configure_file(${ICONS}/web/icon-${size}.png ${SITE}/icon-${size}.png COPYONLY)
endforeach()
configure_file(${WEB}/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)

set(licence "")
if(EXISTS ${SOURCE}/LICENSE)
  file(READ ${SOURCE}/LICENSE licence)
  string(APPEND licence "\n")
endif()
file(READ ${SOURCE}/packaging/font-licence.txt font_licence)
file(WRITE ${SITE}/LICENSE "${licence}${font_licence}")

# What the service worker keeps, and its cache's name: a new build is a new cache.
set(kept index.html index.js index.wasm index.data icon.png icon-192.png icon-512.png manifest.webmanifest LICENSE)
set(SITE_FILES "")
foreach(name ${kept})
  measure(${name} FILE)
  if(SITE_FILES)
    string(APPEND SITE_FILES ",\n")
  endif()
  string(APPEND SITE_FILES "  \"${name}\": { \"size\": ${FILE_SIZE}, \"sha256\": \"${FILE_SHA256}\" }")
endforeach()
set(SITE_FILES "{\n${SITE_FILES}\n}")
string(SHA256 build_digest "${SITE_FILES}")
string(SUBSTRING ${build_digest} 0 16 build_digest)
set(CACHE_NAME "brindlemoor-${build_digest}")
configure_file(${WEB}/service_worker.js ${SITE}/sw.js @ONLY)

# The same permissions whatever the umask the build ran under (nothing in the folder is a program).
file(GLOB written ${SITE}/*)
file(CHMOD ${written} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${SITE} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(GLOB present RELATIVE ${SITE} ${SITE}/*)
list(APPEND kept sw.js)
foreach(name ${present})
  list(FIND kept ${name} at)
  if(at EQUAL -1)
    file(REMOVE_RECURSE ${SITE}/${name})
  endif()
endforeach()
