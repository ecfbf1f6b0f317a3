# The web build's page: racer.js + racer.wasm + racer.data beside web/index.html, the files
# that make it installable and offline (manifest, icons, service worker), the size report
# after every link, and the single-file page (target racer_single). Included by the top
# CMakeLists.txt for the web compiler only.

# ---- Fonts: only the glyphs the game shows ------------------------------------------------
# Latin (ASCII and Latin-1: the game's texts, "·"), Cyrillic (the preparation screens'
# messages), general punctuation (dashes, quotes, "…"), "№" and "€". A code point outside
# these draws as the font's "?".
set(RACER_WEB_GLYPHS "U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2030-203A,U+2116,U+20AC,U+2699"
  CACHE STRING "Code points the web build's fonts keep")
find_program(RACER_PYFTSUBSET pyftsubset)
if(NOT RACER_PYFTSUBSET)
  message(FATAL_ERROR "web build: pyftsubset is missing (it cuts the fonts down to the game's glyphs); "
                      "install it with: scripts/install-deps.sh --web")
endif()
set(web_font_dir ${CMAKE_BINARY_DIR}/web-fonts)
set(web_fonts)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(source /usr/share/fonts/truetype/dejavu/${face}.ttf)
  set(subset ${web_font_dir}/${face}.ttf)
  # No hinting (the atlas bakes distance fields, not hinted pixels); kerning stays.
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${web_font_dir}
    COMMAND ${RACER_PYFTSUBSET} ${source} --unicodes=${RACER_WEB_GLYPHS} --no-hinting --layout-features=kern --drop-tables+=FFTM
            --name-IDs=* --output-file=${subset}
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Font subset ${face}.ttf (the game's glyphs)" VERBATIM)
  list(APPEND web_fonts ${subset})
endforeach()
add_custom_target(racer_web_fonts DEPENDS ${web_fonts})
add_dependencies(racer racer_web_fonts)

# ---- Content: its JSON without layout whitespace, the READMEs left out -----------------------
find_program(RACER_NODE node REQUIRED)
set(web_content_dir ${CMAKE_BINARY_DIR}/web-content)
set(web_content_stamp ${CMAKE_BINARY_DIR}/web-content.stamp)
file(GLOB_RECURSE web_content_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_custom_command(OUTPUT ${web_content_stamp}
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/web/pack_content.mjs ${CMAKE_SOURCE_DIR}/content ${web_content_dir}
          ${web_content_stamp}
  DEPENDS ${web_content_sources} ${CMAKE_SOURCE_DIR}/web/pack_content.mjs
  COMMENT "Content for the page (JSON without layout whitespace)" VERBATIM)
add_custom_target(racer_web_content DEPENDS ${web_content_stamp})
add_dependencies(racer racer_web_content)

# ---- The game: size-optimised, leaving out what a page does not use -------------------------
target_link_options(racer PRIVATE -sUSE_GLFW=3 -lopenal -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=callMain -sINVOKE_RUN=0
  # Only a browser page runs it (no node or worker start-up code), on a smaller allocator.
  -sENVIRONMENT=web -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0 -sTEXTDECODER=2
  # SHELL: keeps each pair whole; CMake would otherwise drop the repeated --preload-file.
  "SHELL:--preload-file ${web_content_dir}@/content"
  "SHELL:--preload-file ${web_font_dir}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_font_dir}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# The link step minifies with Debian's node-acorn, which node finds only on NODE_PATH;
# set it here too so a plain `cmake --build build/web` (no build preset) links.
set_target_properties(racer PROPERTIES CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
# racer.data packs the content and the fonts, and the page is copied after the link: all relink.
set_property(TARGET racer APPEND PROPERTY LINK_DEPENDS ${web_content_stamp} ${web_fonts}
  ${CMAKE_SOURCE_DIR}/web/index.html)

# The linker's size pass stops after one round; running binaryen's rounds until nothing more
# shrinks takes about 8 KB more off racer.wasm (the same code: it only optimises it further).
find_program(RACER_WASM_OPT wasm-opt REQUIRED)
add_custom_command(TARGET racer POST_BUILD
  COMMAND ${RACER_WASM_OPT} -Oz --converge --enable-exception-handling --enable-mutable-globals
          $<TARGET_FILE_DIR:racer>/racer.wasm -o $<TARGET_FILE_DIR:racer>/racer.wasm
  VERBATIM)

# Short names in racer.js (web/minify_js.mjs): the compiler's pass keeps every name whole.
set(RACER_TERSER ${EMSCRIPTEN_ROOT_PATH}/third_party/terser/terser.js)
if(NOT EXISTS ${RACER_TERSER})
  message(FATAL_ERROR "web build: ${RACER_TERSER} is missing (the web compiler's terser, which shortens racer.js's names)")
endif()
add_custom_command(TARGET racer POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${RACER_NODE} ${CMAKE_SOURCE_DIR}/web/minify_js.mjs $<TARGET_FILE:racer> ${RACER_TERSER}
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/web/copy_page.mjs ${CMAKE_SOURCE_DIR}/web/index.html $<TARGET_FILE_DIR:racer>
  VERBATIM)
set_property(TARGET racer APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/minify_js.mjs
  ${CMAKE_SOURCE_DIR}/web/copy_page.mjs)

# ---- Installable and offline: manifest, icons and the service worker, after every link -----
add_custom_command(TARGET racer POST_BUILD
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/web/make_install_files.mjs $<TARGET_FILE_DIR:racer>
  # What a visit downloads, against the size goals (bench/web/web_size.mjs).
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/bench/web/web_size.mjs $<TARGET_FILE_DIR:racer>
  VERBATIM)
set_property(TARGET racer APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js
  ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/make_install_files.mjs)

# ---- One file: cmake --build build/web --target racer_single ------------------------------
add_custom_target(racer_single
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/web/make_single_file.mjs $<TARGET_FILE_DIR:racer>
  COMMAND ${RACER_NODE} ${CMAKE_SOURCE_DIR}/bench/web/web_size.mjs $<TARGET_FILE_DIR:racer>
  DEPENDS racer ${CMAKE_SOURCE_DIR}/web/make_single_file.mjs ${CMAKE_SOURCE_DIR}/web/index.html
  BYPRODUCTS ${CMAKE_BINARY_DIR}/racer-single.html
  COMMENT "One-file page build/web/racer-single.html" VERBATIM)
