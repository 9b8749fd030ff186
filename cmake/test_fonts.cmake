# The fontconfig configuration the tests run with: the font folders of the "fonts-*" packages in
# scripts/packages/*.txt and nothing else, with the generic family rules, so that fonts installed for other
# reasons never change a test's result. kx_add_test_exe hands it to every test as FONTCONFIG_FILE.

function(kx_write_test_fontconfig out)
  file(GLOB lists ${PROJECT_SOURCE_DIR}/scripts/packages/*.txt)
  set(packages "")
  foreach(list IN LISTS lists)
    file(STRINGS ${list} lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(line MATCHES "^fonts-")
        list(APPEND packages ${line})
      endif()
    endforeach()
  endforeach()
  set(dirs "")
  foreach(pkg IN LISTS packages)
    execute_process(COMMAND dpkg-query -L ${pkg} OUTPUT_VARIABLE files ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(WARNING "font package ${pkg} is not installed: run scripts/install-deps.sh")
      continue()
    endif()
    string(REPLACE "\n" ";" files "${files}")
    foreach(f IN LISTS files)
      if(f MATCHES "\\.(ttf|otf|ttc|pfb|t1)$" AND EXISTS "${f}")
        get_filename_component(real "${f}" REALPATH)
        get_filename_component(d "${real}" DIRECTORY)
        list(APPEND dirs "${d}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(SORT dirs)
  set(body "")
  foreach(d IN LISTS dirs)
    string(APPEND body "  <dir>${d}</dir>\n")
  endforeach()
  set(rules /usr/share/fontconfig/conf.avail)
  file(WRITE ${out}.new "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<!-- Made by cmake/test_fonts.cmake: the fonts of scripts/packages only. -->
<fontconfig>
${body}  <cachedir>${PROJECT_BINARY_DIR}/test-fonts/cache</cachedir>
  <include ignore_missing=\"yes\">${rules}/45-latin.conf</include>
  <include ignore_missing=\"yes\">${rules}/49-sansserif.conf</include>
  <include ignore_missing=\"yes\">${rules}/60-latin.conf</include>
  <include ignore_missing=\"yes\">${rules}/90-synthetic.conf</include>
</fontconfig>
")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

set(KX_TEST_FONTCONFIG ${PROJECT_BINARY_DIR}/test-fonts/fonts.conf)
kx_write_test_fontconfig(${KX_TEST_FONTCONFIG})
