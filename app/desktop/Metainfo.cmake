# Writes the AppStream metainfo BRENVIK_METAINFO_OUTPUT from its template beside this file, with
# BRENVIK_PACKAGE_VERSION, BRENVIK_RELEASE_DATE, BRENVIK_HOMEPAGE_URL, BRENVIK_SUPPORT_URL and
# the screenshots' addresses BRENVIK_SCREENSHOT_URLS (a list; none gives no screenshots, the
# first is the default one). The build includes it; a test runs it with `cmake -P` to check the
# variant with screenshots.
set(BRENVIK_METAINFO_SCREENSHOTS "")
if(BRENVIK_SCREENSHOT_URLS)
  string(APPEND BRENVIK_METAINFO_SCREENSHOTS "  <screenshots>\n")
  set(type " type=\"default\"")
  foreach(url IN LISTS BRENVIK_SCREENSHOT_URLS)
    string(REPLACE "&" "&amp;" url "${url}")
    string(REPLACE "<" "&lt;" url "${url}")
    string(REPLACE ">" "&gt;" url "${url}")
    string(APPEND BRENVIK_METAINFO_SCREENSHOTS
           "    <screenshot${type}>\n      <image>${url}</image>\n    </screenshot>\n")
    set(type "")
  endforeach()
  string(APPEND BRENVIK_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/com.brenvik.ControlPanel.metainfo.xml.in
               ${BRENVIK_METAINFO_OUTPUT} @ONLY)
