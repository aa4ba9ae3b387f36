# The game's browser page (included by app/CMakeLists.txt in the web build): the same program
# as the desktop game's, with app/browser.cpp driving its frames from the page, laid out with
# its data packages, page, manifest, icons and service worker in <build>/page
# (tools/web/pack-page.sh). Serve that folder: tools/web/serve.js.
set(CLOCKHOP_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(_page_src ${PROJECT_SOURCE_DIR}/tools/web/page)
add_executable(clockhop_page main.cpp browser.cpp)
target_compile_definitions(clockhop_page PRIVATE CLOCKHOP_BROWSER_PAGE)
target_link_libraries(clockhop_page PRIVATE clockhop_app replay clockhop_player_folder platform_sdl)
# Not the node program's options (the real file system, an exit when main returns): the page
# runs on, its frames called by the browser after main has returned.
set_target_properties(clockhop_page PROPERTIES OUTPUT_NAME clockhop RUNTIME_OUTPUT_DIRECTORY ${CLOCKHOP_PAGE_DIR}
                                               LINK_OPTIONS "")
target_link_options(clockhop_page PRIVATE
  -fexceptions
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json"
  "SHELL:-s EXPORTED_FUNCTIONS=_main,_clockhop_storage_refused,_clockhop_state"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
  "SHELL:-s MINIFY_HTML=0"
  -lidbfs.js
  "SHELL:--pre-js ${_page_src}/prerun.js")
set_property(TARGET clockhop_page APPEND PROPERTY LINK_DEPENDS ${_page_src}/prerun.js)

add_custom_target(clockhop_page_files ALL
  COMMAND ${PROJECT_SOURCE_DIR}/tools/web/pack-page.sh ${CLOCKHOP_RUNTIME_DIR} ${CLOCKHOP_PAGE_DIR}
  COMMENT "Laying out the browser page in ${CLOCKHOP_PAGE_DIR}"
  VERBATIM)
add_dependencies(clockhop_page_files clockhop_page)
foreach(t clockhop_assets clockhop_sounds clockhop_data)
  if(TARGET ${t})
    add_dependencies(clockhop_page ${t})
  endif()
endforeach()

# The page in a real browser (tools/web/test/browser_test.js): chromium headless, driven by
# puppeteer-core, which the set-up installs into <build>/browser-test once. The screenshots
# go to <build>/browser-test/shots.
set(_browser_test ${CMAKE_BINARY_DIR}/browser-test)
add_test(NAME web_browser_setup COMMAND ${PROJECT_SOURCE_DIR}/tools/web/test/setup.sh ${_browser_test})
set_tests_properties(web_browser_setup PROPERTIES FIXTURES_SETUP web_browser LABELS web)
add_test(NAME web_browser
         COMMAND /usr/bin/node ${PROJECT_SOURCE_DIR}/tools/web/test/browser_test.js --art ${CLOCKHOP_RUNTIME_DIR}/art
                 ${CLOCKHOP_PAGE_DIR}
                 ${PROJECT_SOURCE_DIR}/tests/scripts ${_browser_test}/shots)
set_tests_properties(web_browser PROPERTIES FIXTURES_REQUIRED web_browser LABELS web TIMEOUT 600
                     ENVIRONMENT "NODE_PATH=${_browser_test}/node_modules")
