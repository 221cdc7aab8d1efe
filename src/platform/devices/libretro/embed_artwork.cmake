# Writes OUT, a C++ source holding every artwork file under ROOT (its folders but ICONS, which only
# the window uses) byte for byte, as the table the libretro core hands the artwork search. Run at
# build time: cmake -DROOT=artwork -DOUT=libretro_artwork.cpp -P embed_artwork.cmake
file(GLOB folders RELATIVE ${ROOT} ${ROOT}/*)
list(SORT folders)
set(arrays "")
set(entries "")
set(count 0)
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR folder STREQUAL "ICONS")
    continue()
  endif()
  file(GLOB names RELATIVE ${ROOT}/${folder} ${ROOT}/${folder}/*)
  list(SORT names)
  foreach(name ${names})
    file(READ ${ROOT}/${folder}/${name} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "const unsigned char file${count}[${size} + 1] = {${bytes}0};\n")
    string(APPEND entries "    {\"${folder}\", \"${name}\", file${count}, ${size}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
file(WRITE ${OUT}.new "// Made by embed_artwork.cmake from the generated artwork: do not edit.\n"
                     "#include \"platform/files/artwork_search.h\"\n\n"
                     "namespace {\n\n${arrays}\n}  // namespace\n\n"
                     "extern const BuiltInArtworkFile brindlemoorArtwork[] = {\n${entries}};\n"
                     "extern const size_t brindlemoorArtworkCount = ${count};\n")
file(RENAME ${OUT}.new ${OUT})
